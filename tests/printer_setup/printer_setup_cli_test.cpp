/*
 * Runs the built command line driver as a separate process and checks its exit codes, with 0 for
 * an installed printer, 1 for an installation that fails and 2 for a wrong argument count.
 */
#include "platform/process/process.h"
#include "tests/printer_setup/hollin_test_support.h"

namespace hollin::test {
namespace {

DWORD RunCli(const std::vector<std::string>& args) {
    DWORD code = 0;
    // A non-fatal check, because a fatal one needs a void function; after a timeout the test goes
    // on with whatever code holds.
    EXPECT_EQ(platform::RunAndWait((Library::BinDir() / "printer_setup_cli").string(), args, 60000, code,
                                   {.workingDir = {}, .setEnv = {}, .quiet = true}),
              platform::WAIT_OBJECT_0);
    return code;
}

TEST_F(HollinTest, TheCommandLineDriverInstallsThroughPrinterSetup) {
    const std::string folder = (medium_ / "i386").string() + "/";
    EXPECT_EQ(RunCli({"Penvale Office", folder}), 0u);
    EXPECT_EQ(PrinterNames(), std::vector<std::string>{"Penvale Office"});
    EXPECT_TRUE(HasMonitor("Tarvo PDF Port Monitor"));
    EXPECT_TRUE(InOrder(
        Log(), {"\r\nIsPrintMonitorInstalled: Checking", "\r\nPrinterSetDown: GetImDefaultFlag()..."}));

    // Repeats the first call unchanged, so it relies on the printer made there.
    EXPECT_EQ(RunCli({"Penvale Office", folder}), 1u) << "the printer is there already";
    EXPECT_EQ(RunCli({"Other", (scope_.Root() / "nowhere").string() + "/"}), 1u);
    EXPECT_EQ(RunCli({"only one argument"}), 2u);
}

}  // namespace
}  // namespace hollin::test
