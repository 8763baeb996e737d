// The set-up program's Windows Installer runs: the parameter text, the removal decision, the
// removal through a recorder in the runner's place, and the language transform lookup.
#include "installer/setup/msi_runs.h"

#include "installer/core/configuration.h"
#include "installer/core/options.h"
#include "installer/package_runner/runner_command_line.h"
#include "installer/quenby_app.h"
#include "tests/installer/window/installer_test_support.h"

#include "platform/msi/msi.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <filesystem>
#include <optional>
#include <string>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using penvale::test::ReadFile;
using penvale::test::WriteFile;

constexpr char kProduct[] = "{6F274144-D431-4E67-BC32-360F1648E999}";

fs::path TestPackages() {
    const char* dir = std::getenv("PENVALE_TEST_PACKAGES");
    return dir != nullptr ? fs::path(dir) : fs::path();
}
fs::path BinDir() {
    const char* dir = std::getenv("PENVALE_BIN_DIR");
    return dir != nullptr ? fs::path(dir) : fs::path();
}

using Arguments = std::vector<std::string>;

// The lists are compared element by element, so they also fix the order: /i and the package, the
// option text split into arguments, the cleared features, ALLUSERS, TARGETDIR and last the extra
// properties.
TEST(BuildComponentCommand, ComposesTheRunnersArguments) {
    const struct {
        const char* name;
        // 0 stands for a run without the feature page, where cleared features are ignored; 1 and 2
        // both let them through.
        int featureScreen;
        // A cleared feature adds its property with the value 1 and a selected one adds nothing:
        // indexes 0 and 1 give MSWORD_OPEN=1 and MSWORD_CREATE=1, index 6 gives PRINTER_DRIVER=1.
        std::vector<std::size_t> cleared;  // indexes into the features
        bool allUsers;
        const char* installPath;
        const char* extra;
        const char* optionText;
        Arguments expected;
    } cases[] = {
        {"all features selected add nothing",
         1,
         {},
         true,
         "/opt/Penvale",
         "",
         "/qn",
         {"/i", "/w/penvale.msi", "/qn", "ALLUSERS=2", "TARGETDIR=/opt/Penvale"}},
        {"cleared Word add-ins",
         1,
         {0, 1},
         true,
         "/opt/Penvale",
         "",
         "/qn",
         {"/i", "/w/penvale.msi", "/qn", "MSWORD_OPEN=1", "MSWORD_CREATE=1", "ALLUSERS=2",
          "TARGETDIR=/opt/Penvale"}},
        {"without the feature page no feature is passed",
         0,
         {0, 6},
         true,
         "/opt/Penvale",
         "",
         "/qn",
         {"/i", "/w/penvale.msi", "/qn", "ALLUSERS=2", "TARGETDIR=/opt/Penvale"}},
        {"for the current user only, empty install path",
         2,
         {6},
         false,
         "",
         "",
         "/qn",
         {"/i", "/w/penvale.msi", "/qn", "PRINTER_DRIVER=1", "ALLUSERS=", "TARGETDIR="}},
        {"extra properties and the transform",
         0,
         {},
         true,
         "/p",
         "SERIAL=\"12\" ",
         "/qn REBOOT=\"ReallySuppress\"  TRANSFORMS=:1049",
         {"/i", "/w/penvale.msi", "/qn", "REBOOT=ReallySuppress", "TRANSFORMS=:1049", "ALLUSERS=2",
          "TARGETDIR=/p", "SERIAL=12"}},
    };
    for (const auto& c : cases) {
        Options options;
        options.featureScreen = c.featureScreen;
        for (std::size_t index : c.cleared)
            options.features[index].selected = false;
        options.allUsers.selected = c.allUsers;
        options.installPath = c.installPath;
        options.extraProperties = c.extra;
        EXPECT_EQ(BuildComponentCommand(options, "/w/penvale.msi", c.optionText), c.expected) << c.name;
    }
}

// The printer is shared by every user: a per-user installation adds it only when its user asked
// and may add printers; an all-users one as the printer feature says.
TEST(BuildComponentCommand, APerUserInstallationAddsTheSharedPrinterOnlyWhenAskedAndAllowed) {
    // PRINTER_DRIVER=1 keeps the printer out. For a per-user run the feature flag does not count:
    // "asked and allowed" has it cleared and still adds the printer, "not asked" has it selected
    // and adds none. For all users it counts just with a feature page.
    const struct {
        const char* name;
        int featureScreen;
        bool allUsers;
        bool printerFeature;
        bool sharedPrinter;
        bool mayAddPrinters;
        bool addsPrinter;
    } cases[] = {
        {"all users, feature kept", 1, true, true, false, false, true},
        {"all users, feature cleared", 1, true, false, false, true, false},
        {"all users without a Services page", 0, true, false, false, false, true},
        {"per user, not asked", 1, false, true, false, true, false},
        {"per user without a Services page, not asked", 0, false, true, false, true, false},
        {"per user, asked and allowed", 1, false, false, true, true, true},
        {"per user, silent, asked and allowed", 0, false, true, true, true, true},
        {"per user, asked but not allowed", 1, false, true, true, false, false},
    };
    for (const auto& c : cases) {
        Options options;
        options.featureScreen = c.featureScreen;
        options.allUsers.selected = c.allUsers;
        options.features[6].selected = c.printerFeature;
        options.sharedPrinter = c.sharedPrinter;
        // The stored function outlives this iteration, so it holds its own copy of the flag
        // instead of a reference into the table.
        System().mayAddPrinters = [may = c.mayAddPrinters] { return may; };
        const Arguments arguments = BuildComponentCommand(options, "/w/penvale.msi", "/qn");
        const int cleared =
            static_cast<int>(std::count(arguments.begin(), arguments.end(), "PRINTER_DRIVER=1"));
        EXPECT_EQ(cleared, c.addsPrinter ? 0 : 1) << c.name;
    }
    // This test has no fixture to put the queries back, and the last row's answer would reach
    // later tests in the same process.
    ResetSystemQueries();
}

// Pins the folder that installed elsewhere: typed with a quote, it added ALLUSERS="" and
// cut TARGETDIR when the command was glued into one text and split again.
TEST(BuildComponentCommand, EveryFolderComesBackWholeFromTheRunnersCommandLine) {
    // The folders try what could break the splitting: a quote that closes the value early, spaces,
    // letters outside ASCII, a backslash, a /x with a product code, and /qn inside a path, which
    // dropping the quiet switch must not touch.
    const char* folders[] = {
        "/tmp/inst\" ALLUSERS=\"",
        "/opt/Penvale Files",
        "/opt/\"quoted\"",
        "/opt/Пенвейл/данные",
        "/opt/a\\b /x {6F274144-D431-4E67-BC32-360F1648E999}",
        "/opt/qnx/qn",
        "",
    };
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        Options options;
        options.featureScreen = 1;
        options.features[2].selected = false;
        options.installPath = folder;
        // Within a quoted value a doubled quote stands for one, so this reads as the single value
        // 1" /x, and its /x must not become a removal switch.
        options.extraProperties = "SERIAL=\"1\"\" /x\" ";
        const Arguments runs[] = {
            BuildComponentCommand(options, "/w/pen vale.msi", "/qn REBOOT=\"ReallySuppress\""),
            WithoutQuietSwitch(BuildComponentCommand(options, "/w/pen vale.msi", "/qn"))};
        // Iterating by reference keeps the addresses, so comparing with &runs[0] tells the runs
        // apart. The first carries REBOOT, ALLUSERS, TARGETDIR, MSEXCEL_CREATE and SERIAL, five
        // properties; the retry has no REBOOT and so four.
        for (const Arguments& arguments : runs) {
            runner::RunnerCommand command;
            std::string error;
            ASSERT_TRUE(runner::ParseRunnerCommandLine(arguments, command, error)) << error;
            EXPECT_EQ(command.action, runner::RunnerCommand::kInstall);
            EXPECT_EQ(command.package, "/w/pen vale.msi");
            std::map<std::string, std::string> properties(command.properties.begin(),
                                                          command.properties.end());
            EXPECT_EQ(properties["TARGETDIR"], folder);
            EXPECT_EQ(properties["ALLUSERS"], "2");
            EXPECT_EQ(properties["MSEXCEL_CREATE"], "1");
            EXPECT_EQ(properties["SERIAL"], "1\" /x");
            // Nothing else: no folder adds a property of its own.
            EXPECT_EQ(properties.size(), &arguments == &runs[0] ? 5u : 4u);
            EXPECT_EQ(command.quiet, &arguments == &runs[0]);
        }
    }
}

TEST(BuildComponentCommand, TheRetryDropsOnlyTheQuietSwitch) {
    // An argument that starts with /qn loses those three characters and disappears if nothing is
    // left, so /qn goes and /qn+ becomes +. Case counts, and a /qn further inside an argument
    // stays.
    EXPECT_EQ(
        WithoutQuietSwitch({"/i", "/w/p.msi", "/qn", "/qn+", "/QN", "REBOOT=/qn", "TARGETDIR=/opt/qnx"}),
        (Arguments{"/i", "/w/p.msi", "+", "/QN", "REBOOT=/qn", "TARGETDIR=/opt/qnx"}));
    // The text form quotes an argument that has a space or a quote in it, or is empty, and doubles
    // the quotes inside: A="b" becomes "A=""b""". Without its quotes the empty argument would
    // vanish.
    EXPECT_EQ(CommandLineText({"/i", "/w/pen vale.msi", "A=\"b\"", ""}),
              "/i \"/w/pen vale.msi\" \"A=\"\"b\"\"\" \"\"");
}

TEST(BuildComponentCommand, KeepsEveryExtraPropertyOneProperty) {
    // A value of the INI file beside the program that tries to add a removal to the command line.
    penvale::test::TempScope scope;
    const fs::path program = scope.Root() / "quenby";
    WriteFile(program.string() + ".ini",
              "[Properties]\nSERIAL=1\" /x {6F274144-D431-4E67-BC32-360F1648E999}\n");
    Options options;
    ASSERT_TRUE(ReadExeIniProperties(options, program));
    options.installPath = "/opt/Penvale Files";
    runner::RunnerCommand command;
    std::string error;
    ASSERT_TRUE(runner::ParseRunnerCommandLine(BuildComponentCommand(options, "/w/pen vale.msi", "/qn"),
                                               command, error));
    EXPECT_EQ(command.action, runner::RunnerCommand::kInstall);
    EXPECT_EQ(command.package, "/w/pen vale.msi");
    // Comparing the complete list shows that the quote and the /x in the value added no property
    // and that the value came back unchanged.
    EXPECT_EQ(command.properties, (std::vector<std::pair<std::string, std::string>>{
                                      {"ALLUSERS", "2"},
                                      {"TARGETDIR", "/opt/Penvale Files"},
                                      {"SERIAL", "1\" /x {6F274144-D431-4E67-BC32-360F1648E999}"}}));
}

// Fixture for the tests that reach the package library, the registry or the runner. The
// missing-library switch and the runner path outlive a test, so TearDown resets both.
class MsiRunsTest : public test::InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        Tests_SetMsiLibraryMissing(false);
        // With the log not ready, messages gather in options.pendingLog, where the tests search
        // for them.
        options.logReady = false;
    }
    void TearDown() override {
        Tests_SetMsiLibraryMissing(false);
        SetPackageRunnerPath("");
        InstallerTest::TearDown();
    }

    // CheckUninstallFirst reads the silent text for a typical install and the other one for a
    // custom install.
    void AddComponent(const std::string& uninstall, const std::string& silentUninstall) {
        ComponentInfo component;
        component.friendlyName = "Penvale";
        component.installableName = "penvale.msi";
        component.uninstallFirst = uninstall;
        component.silentUninstallFirst = silentUninstall;
        options.components.push_back(component);
    }

    // A product record as the runner leaves it, and the uninstall entry beside it.
    static void RecordInstalledProduct() {
        platform::RegKey key;
        ASSERT_EQ(platform::RegKey::Create(platform::RegHive::LocalMachine,
                                           std::string(platform::msi::kProductsKey) + "\\" + kProduct, key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.SetString("ProductName", "Penvale"), ERROR_SUCCESS);
    }
    static void RecordUninstallEntry() {
        platform::RegKey key;
        ASSERT_EQ(platform::RegKey::Create(platform::RegHive::LocalMachine,
                                           std::string(platform::msi::kUninstallKey) + "\\" + kProduct, key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.SetString("DisplayName", "Penvale"), ERROR_SUCCESS);
    }

    // A runner that records its arguments, one a line, and exits with `code`.
    fs::path Recorder(int code) {
        const fs::path script = scope_.Root() / "recorder.sh";
        // The script appends, so a caller that reads the file after several runs has to remove it
        // in between. The quoted "$@" keeps an argument with spaces on one line.
        WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" +
                              (scope_.Root() / "args").string() + "'; done\nexit " + std::to_string(code) +
                              "\n");
        fs::permissions(script, fs::perms::owner_all);
        SetPackageRunnerPath(script.string());
        return scope_.Root() / "args";
    }

    Options options;
};

TEST_F(MsiRunsTest, CheckUninstallFirstDecidesFromTheFirstComponentWithArguments) {
    const std::string installed = std::string("/x ") + kProduct + " /qn";
    // The answer is 0 for arguments without a usable product code, 2 for a product that is not
    // there, and 1 both for an installed product and for no arguments at all.
    const struct {
        const char* name;
        std::optional<std::string> uninstall;  // none: no component names removal arguments
        bool productInstalled;
        bool libraryMissing;
        bool uninstallEntry;
        int expected;
        const char* logged;
    } cases[] = {
        {"no removal arguments", std::nullopt, false, false, false, 1, ""},
        {"a closing brace first", "}{6F274144-D431-4E67-BC32-360F1648E999}", false, false, false, 0,
         "Incorrect format of 'UninstallFirst' parameter. Check your INI file."},
        {"no GUID in the braces", "/x {not-a-guid} /qn", false, false, false, 0,
         "Invalid Product code to uninstall: {not-a-guid}"},
        {"a percent sign is logged as it is", "/x {%s%n} /qn", false, false, false, 0,
         "Invalid Product code to uninstall: {%s%n}"},
        {"the product is not installed", installed, false, false, false, 2,
         "is neither advertised or installed."},
        {"the product is installed", installed, true, false, false, 1, ""},
        {"no package library: the uninstall entry is there", installed, false, true, true, 1,
         "Open the specified registry key: "
         "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{6F274144"},
        {"no package library: no uninstall entry", installed, false, true, false, 2,
         "Could not opens the specified registry key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing else in the loop undoes the registry writes, so the rows need a scope each: the
        // last one expects 2 and must not see the uninstall entry of the row before.
        penvale::test::TempScope scope;
        Options o;
        // A component left from the row before would stand first in the list and decide this row's
        // answer.
        options = o;
        if (c.uninstall)
            AddComponent(*c.uninstall, *c.uninstall);
        if (c.productInstalled)
            RecordInstalledProduct();
        if (c.uninstallEntry)
            RecordUninstallEntry();
        // Without the library the product record cannot be asked, and the decision falls back to
        // the uninstall entry in the registry.
        Tests_SetMsiLibraryMissing(c.libraryMissing);
        EXPECT_EQ(CheckUninstallFirst(options), c.expected);
        EXPECT_NE(options.pendingLog.find(c.logged), std::string::npos) << options.pendingLog;
        Tests_SetMsiLibraryMissing(false);
    }
}

TEST_F(MsiRunsTest, CheckUninstallFirstTakesTheSilentArgumentsForATypicalInstall) {
    // The two texts name different products and just the silent one's is recorded, so the answer
    // shows which text was read: 1 for the silent one, 2 for the other.
    AddComponent("/x {00000000-0000-0000-0000-000000000000}", std::string("/x ") + kProduct);
    RecordInstalledProduct();
    options.installType = kTypicalInstall;
    EXPECT_EQ(CheckUninstallFirst(options), 1);
    options.installType = kCustomInstall;
    EXPECT_EQ(CheckUninstallFirst(options), 2);
}

TEST_F(MsiRunsTest, UninstallPreviousAnswersByTheRunnersExitCode) {
    // 1605 means the product is not installed, which suits a removal; 3010 means done, restart
    // needed. On Linux a process hands back just the low eight bits of its exit status, so 1605
    // arrives as 69, 3010 as 194 and 1603 as 67, and the removal has to match these back to their
    // codes.
    const struct {
        int exitCode;
        bool result;
        bool reboot;
        bool message;
    } cases[] = {
        {0, true, false, false},    {1605, true, false, false}, {3010, true, true, false},
        {1603, false, false, true}, {1, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitCode);
        options = Options();
        boxes.clear();
        const fs::path args = Recorder(c.exitCode);
        // The recorder appends, so the lines of the row before must go. On the first row there is
        // no file and remove just returns false.
        fs::remove(args);
        const std::string arguments = std::string("/X ") + kProduct + " /QN REBOOT=\"REALLYSUPPRESS\"";
        // The page has no row callback here, and the removal must run without one. The quotes
        // round REALLYSUPPRESS are gone from the argument, while /X and /QN keep their case.
        EXPECT_EQ(UninstallPrevious(options, arguments, MsiRunPage{}), c.result);
        EXPECT_EQ(options.rebootAtEnd, c.reboot);
        EXPECT_EQ(ReadFile(args), std::string("/X\n") + kProduct + "\n/QN\nREBOOT=REALLYSUPPRESS\n");
        ASSERT_EQ(boxes.size(), c.message ? 1u : 0u);
        if (c.message && c.exitCode == 1603) {
            EXPECT_NE(boxes[0].text.find("Fatal error during installation."), std::string::npos)
                << boxes[0].text;
        }
    }
}

TEST_F(MsiRunsTest, UninstallPreviousPassesLongArgumentsWhole) {
    // The original cut the parameter text at 519 characters without a word.
    const fs::path args = Recorder(0);
    // The property has 605 characters and the text before it 42, so 647 in all must arrive.
    const std::string property = "NOTE=" + std::string(600, 'x');
    EXPECT_TRUE(UninstallPrevious(options, std::string("/x ") + kProduct + " " + property, MsiRunPage{}));
    EXPECT_EQ(ReadFile(args), std::string("/x\n") + kProduct + "\n" + property + "\n");
}

TEST_F(MsiRunsTest, UninstallComponentsStopsAtAFailedRemoval) {
    AddComponent(std::string("/x ") + kProduct, std::string("/x ") + kProduct);
    Recorder(1603);
    std::vector<std::pair<std::string, int>> rows;
    MsiRunPage page;
    // A removal reports one row at its start with image 1 and one at its end, with image 2 for
    // success or 3 for failure.
    page.setRow = [&](const std::string& text, int image) { rows.emplace_back(text, image); };
    EXPECT_FALSE(UninstallComponents(options, page));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], std::make_pair(std::string("Uninstalling the previous version of Penvale"), 1));
    EXPECT_EQ(rows[1].second, 3);

    rows.clear();
    // The component is still in options after the failed removal, so the second call runs the same
    // one again with a script that now succeeds.
    Recorder(0);
    EXPECT_TRUE(UninstallComponents(options, page));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1],
              std::make_pair(std::string("Uninstalling the previous version of Penvale complete"), 2));
}

TEST_F(MsiRunsTest, LoadMsiLibraryBindsOnce) {
    EXPECT_TRUE(LoadMsiLibrary(options));
    options.pendingLog.clear();
    EXPECT_TRUE(LoadMsiLibrary(options));
    EXPECT_NE(options.pendingLog.find("The MSI library initialized already."), std::string::npos);
    // The switch wins over a library that is already bound: this call fails after two that
    // succeeded.
    Tests_SetMsiLibraryMissing(true);
    EXPECT_FALSE(LoadMsiLibrary(options));
    EXPECT_NE(options.pendingLog.find("Could not load the MSI library"), std::string::npos);
}

TEST_F(MsiRunsTest, AddLanguageTransformFindsTheEmbeddedTransform) {
    const char* saved = std::getenv("LC_ALL");
    // Copied now because a later setenv may invalidate the text getenv returned; the pointer is
    // afterwards just compared with null.
    const std::string savedValue = saved != nullptr ? saved : "";
    const struct {
        const char* locale;
        fs::path package;
        // The count is one less than the text's growth: 17 is the 16 characters of
        // TRANSFORMS=:1049 and one space, while the text gains two spaces. 1049 is the Windows
        // language number for Russian, and the colon marks a transform stored inside the package.
        int appended;
        const char* text;
    } cases[] = {
        {"ru_RU.UTF-8", TestPackages() / "transform.msi", 17, "/qn  TRANSFORMS=:1049"},
        {"ru_RU.UTF-8", BinDir() / "penvale.msi", 0, "/qn"},  // the product carries none
        {"en_US.UTF-8", TestPackages() / "transform.msi", 0, "/qn"},
        {"ru_RU.UTF-8", scope_.Root() / "missing.msi", 0, "/qn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.package.string() + " " + c.locale);
        setenv("LC_ALL", c.locale, 1);
        std::string text = "/qn";
        EXPECT_EQ(AddLanguageTransform(options, c.package.string(), text), c.appended);
        EXPECT_EQ(text, c.text);
    }
    // An unset variable differs from an empty one, so it is removed again. Failed rows get here
    // too, since EXPECT does not leave the test.
    if (saved != nullptr)
        setenv("LC_ALL", savedValue.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

}  // namespace
}  // namespace quenby
