/*
 * Runs the installation against the emulated spooler and checks the printer, port, monitor,
 * registry values and log lines it leaves. Most tests shape the medium or the machine first, call
 * Install, and then read the state back through the fixture's helpers. Others call
 * CustomizeInfText, CustomizeInfFile or WriteSetupLog directly, to test the rewriting of the INF
 * and the writing of the log on their own. The log and the printer list matter as much as the
 * result code, because a step that fails inside the installation still ends in ERROR_SUCCESS.
 */
#include "printer_setup/hollin_internal.h"
#include "platform/base/utf16.h"
#include "tests/printer_setup/hollin_test_support.h"
#include "tests/support/wait_until.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace hollin::test {
namespace {

TEST_F(HollinTest, InstallsMonitorPortDriverAndPrinterAndRemembersTheDefault) {
    // Added first so that there is a default printer for the installation to keep and to record in
    // PrevDefPrinter.
    AddOtherPrinter(scope_.Root(), "Office");
    ASSERT_EQ(DefaultPrinter(), "Office");
    {
        platform::RegKey key;
        ASSERT_EQ(platform::RegKey::Create(platform::RegHive::CurrentUser, kProductKey, key), ERROR_SUCCESS);
        // Planted so that the nullopt expected after the installation proves the value was
        // deleted, not just never written.
        key.SetDword("DefaultFlag", 1);
    }

    EXPECT_EQ(Install(), ERROR_SUCCESS);

    EXPECT_TRUE(HasMonitor("Tarvo PDF Port Monitor"));
    EXPECT_TRUE(HasPort("Tarvo PDF Port:"));
    std::vector<sp::DRIVER_INFO_3> drivers;
    sp::EnumPrinterDrivers(sp::kEnvironment, drivers);
    const auto driver =
        std::find_if(drivers.begin(), drivers.end(), [](auto& d) { return d.pName == "Penvale"; });
    // Must be an ASSERT: the lines after it dereference the iterator, which is undefined for
    // end().
    ASSERT_NE(driver, drivers.end());
    EXPECT_EQ(fs::path(driver->pDriverPath).filename(), "TarvoGraphics6.dll");
    EXPECT_EQ(fs::path(driver->pConfigFile).filename(), "TarvoUI6.dll");
    // The comparison includes the order, which is not that of kDriverFiles: here the UI library
    // comes before the data file.
    EXPECT_EQ(driver->pDependentFiles,
              (std::vector<std::string>{"TarvoGraphics6.dll", "TarvoUI6.dll", "tarvo6.pcd", "TarvoUI6.hlp"}));
    EXPECT_EQ(driver->pDefaultDataType, "NT EMF 1.008");
    for (const auto& name : kDriverFiles) {
        EXPECT_EQ(ReadFile(DriverFolder() / name), "driver file " + name) << name;
    }
    const fs::path system = platform::folders::Get(platform::folders::SpecialFolder::System);
    // The two monitor libraries go to the system folder, not to the driver folder checked above.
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

    // The log is compared whole, so an added, lost or reordered line fails the test. The monitor
    // check appears twice, once before the monitor is added and once after. In the last line
    // nothing stands before the first semicolon because the fixture's session sets no ProductCode,
    // and the scope reads all-users although CustomActionData has no "(0)" or "(1)" in front.
    EXPECT_EQ(MaskTimes(Log()),
              "\r\n\r\n Start Printer installation at: T\r\n."
              "\r\nInstalling Penvale from " +
                  medium_.string() +
                  "/i386/"
                  "\r\nSpooler: the emulated spooler (no CUPS server answers)."
                  "\r\nIsPrintMonitorInstalled: Checking if print monitor is installed - "
                  "Tarvo PDF Port Monitor"
                  "\r\n\tIsPrintMonitorInstalled: There is no print monitor installed."
                  "\r\nIsPrintMonitorInstalled: Checking if print monitor is installed - "
                  "Tarvo PDF Port Monitor"
                  "\r\n\tIsPrintMonitorInstalled: Print monitor is installed."
                  "\r\nAddProductPort: adding printer port: Tarvo PDF Port:"
                  "\r\nPrinterSetDown: GetImDefaultFlag()..."
                  "\r\nPenvale was succesfully installed."
                  "\r\nClaimPrinter: ;all-users;" +
                  std::to_string(getuid()) + " is recorded as an owner of the printer (1 in all).");
}

TEST_F(HollinTest, InstallingTwiceKeepsThePrinterThatIsThere) {
    AddOtherPrinter(scope_.Root(), "Office");
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    platform::RegKey key;
    ASSERT_EQ(platform::RegKey::Open(platform::RegHive::CurrentUser, "Software\\Velbrook", key),
              ERROR_SUCCESS);
    // Removes what the first installation set, so the value found at the end must come from the
    // second.
    key.DeleteValue("NeedReboot");

    EXPECT_EQ(Install(), ERROR_SUCCESS);

    EXPECT_EQ(PrinterNames(), (std::vector<std::string>{"Office", "Penvale"}));
    EXPECT_TRUE(HasMonitor("Tarvo PDF Port Monitor"));
    EXPECT_TRUE(HasPort("Tarvo PDF Port:"));
    EXPECT_EQ(UserString(kProductKey, "PrevDefPrinter"), "Office");
    EXPECT_EQ(UserDword("Software\\Velbrook", "NeedReboot"), 1u);
    const std::string log = Log();
    // Searching from the end finds the last start line, so the checks below see only the second
    // run and cannot be met by messages of the first.
    const std::string second = log.substr(log.rfind("Start Printer installation"));
    // The printer there already is said to be there, not a failure. Pins "Unable to install printer
    // ... Failure when installing Penvale" for an installation that went well.
    EXPECT_TRUE(InOrder(second, {"\r\nPenvale is installed already: it is kept as it is and used."}));
    EXPECT_EQ(second.find("Failure when installing"), std::string::npos) << second;
    EXPECT_EQ(second.find("Unable to install printer"), std::string::npos) << second;
}

TEST_F(HollinTest, ANullSessionFailsAtOnce) {
    // Calls the export directly because the fixture's Install passes its own session. The empty
    // log shows that the call returns before it writes even the start line.
    EXPECT_EQ(Lib().InstallPrinterDrv(nullptr), ERROR_INSTALL_FAILURE);
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(PrinterNames().empty());
}

TEST_F(HollinTest, TheOnlyPrinterBecomesTheDefaultAndIsNotRememberedAsThePrevious) {
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    EXPECT_EQ(DefaultPrinter(), "Penvale");
    // With no other printer there is no earlier default to go back to, so nothing is recorded.
    EXPECT_EQ(UserString(kProductKey, "PrevDefPrinter"), "<missing>");
    EXPECT_NE(Log().find("\r\nPenvale was succesfully installed."), std::string::npos);
}

// A fatal step ends the installation after its log lines; the action still answers success and
// asks for a reboot.
struct FatalCase {
    // Becomes the end of the test's name, so it must be unique and hold only characters GoogleTest
    // accepts there, such as letters and digits.
    const char* name;
    const char* missingFile;  // in i386/
    bool dropTrailingSlash;
    // Fragments to be found in this order, not whole lines, since the paths between them change
    // with the scope. The test itself adds the closing failure line.
    std::vector<std::string> logged;
    bool monitorAdded;
};

class InstallFailureTest : public HollinTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(InstallFailureTest, LogsTheStepAndStops) {
    const FatalCase& c = GetParam();
    // An empty name means that the medium stays complete. Without this check the path would name
    // the i386 folder itself.
    if (*c.missingFile != '\0') {
        fs::remove(medium_ / "i386" / c.missingFile);
    }
    if (c.dropTrailingSlash) {
        session_.SetProperty("CustomActionData", medium_.string());
    }
    // The same answer as after a good run; the log and the empty printer list are what show the
    // failure.
    EXPECT_EQ(Install(), ERROR_SUCCESS);
    std::vector<std::string> expected = c.logged;
    expected.push_back("\r\nFailure when installing Penvale.");
    EXPECT_TRUE(InOrder(Log(), expected));
    EXPECT_TRUE(PrinterNames().empty());
    EXPECT_EQ(HasMonitor("Tarvo PDF Port Monitor"), c.monitorAdded);
    EXPECT_EQ(UserDword("Software\\Velbrook", "NeedReboot"), 1u);
}

// The two file cases stop at different points. Without tarvo6.pcd the copying of the driver files
// ends the run; a missing tarvolocalmon.dll is logged first, and the run ends when the monitor
// cannot be added.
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

// Pins a rewrite over the old bytes: the printer's name is shorter than its placeholder, so such
// a rewrite left the end of the old text behind.
TEST_F(HollinTest, TheInfFileIsRewrittenWholeWithoutAStaleTail) {
    const fs::path inf = medium_ / "i386" / "TarvoPrinter6.inf";
    // Each placeholder has 13 characters and "Penvale" has 7, so two replacements save 12
    // characters, or 24 bytes: the file goes from 92 bytes to 68.
    const std::u16string shrinking = u"\xFEFF[Strings]\r\nA=_TARVOPRINTER\r\nB=_TARVOPRINTER\r\n";
    WriteFile(inf, Utf16Le(shrinking));
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    const std::string written = ReadFile(inf);
    EXPECT_LT(written.size(), Utf16Le(shrinking).size());
    EXPECT_EQ(written, Utf16Le(u"\xFEFF[Strings]\r\nA=Penvale\r\nB=Penvale\r\n"));
    // The folder must hold 4 driver files, 2 monitor libraries and the INF, 7 entries in all; a
    // leftover temporary file would make it 8.
    EXPECT_EQ(std::distance(fs::directory_iterator(inf.parent_path()), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(kDriverFiles.size() + 3))
        << "no temporary file is left beside it";
}

// Pins the fixed temporary name "<file>.new" written through a stream: a link planted under it
// was written through. The INF itself is rewritten only when it is our own regular file.
TEST_F(HollinTest, TheInfRewriteWritesThroughNoPlantedLinkAndNoFileOfAnotherUser) {
    const fs::path inf = medium_ / "i386" / "TarvoPrinter6.inf";
    const fs::path victim = scope_.Root() / "victim.txt";
    WriteFile(victim, "keep");
    fs::create_symlink(victim, inf.string() + ".new");
    CustomizeInfFile(inf.parent_path());
    EXPECT_EQ(ReadFile(victim), "keep");
    // The link must not stop the work either: the INF is still rewritten in full.
    EXPECT_EQ(ReadFile(inf), Utf16Le(kInfCustomized));

    // Each entry first removes what the one before left at the INF's path. For a link, fs::remove
    // deletes the link and not the file it points to, so the victim lasts through all the cases.
    const struct {
        const char* label;
        std::function<void()> plant;
    } planted[] = {
        {"a link to another file",
         [&] {
             fs::remove(inf);
             fs::create_symlink(victim, inf);
         }},
        {"a file of another user",
         [&] {
             fs::remove(inf);
             WriteFile(inf, "keep");
             (void)!chown(inf.c_str(), 65534, 65534);
         }},
        {"a FIFO",
         [&] {
             fs::remove(inf);
             // Opening a FIFO in the ordinary way waits until the other end is opened, and nobody
             // opens it here, so a plain open would hang the test.
             mkfifo(inf.c_str(), 0600);
         }},
    };
    for (const auto& c : planted) {
        SCOPED_TRACE(c.label);
        c.plant();
        // The log is appended to, so it is cleared for the exact comparison below to see this
        // case's line alone. Removing a file that is not there is no error.
        fs::remove(platform::folders::TempPath() / "LogPenvaleDriverInstall.txt");
        CustomizeInfFile(inf.parent_path());
        EXPECT_EQ(ReadFile(victim), "keep");
        EXPECT_EQ(Log(), "\r\nFailed to customize inf file.");
    }
}

// The set-up log in the temporary folder: a FIFO planted under its name never blocks the
// installation, and a file of another user is never appended to.
TEST_F(HollinTest, TheLogSkipsAFifoAndAFileOfAnotherUser) {
    const fs::path log = platform::folders::TempPath() / "LogPenvaleDriverInstall.txt";
    ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
    // The write runs in a child process, so an open that blocks holds up the child and not the
    // whole test run.
    const pid_t child = fork();
    if (child == 0) {
        WriteSetupLog("\nInto the FIFO.");
        // Leaves without exit handlers or a flush of stdio buffers copied from the parent, so the
        // child repeats none of the test program's output.
        _exit(0);
    }
    // Does not decode as a normal exit, so the check below fails if waitpid returns an error and
    // never fills it in.
    int status = -1;
    // With WNOHANG waitpid gives 0 while the child still runs; another result ends the wait, and
    // on success the child is already reaped.
    if (!penvale::test::WaitUntil([&] { return waitpid(child, &status, WNOHANG) != 0; })) {
        kill(child, SIGKILL);
        // Collects the killed child, so that no zombie process stays behind.
        waitpid(child, &status, 0);
        FAIL() << "the installation waited on the FIFO";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    fs::remove(log);
    WriteFile(log, "theirs");
    // Giving a file away needs root privileges on Linux, and root may write to it whoever owns it.
    // The unchanged text below therefore shows that the owner is compared, not that the system
    // refused the write.
    ASSERT_EQ(chown(log.c_str(), 65534, 65534), 0);
    WriteSetupLog("\nInto their file.");
    EXPECT_EQ(ReadFile(log), "theirs");
}

TEST_F(HollinTest, AMissingInfFileIsLoggedAndTheInstallationGoesOn) {
    fs::remove(medium_ / "i386" / "TarvoPrinter6.inf");
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    // Unlike a missing driver file, this one does not end the run, and the order of the lines
    // shows that the INF is handled before the printer is added.
    EXPECT_TRUE(
        InOrder(Log(), {"\r\nFailed to customize inf file.", "\r\nPenvale was succesfully installed."}));
    EXPECT_EQ(PrinterNames(), std::vector<std::string>{"Penvale"});
}

TEST(InfText, ReplacesThePlaceholdersInOrderAndKeepsAnOddLastByte) {
    // The text has 32 UTF-16 units, or 64 bytes, and the "x" makes 65. The last byte is half a
    // unit, so it can only be carried over as it is.
    const std::string odd = Utf16Le(u"_TARVOPRINTER=_TARVOUI;_TARVOPCD") + "x";
    EXPECT_EQ(CustomizeInfText(odd), Utf16Le(u"Penvale=TarvoUI6.dll;tarvo6.pcd") + "x");
    EXPECT_EQ(CustomizeInfText(""), "");
    EXPECT_EQ(CustomizeInfText(Utf16Le(kInfTemplate)), Utf16Le(kInfCustomized));
}

TEST_F(HollinTest, PrinterSetupInstallsUnderTheGivenName) {
    // This export takes the folder with the driver files itself, while the session's property
    // names the folder above it. The trailing slash is part of the text here too.
    const std::u16string folder = platform::Utf8ToUtf16((medium_ / "i386").string() + "/");
    EXPECT_EQ(Lib().PrinterSetup(u"Second PDF", folder.c_str()), TRUE);
    EXPECT_EQ(PrinterNames(), std::vector<std::string>{"Second PDF"});
    EXPECT_EQ(Lib().PrinterSetup(nullptr, folder.c_str()), FALSE);
    EXPECT_EQ(Lib().PrinterSetup(u"Third PDF", u"/nonexistent/"), FALSE);
    // The list is the same as before the two refused calls, so neither left a printer behind.
    EXPECT_EQ(PrinterNames(), std::vector<std::string>{"Second PDF"});
}

// The temporary folder may be shared: a link planted under the log's name is never written through.
TEST_F(HollinTest, TheLogNeverWritesThroughALink) {
    const fs::path victim = scope_.Root() / "victim.txt";
    WriteFile(victim, "keep");
    fs::create_symlink(victim, platform::folders::TempPath() / "LogPenvaleDriverInstall.txt");
    // The installation must succeed even when its log cannot be written; the printer list below
    // confirms that the work was done.
    EXPECT_EQ(Install(), ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(victim), "keep");
    EXPECT_EQ(PrinterNames(), std::vector<std::string>{"Penvale"});
}

}  // namespace
}  // namespace hollin::test
