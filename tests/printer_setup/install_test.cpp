#include "printer_setup/hollin_internal.h"
#include "platform/utf16.h"
#include "tests/printer_setup/hollin_test_support.h"

namespace hollin::test {
namespace {

TEST_F(HollinTest, InstallsMonitorPortDriverAndPrinterAndRemembersTheDefault) {
    AddOtherPrinter(scope_.Root(), "Office");
    ASSERT_EQ(DefaultPrinter(), "Office");
    {
        platform::RegKey key;
        ASSERT_EQ(platform::RegKey::Create(platform::RegHive::CurrentUser, kProductKey, key), ERROR_SUCCESS);
        key.SetDword("DefaultFlag", 1);
    }

    EXPECT_EQ(Install(), ERROR_SUCCESS);

    EXPECT_TRUE(HasMonitor("Tarvo PDF Port Monitor"));
    EXPECT_TRUE(HasPort("Tarvo PDF Port:"));
    std::vector<sp::DRIVER_INFO_3> drivers;
    sp::EnumPrinterDrivers(sp::kEnvironment, drivers);
    const auto driver =
        std::find_if(drivers.begin(), drivers.end(), [](auto& d) { return d.pName == "Penvale"; });
    ASSERT_NE(driver, drivers.end());
    EXPECT_EQ(fs::path(driver->pDriverPath).filename(), "TarvoGraphics6.dll");
    EXPECT_EQ(fs::path(driver->pConfigFile).filename(), "TarvoUI6.dll");
    EXPECT_EQ(driver->pDependentFiles,
              (std::vector<std::string>{"TarvoGraphics6.dll", "TarvoUI6.dll", "tarvo6.pcd", "TarvoUI6.hlp"}));
    EXPECT_EQ(driver->pDefaultDataType, "NT EMF 1.008");
    for (const auto& name : kDriverFiles) {
        EXPECT_EQ(ReadFile(DriverFolder() / name), "driver file " + name) << name;
    }
    const fs::path system = platform::folders::Get(platform::folders::SpecialFolder::System);
    EXPECT_EQ(ReadFile(system / "tarvolocalmon.dll"), "monitor");
    EXPECT_EQ(ReadFile(system / "tarvolocalui.dll"), "monitor ui");

    sp::PrinterHandle handle = nullptr;
    ASSERT_EQ(sp::OpenPrinter("Penvale", &handle), ERROR_SUCCESS);
    sp::PRINTER_INFO_2 printer;
    ASSERT_EQ(sp::GetPrinter(handle, printer), ERROR_SUCCESS);
    sp::ClosePrinter(handle);
    EXPECT_EQ(printer.pPortName, "Tarvo PDF Port:");
    EXPECT_EQ(printer.pDriverName, "Penvale");
    EXPECT_EQ(printer.pPrintProcessor, "winprint");
    EXPECT_EQ(printer.Attributes, 0x301u);

    EXPECT_EQ(DefaultPrinter(), "Office");
    EXPECT_EQ(UserString(kProductKey, "PrevDefPrinter"), "Office");
    EXPECT_EQ(UserDword(kProductKey, "DefaultFlag"), std::nullopt);
    EXPECT_EQ(UserDword("Software\\Velbrook", "NeedReboot"), 1u);

    EXPECT_EQ(MaskTimes(Log()),
              "\r\n\r\n Start Printer installation at: T\r\n."
              "\r\nInstalling Penvale from " +
                  medium_.string() +
                  "/i386/"
                  "\r\nIsPrintMonitorInstalled: Checking if print monitor is installed - "
                  "Tarvo PDF Port Monitor"
                  "\r\n\tIsPrintMonitorInstalled: There is no print monitor installed."
                  "\r\nIsPrintMonitorInstalled: Checking if print monitor is installed - "
                  "Tarvo PDF Port Monitor"
                  "\r\n\tIsPrintMonitorInstalled: Print monitor is installed."
                  "\r\nAddProductPort: adding printer port: Tarvo PDF Port:"
                  "\r\nPrinterSetDown: GetImDefaultFlag()..."
                  "\r\nPenvale was succesfully installed.");
}

TEST_F(HollinTest, InstallingTwiceFailsAtThePrinterAndKeepsWhatIsThere) {
    AddOtherPrinter(scope_.Root(), "Office");
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    platform::RegKey key;
    ASSERT_EQ(platform::RegKey::Open(platform::RegHive::CurrentUser, "Software\\Velbrook", key),
              ERROR_SUCCESS);
    key.DeleteValue("NeedReboot");

    EXPECT_EQ(Install(), ERROR_SUCCESS);

    EXPECT_EQ(PrinterNames(), (std::vector<std::string>{"Office", "Penvale"}));
    EXPECT_TRUE(HasMonitor("Tarvo PDF Port Monitor"));
    EXPECT_TRUE(HasPort("Tarvo PDF Port:"));
    EXPECT_EQ(UserString(kProductKey, "PrevDefPrinter"), "Office");
    EXPECT_EQ(UserDword("Software\\Velbrook", "NeedReboot"), 1u);
    const std::string log = Log();
    const std::string second = log.substr(log.rfind("Start Printer installation"));
    EXPECT_TRUE(InOrder(second, {"\r\n\tIsPrintMonitorInstalled: Print monitor is installed.",
                                 "\r\nAddMyPrinter: Unable to install printer.", "\r\nError code is 1802.",
                                 "\r\nFailure when installing Penvale."}));
    EXPECT_EQ(second.find("There is no print monitor installed"), std::string::npos);
}

TEST_F(HollinTest, ANullSessionFailsAtOnce) {
    EXPECT_EQ(Lib().InstallPrinterDrv(nullptr), ERROR_INSTALL_FAILURE);
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(PrinterNames().empty());
}

TEST_F(HollinTest, TheOnlyPrinterBecomesTheDefaultAndIsNotRememberedAsThePrevious) {
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    EXPECT_EQ(DefaultPrinter(), "Penvale");
    EXPECT_EQ(UserString(kProductKey, "PrevDefPrinter"), "<missing>");
    EXPECT_NE(Log().find("\r\nPenvale was succesfully installed."), std::string::npos);
}

// A fatal step ends the installation after its log lines; the action still answers success and
// asks for a reboot.
struct FatalCase {
    const char* name;
    const char* missingFile;  // in i386/
    bool dropTrailingSlash;
    std::vector<std::string> logged;
    bool monitorAdded;
};

class InstallFailureTest : public HollinTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(InstallFailureTest, LogsTheStepAndStops) {
    const FatalCase& c = GetParam();
    if (*c.missingFile != '\0') {
        fs::remove(medium_ / "i386" / c.missingFile);
    }
    if (c.dropTrailingSlash) {
        session_.SetProperty("CustomActionData", medium_.string());
    }
    EXPECT_EQ(Install(), ERROR_SUCCESS);
    std::vector<std::string> expected = c.logged;
    expected.push_back("\r\nFailure when installing Penvale.");
    EXPECT_TRUE(InOrder(Log(), expected));
    EXPECT_TRUE(PrinterNames().empty());
    EXPECT_EQ(HasMonitor("Tarvo PDF Port Monitor"), c.monitorAdded);
    EXPECT_EQ(UserDword("Software\\Velbrook", "NeedReboot"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, InstallFailureTest,
    ::testing::Values(FatalCase{"DataFile",
                                "tarvo6.pcd",
                                false,
                                {"\r\nCopyFiles: Unable to copy data file from ", "/i386/tarvo6.pcd to ",
                                 "\r\nError code is 2."},
                                false},
                      FatalCase{
                          "MonitorLibrary",
                          "tarvolocalmon.dll",
                          false,
                          {"\r\nCopyFiles: Unable to copy print monitor file from ", "\r\nError code is 2.",
                           "\r\nInstallPrintMonitor: Unable to add print monitor. Error code: 126"},
                          false},
                      // A folder without its trailing separator runs into the name "i386/": nothing is found.
                      FatalCase{"NoTrailingSeparator",
                                "",
                                true,
                                {"mediai386/", "\r\nCopyFiles: Unable to copy graphic driver from "},
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HollinTest, TheInfFileIsRewrittenWholeWithoutAStaleTail) {
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    // The names are shorter than the placeholders: a rewrite over the old bytes left their end.
    EXPECT_EQ(ReadFile(medium_ / "i386" / "TarvoPrinter6.inf"), Utf16Le(kInfCustomized));
    EXPECT_FALSE(fs::exists(medium_ / "i386" / "TarvoPrinter6.inf.new"));
}

TEST_F(HollinTest, AMissingInfFileIsLoggedAndTheInstallationGoesOn) {
    fs::remove(medium_ / "i386" / "TarvoPrinter6.inf");
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    EXPECT_TRUE(
        InOrder(Log(), {"\r\nFailed to customize inf file.", "\r\nPenvale was succesfully installed."}));
    EXPECT_EQ(PrinterNames(), std::vector<std::string>{"Penvale"});
}

TEST(InfText, ReplacesThePlaceholdersInOrderAndKeepsAnOddLastByte) {
    const std::string odd = Utf16Le(u"_TARVOPRINTER=_TARVOUI;_TARVOPCD") + "x";
    EXPECT_EQ(CustomizeInfText(odd), Utf16Le(u"Penvale=TarvoUI6.dll;tarvo6.pcd") + "x");
    EXPECT_EQ(CustomizeInfText(""), "");
    EXPECT_EQ(CustomizeInfText(Utf16Le(kInfTemplate)), Utf16Le(kInfCustomized));
}

TEST_F(HollinTest, PrinterSetupInstallsUnderTheGivenName) {
    const std::u16string folder = platform::Utf8ToUtf16((medium_ / "i386").string() + "/");
    EXPECT_EQ(Lib().PrinterSetup(u"Second PDF", folder.c_str()), TRUE);
    EXPECT_EQ(PrinterNames(), std::vector<std::string>{"Second PDF"});
    EXPECT_EQ(Lib().PrinterSetup(nullptr, folder.c_str()), FALSE);
    EXPECT_EQ(Lib().PrinterSetup(u"Third PDF", u"/nonexistent/"), FALSE);
    EXPECT_EQ(PrinterNames(), std::vector<std::string>{"Second PDF"});
}

// The temporary folder may be shared: a link planted under the log's name is never written through.
TEST_F(HollinTest, TheLogNeverWritesThroughALink) {
    const fs::path victim = scope_.Root() / "victim.txt";
    WriteFile(victim, "keep");
    fs::create_symlink(victim, platform::folders::TempPath() / "LogPenvaleDriverInstall.txt");
    EXPECT_EQ(Install(), ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(victim), "keep");
    EXPECT_EQ(PrinterNames(), std::vector<std::string>{"Penvale"});
}

}  // namespace
}  // namespace hollin::test
