/*
 * Takes the printer down from different starting states and checks what is left in the spooler,
 * the registry and the log. Most tests install first, then change one thing, such as the default
 * printer or a shared port, and call Remove. Remove answers ERROR_SUCCESS in all of these tests,
 * even when a step fails, so failures show only in the log and in what stays behind. The log holds
 * earlier runs too, which is why some tests cut out the last removal before searching it.
 */
#include "tests/printer_setup/hollin_test_support.h"

namespace hollin::test {
namespace {

bool HasDriver(const std::string& name) {
    std::vector<sp::DRIVER_INFO_3> drivers;
    sp::EnumPrinterDrivers(sp::kEnvironment, drivers);
    return std::any_of(drivers.begin(), drivers.end(), [&](const auto& d) { return d.pName == name; });
}

TEST_F(HollinTest, RemovesEveryPartAndGivesTheDefaultBack) {
    AddOtherPrinter(scope_.Root(), "Office");
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    // Installing leaves Office as the default, and the removal gives a default back only when the
    // product's printer holds it, so this has to be set by hand.
    ASSERT_EQ(sp::SetDefaultPrinter("Penvale"), ERROR_SUCCESS);

    EXPECT_EQ(Remove(), ERROR_SUCCESS);

    EXPECT_EQ(PrinterNames(), std::vector<std::string>{"Office"});
    EXPECT_FALSE(HasDriver("Penvale"));
    // Finding the other driver also shows that the enumeration returned something, so the missing
    // Penvale driver is not just an empty list.
    EXPECT_TRUE(HasDriver("Generic"));
    for (const auto& name : kDriverFiles) {
        EXPECT_FALSE(fs::exists(DriverFolder() / name)) << name;
    }
    EXPECT_FALSE(HasPort("Tarvo PDF Port:"));
    EXPECT_FALSE(HasMonitor("Tarvo PDF Port Monitor"));
    EXPECT_EQ(DefaultPrinter(), "Office");
    EXPECT_EQ(UserDword(kProductKey, "DefaultFlag"), 1u);

    // The log tells each step a support call asks about, in order, and no failure.
    const std::string log = Log();
    // Searches from the end, so the text starts at the latest removal. Without that line in the
    // log, rfind gives npos and substr throws, which fails the test.
    const std::string removal = log.substr(log.rfind("Start Printer Uninstallation"));
    EXPECT_TRUE(
        InOrder(removal, {"Spooler: the emulated spooler", "Office: IsPrinterValid()", "DefaultFlag 1.",
                          "Penvale: Deleting printer jobs", "Penvale: Deleting printer...",
                          "Deleting printerdrivers", "Removing print processor",
                          "Print monitor is installed.", "trying to remove printer port: Tarvo PDF Port:",
                          "trying to remove print monitor: Tarvo PDF Port Monitor"}))
        << removal;
    // The order check ignores lines between the listed ones, so a logged failure needs this
    // separate search.
    EXPECT_EQ(removal.find("Unable"), std::string::npos) << removal;
}

// An installation still recorded as the printer's owner when the printer is gone (a removal
// that was interrupted): the removal restarts the spooler, reports what it cannot find and goes on.
TEST_F(HollinTest, RemovingTwiceRestartsTheSpoolerAndSkipsTheMonitor) {
    AddOtherPrinter(scope_.Root(), "Office");
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    // The owner list has to be read before the first removal and is written back after it, so that
    // the second removal still takes the printer steps.
    std::vector<std::string> owners;
    {
        platform::RegKey key;
        ASSERT_EQ(platform::RegKey::Open(platform::RegHive::LocalMachine, kProductKey, key), ERROR_SUCCESS);
        ASSERT_EQ(key.GetMultiString("PrinterOwners", owners), ERROR_SUCCESS);
    }
    ASSERT_EQ(Remove(), ERROR_SUCCESS);
    {
        platform::RegKey key;
        // Create works whether or not the first removal left the product key in place; Open would
        // need it to be there.
        ASSERT_EQ(platform::RegKey::Create(platform::RegHive::LocalMachine, kProductKey, key), ERROR_SUCCESS);
        ASSERT_EQ(key.SetMultiString("PrinterOwners", owners), ERROR_SUCCESS);
    }

    EXPECT_EQ(Remove(), ERROR_SUCCESS);

    const std::string log = Log();
    const std::string second = log.substr(log.rfind("Start Printer Uninstallation"));
    // The printer fails to open with 1801 (invalid printer name), and again after the spooler
    // restart. The removal still goes on: deleting without an open printer gives 6 (invalid
    // handle), and the driver is unknown, 1797.
    EXPECT_TRUE(InOrder(
        second,
        {"\r\nPrinterSetDown: SetImDefaultFlag()...DefaultFlag 0. ",
         "\r\n Unable to open printer: Penvale. Reason: 1801. Try to restart spooler",
         "\r\nPrinterSetDown: RestartSpooler()...", "\r\n Unable to open printer: Penvale. Reason: 1801.",
         "\r\nPrinterSetDown: Penvale: Deleting printer...", "\r\nPrinterSetDown: RestartSpooler()...",
         "\r\nPrinterSetDown: Unable to delete printer. Reason: 6",
         "\r\nPrinterSetDown: Unable to delete printer driver. Reason: 1797",
         "\r\n\tIsPrintMonitorInstalled: There is no print monitor installed."}));
    // The port is removed together with the monitor, so when the monitor is not found neither
    // attempt is logged.
    EXPECT_EQ(second.find("trying to remove"), std::string::npos);
    EXPECT_EQ(second.find("Unable to delete print processor"), std::string::npos);
    EXPECT_EQ(PrinterNames(), std::vector<std::string>{"Office"});
    EXPECT_EQ(DefaultPrinter(), "Office");
    // Office was the default during both removals, so neither wrote the flag; the 0 in the log is
    // not stored.
    EXPECT_FALSE(UserDword(kProductKey, "DefaultFlag").has_value());
}

TEST_F(HollinTest, APreviousDefaultThatIsGoneGivesWayToTheFirstOtherPrinter) {
    AddOtherPrinter(scope_.Root(), "Office");
    AddOtherPrinter(scope_.Root(), "Backup");
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    // Checks the starting point: the installation recorded Office, the printer deleted below. The
    // removal must therefore reject the recorded name and fall back to Backup.
    ASSERT_EQ(UserString(kProductKey, "PrevDefPrinter"), "Office");
    sp::PrinterHandle handle = nullptr;
    sp::PRINTER_DEFAULTS all;
    // Deleting a printer needs a handle opened with administrative access, which the default
    // access does not ask for.
    all.DesiredAccess = sp::PRINTER_ALL_ACCESS;
    ASSERT_EQ(sp::OpenPrinter("Office", &handle, &all), ERROR_SUCCESS);
    ASSERT_EQ(sp::DeletePrinter(handle), ERROR_SUCCESS);
    // Deleting the printer does not close its handle.
    sp::ClosePrinter(handle);
    ASSERT_EQ(sp::SetDefaultPrinter("Penvale"), ERROR_SUCCESS);

    EXPECT_EQ(Remove(), ERROR_SUCCESS);

    EXPECT_EQ(DefaultPrinter(), "Backup");
    EXPECT_EQ(UserDword(kProductKey, "DefaultFlag"), 1u);
    EXPECT_TRUE(InOrder(Log(), {"\r\nIsPrinterValid(): Office: Is not valid printer",
                                "\r\nGetFirstPrinterName(): Backup: returns as first printer"}));
}

TEST_F(HollinTest, AnotherDefaultPrinterIsLeftAlone) {
    AddOtherPrinter(scope_.Root(), "Office");
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    EXPECT_EQ(Remove(), ERROR_SUCCESS);
    EXPECT_EQ(DefaultPrinter(), "Office");
    EXPECT_FALSE(UserDword(kProductKey, "DefaultFlag").has_value());
    // The recorded previous default is not even looked up when the product's printer is not the
    // default.
    EXPECT_EQ(Log().find("GetPrevDefPrinterFromReg"), std::string::npos);
}

TEST_F(HollinTest, WithoutAnyDefaultPrinterTheFlagIsNotWritten) {
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    // The user has no default printer at all.
    {
        platform::RegKey key;
        ASSERT_EQ(platform::RegKey::Open(platform::RegHive::CurrentUser,
                                         "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.DeleteValue("Device"), ERROR_SUCCESS);
    }
    // Confirms that deleting the Device value really leaves no default, since the rest of the test
    // depends on it.
    ASSERT_EQ(DefaultPrinter(), "");
    EXPECT_EQ(Remove(), ERROR_SUCCESS);
    // The value must be absent, which is not the same as a stored 0.
    EXPECT_EQ(UserDword(kProductKey, "DefaultFlag"), std::nullopt);
    EXPECT_NE(Log().find("\r\nResetDefPrinter(): GetDefaultPrinter() returns zero buffer size"),
              std::string::npos);
}

// A removal by an installation that never had the printer takes no printer step and writes
// nothing: no set-up log, nothing in either registry. Pins the removal that started the emulated
// spooler and logged failures to delete a printer that was never there.
TEST_F(HollinTest, ARemovalWithoutThePrinterWritesNothing) {
    EXPECT_EQ(Remove(), ERROR_SUCCESS);
    EXPECT_FALSE(fs::exists(platform::folders::TempPath() / "LogPenvaleDriverInstall.txt"));
    // The emulated spooler keeps its state (monitors, ports, the seed mark) under SYSTEM.
    platform::RegKey key;
    // Uses Open because Create would make the very key whose absence is being checked.
    EXPECT_NE(platform::RegKey::Open(platform::RegHive::LocalMachine, "SYSTEM", key),
              static_cast<DWORD>(ERROR_SUCCESS));
}

// Regression: a port that the monitor refuses to delete was reported as deleted.
TEST_F(HollinTest, APortThatCannotBeDeletedIsReported) {
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    // The second printer sits on the product's own port, which keeps the port busy (170) and so
    // the monitor in use (3008).
    AddOtherPrinter(scope_.Root(), "Shared port", "Tarvo PDF Port:");

    EXPECT_EQ(Remove(), ERROR_SUCCESS);

    EXPECT_TRUE(InOrder(Log(), {"\r\n\tRemovePrintMonitor: Unable to delete port. Error code: 170",
                                "\r\n\tRemovePrintMonitor: Unable to remove print monitor. Error code: 3008",
                                "\r\nPrinterSetDown:  Unable to delete print processor ..."}));
    EXPECT_EQ(PrinterNames(), std::vector<std::string>{"Shared port"});
    EXPECT_TRUE(HasPort("Tarvo PDF Port:"));
}

}  // namespace
}  // namespace hollin::test
