// Page and margin options: the default form, the paper size id and the first-run margins.
#include "options/model/page_options.h"
#include "options/model/print_options.h"
#include "tests/options_model/option_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

using namespace penvale::test;
namespace sp = platform::spooler;

namespace {

// 600 dpi, a physical width of 5100 with 4900 printable and a left offset of 100.
constexpr sp::DEVICE_CAPS kOffice{600, 600, 207, 270, 5100, 6600, 100, 150, 4900, 6300};

// Opens the printer with full access before changing its capabilities. It returns void because
// ASSERT_EQ needs that, and a failure here does not stop the calling test.
void SetDeviceCaps(const std::string& printerName, const sp::DEVICE_CAPS& caps) {
    sp::PrinterHandle printer = nullptr;
    sp::PRINTER_DEFAULTS admin;
    admin.DesiredAccess = sp::PRINTER_ALL_ACCESS;
    ASSERT_EQ(sp::OpenPrinter(printerName, &printer, &admin), ERROR_SUCCESS);
    ASSERT_EQ(sp::SetPrinterDeviceCaps(printer, caps), ERROR_SUCCESS);
    sp::ClosePrinter(printer);
}

class PageOptionsTest : public ScopedTest {
protected:
    // The paper size is set through a free function and would carry over into the next test, so it
    // is set to -1 after each one.
    ~PageOptionsTest() override { Tests_SetLocalePaperSize(-1); }
};

TEST_F(PageOptionsTest, TheLocalePaperSizeNamesTheDefaultForm) {
    const std::pair<int, const char16_t*> cases[] = {{1, u"Letter"}, {5, u"Legal"}, {8, u"A3"},
                                                     {9, u"A4"},     {0, u""},      {119, u""}};
    // Codes 0 and 119 have no form name and must give an empty string rather than a neighbouring
    // entry.
    for (const auto& [code, name] : cases) {
        SCOPED_TRACE(code);
        Tests_SetLocalePaperSize(code);
        EXPECT_EQ(GetDefaultFormName(), name);
    }
    // The loop ended on code 119, so a real code has to be set before the page is built.
    Tests_SetLocalePaperSize(9);
    CPageOptions page(nullptr);
    EXPECT_EQ(page.GetSelectedForm(), u"A4");
}

// The locale's paper (LC_PAPER) gives the paper code: Letter for en_US, A4 for C. The test builds
// en_US into a private folder, so it does not depend on the locales the machine has.
TEST_F(PageOptionsTest, TheLocalesPaperGivesItsPaperCode) {
    const auto locales = scope_.Temp() / "locales";
    std::filesystem::create_directories(locales);
    const std::string build =
        "localedef -i en_US -f UTF-8 '" + (locales / "en_US.UTF-8").string() + "' >/dev/null 2>&1";
    // A machine without localedef or its sources skips the test instead of failing it.
    if (std::system(build.c_str()) != 0 || !std::filesystem::exists(locales / "en_US.UTF-8")) {
        GTEST_SKIP() << "localedef cannot build en_US here";
    }
    // Each case in a child of its own: the locale's environment stays out of this process, and so
    // does what glibc keeps of a locale loaded from LOCPATH.
    auto paperIn = [&](const char* locale) {
        // The child sends its result back through this pipe as the raw bytes of one int.
        int channel[2];
        if (pipe(channel) != 0) {
            return -1;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            setenv("LOCPATH", locales.c_str(), 1);
            // LC_ALL would override LC_PAPER, so it has to go before the locale under test can
            // count.
            unsetenv("LC_ALL");
            unsetenv("LANG");
            setenv("LC_PAPER", locale, 1);
            const int code = GetLocalePaperSize();
            (void)!write(channel[1], &code, sizeof code);
            // Ends the child without running exit handlers or static destructors, which belong to
            // the parent's test run.
            _exit(0);
        }
        // The parent must close its own write end. Otherwise a child that died without writing
        // would leave the read below waiting for ever instead of seeing the end of the pipe.
        close(channel[1]);
        int code = -1;
        // A short or failed read gives -1, which matches none of the expected codes.
        if (read(channel[0], &code, sizeof code) != static_cast<ssize_t>(sizeof code)) {
            code = -1;
        }
        close(channel[0]);
        // Reaps the child so that no zombie is left behind for each case.
        waitpid(child, nullptr, 0);
        return code;
    };
    // A locale that does not exist must give the same code as C, which is 9.
    const std::pair<const char*, int> cases[] = {{"en_US.UTF-8", 1}, {"C", 9}, {"no_SUCH.UTF-8", 9}};
    for (const auto& [locale, code] : cases) {
        EXPECT_EQ(paperIn(locale), code) << locale;
    }
}

TEST_F(PageOptionsTest, SizeIdIsThePositionInTheVirtualPrintersFormList) {
    EXPECT_EQ(CPageOptions::FindSizeID(u"A4"), 0);  // no virtual printer yet
    InstallPrinter("Penvale");
    // Positions count from 1, which leaves 0 free to mean that the form or the printer was not
    // found.
    EXPECT_EQ(CPageOptions::FindSizeID(u"Letter"), 1);
    EXPECT_EQ(CPageOptions::FindSizeID(u"A4"), 9);
    EXPECT_EQ(CPageOptions::FindSizeID(u"a4"), 0);  // exact names only
    EXPECT_EQ(CPageOptions::FindSizeID(u"No Such Form"), 0);

    sp::PrinterHandle printer = nullptr;
    ASSERT_EQ(sp::OpenPrinter("Penvale", &printer), ERROR_SUCCESS);
    // A form added by hand goes behind the 118 that are already there, so its position is 119.
    sp::FORM_INFO_1 form;
    form.pName = "Custom Card";
    form.Size = {100000, 150000};
    form.ImageableArea = {0, 0, 100000, 150000};
    ASSERT_EQ(sp::AddForm(printer, form), ERROR_SUCCESS);
    sp::ClosePrinter(printer);
    EXPECT_EQ(CPageOptions::FindSizeID(u"Custom Card"), 119);
}

TEST_F(PageOptionsTest, MarginsTruncateEachQuotientOnItsOwn) {
    InstallPrinter("Office");
    SetDeviceCaps("Office", kOffice);
    const MarginRect margins = CMarginOptions::GetPrinterMargins(u"Office");
    // In thousandths of an inch, the left margin is 100 * 1000 / 600 = 166. The right one is 8500
    // - 8166 - 166 = 168, from widths 5100 and 4900 truncated separately. Truncating once, after
    // subtracting the pixels, would give 166. Top and bottom divide evenly: 150 * 1000 / 600 = 250
    // and 11000 - 10500 - 250 = 250.
    EXPECT_EQ(margins, (MarginRect{166, 250, 168, 250}));
    EXPECT_EQ(CMarginOptions::GetPrinterMargins(u"Missing"), MarginRect{});
}

TEST_F(PageOptionsTest, AZeroResolutionGivesNoMargins) {
    InstallPrinter("Broken");
    // Only the horizontal resolution is zero, yet all four margins must be zero, not just left and
    // right.
    SetDeviceCaps("Broken", {0, 600, 0, 0, 5100, 6600, 100, 150, 4900, 6300});
    EXPECT_EQ(CMarginOptions::GetPrinterMargins(u"Broken"), MarginRect{});
}

TEST_F(PageOptionsTest, TheFirstRunTakesTheMarginsOfTheDefaultPrinterOnce) {
    InstallPrinter("Office");  // the first printer becomes the default
    SetDeviceCaps("Office", kOffice);

    {
        // The block ends this tree before the second one is built, so the second can only learn
        // the margins from what was saved.
        CTarvoPDFCreatorOptions options(u"", kRootKey);
        CMarginOptions* margins = options.GetPageOptions()->GetMarginOptions();
        EXPECT_EQ(margins->GetMargins(), (MarginRect{166, 250, 168, 250}));
        EXPECT_EQ(margins->GetProtoPrinter(), u"Office");
        // These values differ from the printer's 166, 250, 168, 250, so the later check can tell
        // stored margins from ones taken again.
        margins->SetMargins(1, 2, 3, 4);
        ASSERT_TRUE(options.Save());
    }
    // All values present: the default printer is not consulted again.
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    EXPECT_EQ(options.GetPageOptions()->GetMarginOptions()->GetMargins(), (MarginRect{1, 2, 3, 4}));
}

// Asking the printer system waits for the first use of the margins: until then nothing of them
// is stored, and each way of using them stores what a load used to.
TEST_F(PageOptionsTest, TheMarginsAreTakenWhenFirstUsed) {
    InstallPrinter("Office");
    SetDeviceCaps("Office", kOffice);
    const std::string marginsKey = Utf16ToUtf8(kRootKey) + "\\Page\\Margins";
    // Opens the key afresh on each call and reads the registry directly, so that looking does not
    // count as a use of the margins. A missing key and a missing value both give nullopt.
    const auto stored = [&](const char* name) {
        platform::RegKey key;
        DWORD value = 0;
        const bool found =
            platform::RegKey::Open(platform::RegHive::CurrentUser, marginsKey, key) == ERROR_SUCCESS &&
            key.GetDword(name, value) == ERROR_SUCCESS;
        return found ? std::optional<DWORD>(value) : std::nullopt;
    };
    const struct {
        const char* use;
        std::function<void(CTarvoPDFCreatorOptions&)> run;
    } kUses[] = {
        {"the margins read", [](auto& o) { o.GetPageOptions()->GetMarginOptions()->GetMargins(); }},
        {"the tree saved", [](auto& o) { ASSERT_TRUE(o.Save()); }},
        {"one value read by name", [](auto& o) { o.GetIntOption(u"Right"); }},
    };
    for (const auto& use : kUses) {
        SCOPED_TRACE(use.use);
        // Each use needs a first run of its own. The result is ignored because the key need not
        // exist yet.
        platform::RegKey::DeleteTree(platform::RegHive::CurrentUser, Utf16ToUtf8(kRootKey));
        CTarvoPDFCreatorOptions options(u"", kRootKey);
        // Building the options alone must not have stored anything.
        EXPECT_EQ(stored("Left"), std::nullopt);
        use.run(options);
        EXPECT_EQ(stored("Left"), 166u);
        // The value read by name is Right, yet Left is stored too: one use takes the whole set.
        EXPECT_EQ(stored("Right"), 168u);
        // Stands after the registry checks, because it reaches into the margins itself and could
        // otherwise hide a use that stored nothing.
        EXPECT_EQ(options.GetPageOptions()->GetMarginOptions()->GetProtoPrinter(), u"Office");
    }
}

TEST_F(PageOptionsTest, TheVirtualPrinterAsDefaultLeavesTheMarginsAlone) {
    InstallPrinter("Penvale");
    // Checks the premise: the only installed printer is the virtual one, and it has become the
    // default.
    ASSERT_EQ(GetDefaultPrinterName(), u"Penvale");
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    CMarginOptions* margins = options.GetPageOptions()->GetMarginOptions();
    EXPECT_EQ(margins->GetMargins(), MarginRect{});
    // An empty name shows that the virtual printer was not recorded as the source of its own
    // margins.
    EXPECT_EQ(margins->GetProtoPrinter(), u"");
}

TEST_F(PageOptionsTest, NoDefaultPrinterLeavesTheMarginsAlone) {
    // No printer was installed in this test, so there is no default to ask.
    EXPECT_EQ(GetDefaultPrinterName(), u"");
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    EXPECT_EQ(options.GetPageOptions()->GetMarginOptions()->GetMargins(), MarginRect{});
}

TEST_F(PageOptionsTest, PageDefaults) {
    Tests_SetLocalePaperSize(1);
    CPageOptions page(nullptr);
    EXPECT_EQ(page.GetSelectedForm(), u"Letter");
    EXPECT_EQ(page.GetSelectedOrientation(), 1);
    // Letter in whole millimetres, 8.5 by 11 inches: 215.9 becomes 216 and 279.4 becomes 279.
    EXPECT_EQ(page.GetSelectedWidth(), 216);
    EXPECT_EQ(page.GetSelectedHeight(), 279);
    // No virtual printer is installed here, a state in which FindSizeID gives 0 for A4, so this 1
    // does not depend on that lookup.
    EXPECT_EQ(page.GetIntOption(u"SizeID"), 1);
    EXPECT_EQ(page.GetIntOption(u"Scale"), 100);
    ASSERT_NE(page.GetMarginOptions(), nullptr);
    EXPECT_EQ(page.GetMarginOptions()->GetMargins(), MarginRect{});
}

}  // namespace
