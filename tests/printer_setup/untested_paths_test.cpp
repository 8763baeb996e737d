// Paths of the printer set-up that no test reached: the monitor name's case, the new default
// printer, and driver files that another driver shares.
#include "printer_setup/hollin_internal.h"
#include "tests/printer_setup/hollin_test_support.h"

namespace hollin::test {
namespace {

// The product checks for its monitor with the exact name, while the spooler compares names
// without case: a monitor of the same name in other case makes the installation fail at the
// monitor, and the failure is logged.
TEST_F(HollinTest, AMonitorOfTheSameNameInOtherCaseFailsTheMonitorStep) {
    fs::create_directories(platform::folders::Get(platform::folders::SpecialFolder::System));
    WriteFile(platform::folders::Get(platform::folders::SpecialFolder::System) / kMonitorDll, "monitor");
    ASSERT_EQ(sp::AddMonitor({"tarvo pdf port monitor", sp::kEnvironment, kMonitorDll}), ERROR_SUCCESS);
    EXPECT_EQ(Install(), ERROR_SUCCESS) << "the custom action answers success whatever happened";
    EXPECT_TRUE(InOrder(Log(), {"\r\n\tIsPrintMonitorInstalled: There is no print monitor installed.",
                                "\r\nInstallPrintMonitor: Unable to add print monitor. Error code: 3006",
                                "\r\nFailure when installing Penvale."}));
    EXPECT_FALSE(HasMonitor(kMonitorName));
}

// With no previous default to give back, the new default is the first printer that is not the
// product's own, even when the product's printer comes first.
TEST_F(HollinTest, TheNewDefaultSkipsTheProductsOwnPrinter) {
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    AddOtherPrinter(scope_.Root(), "Zeta office");
    ASSERT_EQ(PrinterNames().front(), "Penvale") << "the product's printer comes first";
    ASSERT_EQ(sp::SetDefaultPrinter("Penvale"), ERROR_SUCCESS);
    EXPECT_EQ(Remove(), ERROR_SUCCESS);
    EXPECT_EQ(DefaultPrinter(), "Zeta office");
    EXPECT_TRUE(InOrder(Log(), {"\r\nGetFirstPrinterName(): Zeta office: returns as first printer"}));
}

// Deleting the driver with all its files keeps the files another driver still uses.
TEST_F(HollinTest, DriverFilesSharedWithAnotherDriverStay) {
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    const fs::path folder = scope_.Root() / "other";
    for (const char* file : {"other.dll", "otherui.dll"})
        WriteFile(folder / file, file);
    WriteFile(folder / "tarvo6.pcd", "shared data");
    sp::DRIVER_INFO_3 other;
    other.pName = "Other";
    other.pEnvironment = sp::kEnvironment;
    other.pDriverPath = (folder / "other.dll").string();
    other.pDataFile = (folder / "tarvo6.pcd").string();
    other.pConfigFile = (folder / "otherui.dll").string();
    ASSERT_EQ(sp::AddPrinterDriverEx(other, sp::APD_COPY_NEW_FILES), ERROR_SUCCESS);

    EXPECT_EQ(Remove(), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(DriverFolder() / "tarvo6.pcd"));
    EXPECT_FALSE(fs::exists(DriverFolder() / "TarvoGraphics6.dll"));
}

// A queue that cannot be purged is logged and the spooler restarted before the printer goes.
TEST_F(HollinTest, AFailedPurgeRestartsTheSpooler) {
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    sp::Tests_FailPurges(ERROR_ACCESS_DENIED);
    PrinterSetDown("Penvale");
    sp::Tests_FailPurges(ERROR_SUCCESS);
    EXPECT_TRUE(InOrder(Log(), {"\r\nPrinterSetDown: Penvale: DeletePrinterJobs()...",
                                "\r\nDeletePrinterJobs: Unable to delete jobs. Reason: 5",
                                "\r\nPrinterSetDown: RestartSpooler()...",
                                "\r\nPrinterSetDown: Penvale: Deleting printer..."}));
    EXPECT_TRUE(PrinterNames().empty()) << "the printer still goes";
}

}  // namespace
}  // namespace hollin::test
