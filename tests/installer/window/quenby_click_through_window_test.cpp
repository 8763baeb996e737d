// The set-up program itself, driven as a user drives it: `quenby` started in a fresh machine scope
// of its own installs Penvale through its wizard with real keys only (the typical installation),
// the installed tree is the package's, and the installed program starts; a cancel while the
// previous version is removed ends cleanly with nothing left registered. Under a window manager
// only (run_in_xvfb.sh --wm): without one the tests skip.
#include "installer/setup/msi_runs.h"
#include "installer/core/options.h"
#include "tests/installer/window/installer_test_support.h"
#include "tests/installer/window/program_run.h"
#include "tests/support/wait_until.h"
#include "platform/storage/folders.h"
#include "platform/storage/folders.h"
#include "platform/msi/msi.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "platform/spooler/spooler.h"
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr char kProduct[] = "{6F274144-D431-4E67-BC32-360F1648E999}";
constexpr char kProgramComponent[] = "{4DB8051F-5D9E-4C06-8A46-4BD56312DFC6}";

using quenby::test::BuildFolder;
using quenby::test::ClickFromBottomRight;
using quenby::test::FindFile;
using quenby::test::PointAt;
using quenby::test::Xdotool;

class QuenbyClickThroughTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        if (!quenby::test::WindowManagerRuns())
            GTEST_SKIP() << "needs a window manager (run_in_xvfb.sh --wm)";
        // Nothing tells the program what the machine has: it asks the system. The desktops exist
        // as in a desktop session.
        for (auto folder :
             {platform::folders::SpecialFolder::Desktop, platform::folders::SpecialFolder::CommonDesktop})
            fs::create_directories(platform::folders::Get(folder));
    }

    // Starts the set-up program at `program`; on the welcome page the user accepts the licence
    // (four Tabs lead to its check box) and presses Install (two more Tabs).
    void StartAndInstall(const fs::path& program) {
        platform::Process::Options env;
        env.setEnv = {{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}};
        ASSERT_EQ(quenby_.Start(program.string(), {}, env), ERROR_SUCCESS);
        ASSERT_TRUE(PointAt("^Penvale - Product Installation$")) << "the wizard did not appear";
        // From the selected installation type: View, the licence box (checked), Cancel, Install.
        ASSERT_TRUE(Xdotool({"key", "Tab", "Tab", "space", "Tab", "Tab", "Return"}));
        ASSERT_TRUE(PointAt("^Penvale - Progress Indicator$")) << "Install did not start the installation";
    }

    void TearDown() override {
        if (quenby_.Running())
            quenby_.Kill();
    }

    // Clicks the wizard's bottom-right button (Cancel on the installation page, Close on the
    // finish pages): nothing has the keyboard focus on those pages.
    static bool ClickBottomRight(const std::string& titlePattern) {
        return ClickFromBottomRight(titlePattern, 70, 27);
    }

    // Copies the program into a folder of its own beside a package runner that waits for the
    // file go_ before it works and writes its process id to started_ when it starts waiting;
    // returns the copy.
    // (It gives up waiting after five minutes, so a failed test leaves nothing running.)
    // (The program's question for the runner's version, "/?", is answered at once.)
    fs::path HeldSetup() {
        const fs::path folder = scope_.Root() / "setup";
        fs::create_directories(folder);
        fs::copy_file(BuildFolder() / "quenby", folder / "quenby");
        started_ = scope_.Root() / "started";
        go_ = scope_.Root() / "go";
        const std::string runner = (BuildFolder() / "msiexec").string();
        penvale::test::WriteFile(folder / "msiexec",
                                 "#!/bin/sh\n[ \"$1\" = '/?' ] && exec '" + runner + "' \"$@\"\necho $$ > '" +
                                     started_.string() + "'\nn=0\n" + "while [ ! -e '" + go_.string() +
                                     "' ] && [ $n -lt 6000 ]; do\n" +
                                     "    sleep 0.05; n=$((n + 1))\ndone\nexec '" + runner + "' \"$@\"\n");
        fs::permissions(folder / "msiexec", fs::perms::owner_all);
        return folder / "quenby";
    }

    bool WaitForStarted() {
        return penvale::test::WaitUntil([&] { return fs::exists(started_); },
                                        [&] { return !quenby_.Running(); }, std::chrono::minutes(3));
    }

    // Sends SIGTERM and waits until the set-up log (its path into `log`) says the signal was taken.
    void SignalAndWaitForItsLogLine(fs::path& log) {
        ASSERT_EQ(kill(quenby_.Pid(), SIGTERM), 0);
        ASSERT_TRUE(penvale::test::WaitFor(
            [&] {
                log = FindFile(scope_.Root(), "Penvale_Log.txt");
                return !log.empty() && penvale::test::ReadFile(log).find("A close signal ends the wizard") !=
                                           std::string::npos;
            },
            60000))
            << "the signal was not logged";
    }

    DWORD EndCode() {
        EXPECT_EQ(quenby_.Wait(120000), platform::WAIT_OBJECT_0);
        DWORD code = 99;
        EXPECT_TRUE(quenby_.ExitCode(code));
        return code;
    }

    platform::Process quenby_;
    fs::path started_;
    fs::path go_;
};

// Pins the installation that fetched Windows programs on a fresh machine, the finish page that took
// no keys, and the installed program that could not be started (mode 0644).
TEST_F(QuenbyClickThroughTest, TheTypicalInstallationInstallsPenvale) {
    ASSERT_NO_FATAL_FAILURE(StartAndInstall(BuildFolder() / "quenby"));
    ASSERT_TRUE(PointAt("^Penvale - Installation Complete$", 300)) << "the installation did not complete";
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    EXPECT_EQ(EndCode(), 0u);

    const fs::path target = fs::path(platform::folders::Get(platform::folders::SpecialFolder::ProgramFiles)) /
                            "Velbrook" / "Penvale";
    // The installed tree is the package's, file for file and byte for byte; the printer set-up
    // fills in its .inf, which is compared apart.
    const fs::path extracted = scope_.Root() / "extracted";
    fs::create_directories(extracted);
    DWORD code = 1;
    ASSERT_EQ(
        platform::RunAndWait(
            "msiextract", {"-C", extracted.string(), (BuildFolder() / "penvale.msi").string()}, 120000, code),
        platform::WAIT_OBJECT_0);
    ASSERT_EQ(code, 0u);
    std::map<std::string, std::string> installed = quenby::test::FileTree(target);
    std::map<std::string, std::string> expected = quenby::test::FileTree(extracted);
    ASSERT_EQ(installed.count("i386/TarvoPrinter6.inf"), 1u);
    installed.erase("i386/TarvoPrinter6.inf");
    // Beside them the product keeps the package runner its uninstall entry runs.
    EXPECT_TRUE(installed["msiexec"] == penvale::test::ReadFile(BuildFolder() / "msiexec"));
    installed.erase("msiexec");
    expected.erase("i386/TarvoPrinter6.inf");
    EXPECT_EQ(installed.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        ASSERT_EQ(installed.count(name), 1u) << name;
        EXPECT_TRUE(installed[name] == bytes) << name << " differs";
    }
    // Programs and libraries executable, everything else not.
    EXPECT_EQ(access((target / "penvale").c_str(), X_OK), 0);
    EXPECT_EQ(access((target / "libbrenwick.so").c_str(), X_OK), 0);
    EXPECT_NE(access((target / "lang/en/pven.mo").c_str(), X_OK), 0);
    // The installed program starts and shows its window, and ends with 0 when it is closed.
    const fs::path startClose = penvale::test::DataDir().parent_path() / "support" / "start_close.sh";
    ASSERT_EQ(
        platform::RunAndWait("bash", {startClose.string(), (target / "penvale").string()}, 120000, code),
        platform::WAIT_OBJECT_0);
    EXPECT_EQ(code, 0u) << "the installed penvale did not start and close";
    EXPECT_EQ(quenby::ComponentPath(kProduct, kProgramComponent), (target / "penvale").string());
    std::vector<platform::spooler::PRINTER_INFO_2> printers;
    platform::spooler::EnumPrinters(platform::spooler::PRINTER_ENUM_LOCAL, printers);
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_EQ(std::string(printers[0].pPrinterName), "Penvale");
    EXPECT_TRUE(quenby::test::DesktopEntryMade("Penvale.desktop"));
}

TEST_F(QuenbyClickThroughTest, CancelWhileThePreviousVersionIsRemovedEndsCleanly) {
    // A previous version is installed.
    DWORD code = 1;
    ASSERT_EQ(platform::RunAndWait((BuildFolder() / "msiexec").string(),
                                   {"/i", (BuildFolder() / "penvale.msi").string(), "/qn",
                                    "TARGETDIR=" + (scope_.Root() / "old").string()},
                                   120000, code),
              platform::WAIT_OBJECT_0);
    ASSERT_EQ(code, 0u);
    ASSERT_EQ(platform::msi::MsiQueryProductState(kProduct), platform::msi::INSTALLSTATE_DEFAULT);
    ASSERT_NO_FATAL_FAILURE(StartAndInstall(HeldSetup()));
    ASSERT_TRUE(WaitForStarted()) << "the removal of the previous version did not start";
    // Cancel; the question "exit?" is answered with its default, Yes.
    ASSERT_TRUE(ClickBottomRight("^Penvale - Progress Indicator$"));
    ASSERT_TRUE(PointAt("^Penvale$")) << "the cancel question did not appear";
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    // The running removal is not stopped: it finishes, then the installation ends as cancelled.
    penvale::test::WriteFile(go_, "");
    ASSERT_TRUE(PointAt("^Penvale - Installation Is Not Complete$", 180)) << "the finish page did not appear";
    ASSERT_TRUE(ClickBottomRight("^Penvale - Installation Is Not Complete$"));
    EXPECT_EQ(EndCode(), static_cast<DWORD>(quenby::kResultFailed));

    // The previous version is gone and the new one was not installed.
    EXPECT_NE(platform::msi::MsiQueryProductState(kProduct), platform::msi::INSTALLSTATE_DEFAULT);
    EXPECT_EQ(quenby::ComponentPath(kProduct, kProgramComponent), "");
    EXPECT_FALSE(fs::exists(fs::path(platform::folders::Get(platform::folders::SpecialFolder::ProgramFiles)) /
                            "Velbrook" / "Penvale" / "penvale"));
}

// A logout's SIGTERM while the last component installs: the running package installer finishes,
// and the program ends with what was done (0, installed) and keeps both logs. Pins the run that
// ended 3 as if cancelled and deleted its logs.
TEST_F(QuenbyClickThroughTest, ACloseSignalDuringTheLastComponentEndsWithItsResultAndKeepsTheLogs) {
    ASSERT_NO_FATAL_FAILURE(StartAndInstall(HeldSetup()));
    ASSERT_TRUE(WaitForStarted()) << "the product's installation did not start";
    // The signal is taken while the runner still waits.
    fs::path log;
    ASSERT_NO_FATAL_FAILURE(SignalAndWaitForItsLogLine(log));
    penvale::test::WriteFile(go_, "");
    EXPECT_EQ(EndCode(), 0u);
    EXPECT_EQ(platform::msi::MsiQueryProductState(kProduct), platform::msi::INSTALLSTATE_DEFAULT);
    ASSERT_TRUE(fs::exists(log)) << "the set-up log was deleted";
    EXPECT_NE(penvale::test::ReadFile(log).find("The installation is complete"), std::string::npos);
    EXPECT_TRUE(fs::exists(log.parent_path() / "PackageRun.log")) << "the runner's log was deleted";
}

// A second close signal while the first waits for the running package installer ends the program
// at once, as the signal does by default, and still removes the carried cabinet; the set-up log
// stays, and its last line says that the package runner was still installing and goes on by itself.
// Left alone, the runner installs and registers the product, as the line says. Pins the 3 MB
// cabinet a second SIGTERM left behind, and the log that stopped with no word of the installation
// the runner still finished.
TEST_F(QuenbyClickThroughTest, ASecondCloseSignalEndsAtOnceAndTheLogSaysWhatGoesOn) {
    ASSERT_NO_FATAL_FAILURE(StartAndInstall(HeldSetup()));
    ASSERT_TRUE(WaitForStarted()) << "the product's installation did not start";
    fs::path log;
    ASSERT_NO_FATAL_FAILURE(SignalAndWaitForItsLogLine(log));
    const fs::path cabinet = log.parent_path() / "sfx.cab";
    ASSERT_TRUE(fs::exists(cabinet));
    ASSERT_EQ(kill(quenby_.Pid(), SIGTERM), 0);
    EXPECT_EQ(EndCode(), 128u + SIGTERM);
    EXPECT_FALSE(fs::exists(cabinet)) << "the cabinet was left";
    const std::string text = penvale::test::ReadFile(log);
    const std::string runner = penvale::test::ReadFile(started_);
    ASSERT_FALSE(runner.empty());
    const pid_t pid = static_cast<pid_t>(std::stoi(runner));
    const std::string last =
        "A second close signal ended the set-up at once, while the package runner (process " +
        std::to_string(pid) +
        ") was still installing Penvale: it goes on by itself, and Penvale is installed "
        "and registered when it succeeds (its log " +
        (log.parent_path() / "PackageRun.log").string() + " says how it ended).\n";
    EXPECT_TRUE(text.ends_with(last)) << text;

    // The runner, let go, finishes the installation by itself: installed and registered.
    penvale::test::WriteFile(go_, "");
    const auto ended = [pid] {
        const std::string stat = penvale::test::ReadFile("/proc/" + std::to_string(pid) + "/stat");
        const std::size_t close = stat.rfind(')');
        return stat.empty() || (close != std::string::npos && stat.compare(close, 4, ") Z ") == 0);
    };
    EXPECT_TRUE(penvale::test::WaitFor(ended, 300000)) << "the package runner did not end";
    EXPECT_EQ(platform::msi::MsiQueryProductState(kProduct), platform::msi::INSTALLSTATE_DEFAULT);
    const fs::path target = fs::path(platform::folders::Get(platform::folders::SpecialFolder::ProgramFiles)) /
                            "Velbrook" / "Penvale";
    EXPECT_EQ(quenby::ComponentPath(kProduct, kProgramComponent), (target / "penvale").string());
    if (!ended())
        kill(pid, SIGKILL);
}

}  // namespace
