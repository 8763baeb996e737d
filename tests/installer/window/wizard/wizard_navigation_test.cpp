/*
 * Checks the rules that lead from one wizard page to the next without opening a window. Each test
 * fills an Options and, where pages change, hands it with a page table to a WizardNavigator, calls
 * Start with a page before anything else, then sends navigation codes or a cancel. Callbacks stand
 * in for the pages and the user: they decide whether a page lets go and how the cancel question is
 * answered. Results are read from the returned step, the current page and the fields written back
 * into the Options. The start page and the header text are checked from an Options alone.
 */
#include "installer/wizard/wizard_navigation.h"

#include "installer/core/options.h"
#include "tests/installer/window/installer_test_support.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

using Moves = std::vector<int>;

// Walks a sequence of codes from a start page and returns the pages shown (kPageEnd when the
// wizard ended), with every page agreeing to be left.
Moves Walk(Options& options, int start, const Moves& codes) {
    // One navigator serves the whole walk, so each code acts on the page where the previous one
    // left it. It works on the caller's options, not on a copy made here.
    WizardNavigator navigator(options, BuildPageTable(options.featureScreen));
    navigator.Start(start);
    Moves shown;
    for (int code : codes) {
        const NavigationStep step = navigator.Navigate(code, [](int, int) { return true; });
        shown.push_back(step.ended ? kPageEnd : step.show);
    }
    return shown;
}

TEST(WizardNavigationTest, PageTables) {
    const auto ids = [](int featureScreen) {
        Moves rows;
        for (const PageEntry& e : BuildPageTable(featureScreen)) {
            rows.insert(rows.end(), {e.id, e.next, e.back});
        }
        return rows;
    };
    // Each page is three numbers: id, next, back. In 0, 2, -1 the welcome page leads on to page 2
    // and has no page behind it. With a feature screen, page 1 is put between them: 0 leads to 1,
    // 1 to 2, and the back of 2 becomes 1.
    EXPECT_EQ(ids(0), (Moves{0, 2, -1, 2, 5, 0, 5, 3, -2, 3, 6, -2, 4, 6, -2}));
    EXPECT_EQ(ids(1), (Moves{0, 1, -1, 1, 2, 0, 2, 5, 1, 5, 3, -2, 3, 6, -2, 4, 6, -2}));
    EXPECT_EQ(ids(2), ids(1));
}

TEST(WizardNavigationTest, NavigationTable) {
    // Several rows expect a page other than the table's next one. A typical installation goes from
    // 0 to 5 although the table says 1, a wanted restart goes from 5 to 4 instead of 3, and a
    // cancel on 1 shows 3. Back on the welcome page shows -1 and does not count as an end.
    const struct {
        const char* name;
        int featureScreen;
        int installType;
        bool rebootAtEnd;
        int start;
        Moves codes;
        Moves shown;
    } kRows[] = {
        {"typical skips to the installation", 1, kTypicalInstall, false, 0, {kNavNext}, {5}},
        {"custom with features", 1, kCustomInstall, false, 0, {kNavNext, kNavNext, kNavNext}, {1, 2, 5}},
        {"custom without features", 0, kCustomInstall, false, 0, {kNavNext, kNavNext}, {2, 5}},
        {"back from the folder page to the features",
         1,
         kCustomInstall,
         false,
         2,
         {kNavBack, kNavBack},
         {1, 0}},
        {"back from the folder page to the welcome page", 0, kCustomInstall, false, 2, {kNavBack}, {0}},
        {"back on the welcome page", 0, kCustomInstall, false, 0, {kNavBack}, {-1}},
        {"installation to finish to end", 0, kCustomInstall, false, 5, {kNavNext, kNavNext}, {3, kPageEnd}},
        {"a restart wanted: the restart page",
         0,
         kTypicalInstall,
         true,
         5,
         {kNavNext, kNavNext},
         {4, kPageEnd}},
        {"cancel shows the finish page", 1, kCustomInstall, false, 1, {kNavCancel}, {3}},
        {"jump to the installation", 1, kCustomInstall, false, 1, {kNavInstall}, {5}},
    };
    for (const auto& row : kRows) {
        // Fresh for every row, so nothing a walk writes into the options reaches the next one.
        Options options;
        options.featureScreen = row.featureScreen;
        options.installType = row.installType;
        options.rebootAtEnd = row.rebootAtEnd;
        EXPECT_EQ(Walk(options, row.start, row.codes), row.shown) << row.name;
    }
}

TEST(WizardNavigationTest, BackIsHiddenFromTheInstallationOnAndNextEnabledOnFinishPages) {
    Options options;
    options.installType = kCustomInstall;
    WizardNavigator navigator(options, BuildPageTable(0));
    navigator.Start(kPageFolder);
    NavigationStep step = navigator.Navigate(kNavNext, [](int, int) { return true; });
    // Going from the folder page to the installation hides Back and leaves Next disabled; the next
    // step, to the finish page, enables Next again.
    EXPECT_TRUE(step.hideBack);
    EXPECT_FALSE(step.enableNext);
    step = navigator.Navigate(kNavNext, [](int, int) { return true; });
    EXPECT_EQ(step.show, kPageFinish);
    EXPECT_TRUE(step.enableNext);
}

TEST(WizardNavigationTest, APageThatRefusesKeepsTheWizardWhereItIs) {
    Options options;
    options.installType = kCustomInstall;
    WizardNavigator navigator(options, BuildPageTable(1));
    navigator.Start(kPageFolder);
    int askedCode = 0;
    // The callback gets the page being left and the code that was sent, not the page it would lead
    // to.
    const NavigationStep step = navigator.Navigate(kNavBack, [&](int id, int code) {
        EXPECT_EQ(id, kPageFolder);
        askedCode = code;
        return false;
    });
    EXPECT_FALSE(step.moved);
    EXPECT_EQ(askedCode, kNavBack);
    EXPECT_EQ(navigator.Current(), kPageFolder);
}

TEST(WizardNavigationTest, CancelWithAndWithoutConfirmation) {
    const struct {
        const char* name;
        int page;
        bool confirm;  // the page asks
        bool yes;      // the user's answer
        // How often the question was put: 0 on the finish page, so that row's answer is never
        // read.
        int asked;
        int current;
        int installResult;
        bool startFromFirstPage;
        bool ended;
    } kRows[] = {
        {"welcome, No", kPageWelcome, true, false, 1, kPageWelcome, kResultNone, false, false},
        {"welcome, Yes", kPageWelcome, true, true, 1, kPageFinish, kResultFailed, true, false},
        {"folder, Yes", kPageFolder, true, true, 1, kPageFinish, kResultFailed, false, false},
        {"finish page: no question", kPageFinish, false, true, 0, kPageEnd, kResultNone, false, true},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        Options options;
        options.installType = kCustomInstall;
        options.rebootAtEnd = !row.confirm;  // only a finish page is reached with it
        // Starts false so that the true expected after a cancelled finish page can only come from
        // Cancel.
        options.keepInstallationFiles = false;
        WizardNavigator navigator(options, BuildPageTable(1));
        navigator.Start(row.page);
        int asked = 0;
        // The callbacks are, in order, whether this page asks, the question itself, and the page's
        // consent to be left.
        const NavigationStep step = navigator.Cancel([&](int) { return row.confirm; },
                                                     [&] {
                                                         ++asked;
                                                         return row.yes;
                                                     },
                                                     [](int, int) { return true; });
        EXPECT_EQ(asked, row.asked);
        EXPECT_EQ(navigator.Current(), row.current);
        EXPECT_EQ(options.installResult, row.installResult);
        EXPECT_EQ(options.startFromFirstPage, row.startFromFirstPage);
        EXPECT_EQ(step.ended, row.ended);
        if (row.ended) {
            EXPECT_FALSE(options.rebootAtEnd) << "cancelling a finish page never restarts";
            EXPECT_TRUE(options.keepInstallationFiles);
        }
    }
}

TEST(WizardNavigationTest, StartPageTable) {
    // Rows differ in few inputs to show what decides. A continued typical installation resumes at
    // the installation page unless it is told to start from the first page; a custom one does so
    // only after a reboot.
    const struct {
        bool continued;
        int installType;
        bool fromFirst;
        bool afterReboot;
        int start;
    } kRows[] = {
        {false, kTypicalInstall, false, false, kPageWelcome},
        {true, kUndefinedInstall, false, false, kPageWelcome},
        {true, kTypicalInstall, true, false, kPageWelcome},
        {true, kCustomInstall, false, false, kPageWelcome},
        {true, kTypicalInstall, false, false, kPageInstall},
        {true, kCustomInstall, false, true, kPageInstall},
    };
    for (const auto& row : kRows) {
        Options options;
        options.continuedFromFolder = row.continued;
        options.installType = row.installType;
        options.startFromFirstPage = row.fromFirst;
        options.afterReboot = row.afterReboot;
        EXPECT_EQ(StartPage(options), row.start)
            << row.continued << row.installType << row.fromFirst << row.afterReboot;
    }
}

TEST(WizardNavigationTest, HeaderTakesTheShortVersionAndTheBuild) {
    Options options;
    options.productName = "Penvale";
    options.productVersion = "1.0.0.0";
    EXPECT_EQ(FormatHeader(options, "Product Installation"),
              "Penvale Version 1.0 (Build 0) Product Installation");
    options.productVersion = "1.0";
    EXPECT_EQ(FormatHeader(options, "T"), "Penvale Version  (Build 1) T");
    options.productVersion = "2.5.301.7";
    // Once set, this name replaces productName in the header.
    options.labelProductName = "Penvale Pro";
    EXPECT_EQ(FormatHeader(options, "T"), "Penvale Pro Version 2.5 (Build 301) T");
}

}  // namespace
}  // namespace quenby
