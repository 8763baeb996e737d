// The set-up program's paths that only its own process takes, each run as a user or the desktop
// runs it: the silent run, the continuation after a restart that a component asked for, the
// program a launch file names by its component, and the relaunch with administrator rights. The
// trial programs are `quenby` built with another configuration text (tests/installer/programs);
// the computer's restart is a script of the test's. Under a window manager only.
#include "installer/core/options.h"
#include "tests/installer/window/open_hold.h"
#include "tests/installer/window/program_run.h"
#include "tests/support/wait_until.h"
#include "tests/support/private_cupsd.h"
#include "tests/support/temp_scope.h"

#include "platform/desktop/autostart.h"
#include "platform/storage/folders.h"
#include "platform/msi/msi.h"
#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace folders = platform::folders;
using penvale::test::ReadFile;
using penvale::test::WriteFile;
using quenby::test::BuildFolder;
using quenby::test::FindFile;
using quenby::test::PointAt;
using quenby::test::Xdotool;

constexpr char kProduct[] = "{6F274144-D431-4E67-BC32-360F1648E999}";
constexpr DWORD kFailed = static_cast<DWORD>(quenby::kResultFailed);

fs::path InstalledProgram() {
    return folders::Get(folders::SpecialFolder::ProgramFiles) / "Velbrook" / "Penvale" / "penvale";
}

bool ProductInstalled() {
    return platform::msi::MsiQueryProductState(kProduct) == platform::msi::INSTALLSTATE_DEFAULT;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A script every user may run (the elevation tests run the program as another user).
void MakeProgram(const fs::path& file, const std::string& script) {
    WriteFile(file, script);
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

class QuenbyPathsTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        if (!quenby::test::WindowManagerRuns())
            GTEST_SKIP() << "needs a window manager (run_in_xvfb.sh --wm)";
        // The desktop folder, as a desktop session has it.
        fs::create_directories(folders::Get(folders::SpecialFolder::Desktop));
        MakeProgram(Restart(),
                    "#!/bin/sh\necho restart >> '" + (scope_.Root() / "restarts").string() + "'\n");
    }
    void TearDown() override {
        if (program_.Running())
            program_.Kill();
    }

    fs::path Restart() const { return scope_.Root() / "restart"; }
    int Restarts() const { return static_cast<int>(Lines(ReadFile(scope_.Root() / "restarts")).size()); }

    // The environment of a user's session; restarting the computer runs the test's script.
    platform::Process::Options Session(const std::string& path = std::string()) const {
        platform::Process::Options session;
        session.setEnv = {
            {"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}, {"VELBROOK_RESTART_COMMAND", Restart().string()}};
        if (!path.empty())
            session.setEnv.emplace_back("PATH", path);
        return session;
    }

    void Start(const fs::path& program, const std::vector<std::string>& arguments = {},
               const std::string& path = std::string()) {
        ASSERT_EQ(program_.Start(program.string(), arguments, Session(path)), ERROR_SUCCESS);
    }

    DWORD EndCode() {
        if (program_.Wait(300000) != platform::WAIT_OBJECT_0) {
            const std::string log = ReadFile(FindFile(scope_.Root(), "Penvale_Log.txt"));
            ADD_FAILURE() << "the program did not end; its log ends with:\n"
                          << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
        }
        DWORD code = 99;
        EXPECT_TRUE(program_.ExitCode(code));
        return code;
    }

    platform::Process program_;
};

class QuenbySilentRunTest : public QuenbyPathsTest {};

TEST_F(QuenbySilentRunTest, InstallsWithoutPagesAndEndsWithZero) {
    Start(BuildFolder() / "quenby_silent");
    EXPECT_EQ(EndCode(), 0u);
    EXPECT_TRUE(ProductInstalled());
    EXPECT_EQ(access(InstalledProgram().c_str(), X_OK), 0) << InstalledProgram();
    EXPECT_FALSE(fs::exists(platform::autostart::EntryFile("pvdownloaderreboot")));
    EXPECT_FALSE(fs::exists(folders::Get(folders::SpecialFolder::Desktop) / "Penvale Setup.desktop"));
    EXPECT_EQ(Restarts(), 0);
}

// A package that fails: the one box says so, and the run ends as failed with nothing installed,
// also when a close signal comes while the box is open: the box closes, the cabinet goes and the
// log stays. Pins the box that held a signalled run until someone answered it.
TEST_F(QuenbySilentRunTest, AFailedPackageEndsWithThree) {
    const fs::path folder = scope_.Root() / "setup";
    fs::create_directories(folder);
    fs::copy_file(BuildFolder() / "quenby_silent", folder / "quenby_silent");
    // The runner answers its version question and fails every run with 1603 (67 as a status).
    MakeProgram(folder / "msiexec", "#!/bin/sh\n[ \"$1\" = '/?' ] && exec '" +
                                        (BuildFolder() / "msiexec").string() + "' \"$@\"\nexit 67\n");
    for (const int signal : {0, SIGTERM}) {
        SCOPED_TRACE(signal);
        Start(folder / "quenby_silent");
        ASSERT_TRUE(PointAt("^Penvale$", 300)) << "the failure was not shown";
        if (signal != 0)
            ASSERT_EQ(kill(program_.Pid(), signal), 0);
        else
            ASSERT_TRUE(Xdotool({"key", "Return"}));
        EXPECT_EQ(EndCode(), kFailed);
        EXPECT_FALSE(ProductInstalled());
        EXPECT_FALSE(fs::exists(InstalledProgram()));
        EXPECT_TRUE(FindFile(scope_.Root(), "sfx.cab").empty()) << "the cabinet was left";
        const fs::path log = FindFile(scope_.Root(), "Penvale_Log.txt");
        ASSERT_FALSE(log.empty()) << "the failure's log was not kept";
        fs::remove_all(log.parent_path());
    }
}

// Without a display every reason reaches standard error once and the set-up log never does: a
// failed package run's reason (which the runner would print too), and the refused continuation
// folder of a run that ends before it has a working folder. Pins the reason printed twice and the
// whole set-up log dumped on standard error.
TEST_F(QuenbySilentRunTest, StandardErrorCarriesEachReasonOnceAndNoLog) {
    const fs::path folder = scope_.Root() / "setup";
    fs::create_directories(folder);
    fs::copy_file(BuildFolder() / "quenby_silent", folder / "quenby_silent");
    fs::copy_file(BuildFolder() / "quenby", folder / "quenby");
    // The runner fails every run, saying why on its error output and in the log it is given.
    MakeProgram(folder / "msiexec",
                "#!/bin/sh\n[ \"$1\" = '/?' ] && exec '" + (BuildFolder() / "msiexec").string() +
                    "' \"$@\"\nlog=\nprevious=\nfor a in \"$@\"; do\n"
                    "    [ \"$previous\" = '/l*v' ] && log=$a; previous=$a\ndone\n"
                    "echo 'msiexec: The cabinet melted.' >&2\n"
                    "[ -n \"$log\" ] && echo 'Failure reason: 5 The cabinet melted.' >> \"$log\"\n"
                    "exit 67\n");
    const auto errorOutput = [&](const std::string& command) {
        return penvale::test::RunProgram({"sh", "-c",
                                          "env -u DISPLAY -u WAYLAND_DISPLAY LANG=en_US.UTF-8 LC_ALL= " +
                                              command + " 2>&1 >/dev/null"})
            .text;
    };
    const auto count = [](const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };
    const std::string failed = errorOutput("'" + (folder / "quenby_silent").string() + "'");
    EXPECT_EQ(count(failed, "The cabinet melted."), 1u) << failed;
    EXPECT_EQ(failed.find("Start Application"), std::string::npos) << failed;

    const std::string refused =
        errorOutput("'" + (folder / "quenby").string() + "' '" + (scope_.Root() / "gone").string() + "'");
    EXPECT_EQ(count(refused, "The installation cannot be continued from " +
                                 (scope_.Root() / "gone").string() + ": the folder does not exist."),
              1u)
        << refused;
    EXPECT_EQ(refused.find("Start Application"), std::string::npos) << refused;
}

// A run whose package fails halfway (its desktop entry finds a file where its folder must be) leaves
// the machine folder as it found it, but for the folder its log stays in, which standard error
// names: no new path beside that folder and the ones leading to it, and every path that was there
// unchanged (a listing against each file's stamp). Pins the empty registry.db every failed run
// left in the machine folder.
TEST_F(QuenbySilentRunTest, AFailedRunLeavesTheMachineFolderAsItFoundIt) {
    const fs::path machine = scope_.Machine();
    WriteFile(machine / "share" / "applications", "");
    WriteFile(scope_.Data() / "applications", "");
    WriteFile(machine / "found", "there before the run");
    struct Stamp {
        fs::file_type type;
        std::uintmax_t size;
        fs::file_time_type written;
        bool operator==(const Stamp&) const = default;
    };
    const auto listing = [&] {
        std::map<fs::path, Stamp> paths;
        for (const auto& entry : fs::recursive_directory_iterator(machine)) {
            const fs::file_type type = entry.symlink_status().type();
            paths[entry.path()] = {type, type == fs::file_type::regular ? entry.file_size() : 0,
                                   entry.last_write_time()};
        }
        return paths;
    };
    const std::map<fs::path, Stamp> before = listing();
    // The machine's shared data folder is the only one an all-users entry may go to.
    const penvale::test::Output out =
        penvale::test::RunProgram({"sh", "-c",
                                   "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_DIRS=\"$1\" LANG=en_US.UTF-8 "
                                   "LC_ALL= \"$0\" 2>&1 >/dev/null",
                                   (BuildFolder() / "quenby_silent").string(), (machine / "share").string()});
    EXPECT_EQ(out.code, quenby::kResultFailed) << out.text;
    EXPECT_FALSE(ProductInstalled());
    const std::size_t from = out.text.find("stays in ");
    const std::size_t to = out.text.find(". Delete that folder", from);
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << out.text;
    const fs::path kept = out.text.substr(from + 9, to - from - 9);
    ASSERT_TRUE(fs::exists(kept / "Penvale_Log.txt")) << kept;

    const std::map<fs::path, Stamp> after = listing();
    for (const auto& [path, stamp] : before) {
        const auto now = after.find(path);
        EXPECT_TRUE(now != after.end() && now->second == stamp) << path << " was changed or removed";
    }
    const auto within = [](const fs::path& inner, const fs::path& outer) {
        const auto [end, rest] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
        return end == outer.end();
    };
    for (const auto& [path, stamp] : after) {
        if (before.count(path) == 0) {
            EXPECT_TRUE(within(path, kept) || within(kept, path))
                << path << " was left beside the log's folder";
        }
    }
}

class QuenbyRestartTest : public QuenbyPathsTest {};

// The product asks for the restart: the program records its continuation and has the computer
// restarted; the desktop then starts the program as its autostart entry says, and the
// installation goes on to its end and removes what it recorded.
TEST_F(QuenbyRestartTest, TheAutostartEntryContinuesTheInstallationToItsEnd) {
    // The user's desktop folder has its own name, as in a German session.
    WriteFile(scope_.Config() / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    const fs::path desktop = scope_.Home() / "Schreibtisch";
    fs::create_directories(desktop);

    Start(BuildFolder() / "quenby_restart");
    ASSERT_TRUE(PointAt("^Penvale$", 300)) << "the restart was not announced";
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    // The installation is under way: it goes on after the restart.
    EXPECT_EQ(EndCode(), static_cast<DWORD>(quenby::kResultRunning));
    EXPECT_EQ(Restarts(), 1);

    const fs::path entry = platform::autostart::EntryFile("pvdownloaderreboot");
    const fs::path shortcut = desktop / "Penvale Setup.desktop";
    const fs::path continuation = FindFile(scope_.Root(), "Penvaletemp.args");
    ASSERT_TRUE(fs::exists(entry)) << "no autostart entry";
    EXPECT_TRUE(fs::exists(shortcut)) << "no resume shortcut on the user's desktop";
    EXPECT_FALSE(fs::exists(scope_.Machine() / "Desktop" / "Penvale Setup.desktop"));
    ASSERT_FALSE(continuation.empty()) << "no continuation file";

    // As a desktop starts the entry: its Exec line split by the shell's quoting rules.
    ASSERT_EQ(program_.Start("python3",
                             {"-c",
                              "import configparser, os, shlex, sys\n"
                              "entry = configparser.RawConfigParser(interpolation=None)\n"
                              "entry.optionxform = str\n"
                              "entry.read(sys.argv[1])\n"
                              "command = shlex.split(entry['Desktop Entry']['Exec'])\n"
                              "os.execv(command[0], command)\n",
                              entry.string()},
                             Session()),
              ERROR_SUCCESS);
    EXPECT_EQ(EndCode(), 0u);
    EXPECT_EQ(Restarts(), 1) << "the continued installation asked for another restart";
    EXPECT_TRUE(ProductInstalled());
    EXPECT_EQ(access(InstalledProgram().c_str(), X_OK), 0);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(continuation));
    EXPECT_FALSE(fs::exists(shortcut));
}

class QuenbyLaunchFileTest : public QuenbyPathsTest {};

// The process running a program file; none when none shows within a minute.
std::optional<pid_t> ProcessOf(const fs::path& program) {
    for (const auto end = std::chrono::steady_clock::now() + penvale::test::kWaitLimit;
         std::chrono::steady_clock::now() < end;) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/proc", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::error_code linkError;
            if (fs::read_symlink(entry.path() / "exe", linkError) == program)
                return static_cast<pid_t>(std::stoi(name));
        }
        Xdotool({"sleep", "0.1"});
    }
    return std::nullopt;
}

// The window manager's id of a process's window; empty when none shows within a minute.
std::string WindowOf(pid_t pid) {
    for (const auto end = std::chrono::steady_clock::now() + penvale::test::kWaitLimit;
         std::chrono::steady_clock::now() < end;) {
        const fs::path list = fs::temp_directory_path() / ("windows-" + std::to_string(getpid()));
        DWORD code = 1;
        platform::RunAndWait("sh", {"-c", "wmctrl -lp > '" + list.string() + "'"}, 10000, code);
        for (const std::string& line : Lines(ReadFile(list))) {
            std::istringstream fields(line);
            std::string id, desktop, owner;
            fields >> id >> desktop >> owner;
            if (owner == std::to_string(pid))
                return id;
        }
        Xdotool({"sleep", "0.1"});
    }
    return {};
}

TEST_F(QuenbyLaunchFileTest, TheProgramNamedByItsComponentStartsAfterTheInstallation) {
    Start(BuildFolder() / "quenby_launch");
    EXPECT_EQ(EndCode(), 0u);
    ASSERT_TRUE(ProductInstalled());
    const std::optional<pid_t> penvale = ProcessOf(fs::canonical(InstalledProgram()));
    ASSERT_TRUE(penvale) << "the installed program was not started";
    const std::string window = WindowOf(*penvale);
    EXPECT_FALSE(window.empty()) << "the installed program shows no window";
    DWORD code = 1;
    if (!window.empty())
        platform::RunAndWait("wmctrl", {"-ic", window}, 10000, code);
    if (!penvale::test::WaitUntil([&] { return !fs::exists("/proc/" + std::to_string(*penvale)); })) {
        ADD_FAILURE() << "the started program did not end when its window was closed";
        kill(*penvale, SIGKILL);
    }
}

// Without the right to change the machine folder the program has no administrator's rights. A
// test run by root (who may change every folder) runs the program as the user nobody, in a scope
// that user owns but for the machine folder.
class QuenbyElevationTest : public QuenbyPathsTest {
protected:
    void SetUp() override {
        QuenbyPathsTest::SetUp();
        if (IsSkipped())
            return;
        fs::create_directories(scope_.Machine());
        fs::create_directories(Tools());
        if (geteuid() == 0) {
            DWORD code = 1;
            // A build inside a folder only its owner may enter (mktemp -d makes one) cannot be run
            // by the other user: say so instead of waiting for a window that never comes.
            const std::string quenby = (BuildFolder() / "quenby").string();
            if (platform::RunAndWait(
                    "/usr/bin/setpriv",
                    {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "/usr/bin/test", "-x", quenby},
                    30000, code) != platform::WAIT_OBJECT_0 ||
                code != 0)
                GTEST_SKIP() << "the user nobody cannot run " << quenby
                             << ": build in a folder other users may enter to run this test";
            ASSERT_EQ(
                platform::RunAndWait("chown", {"-R", "nobody:nogroup", scope_.Root().string()}, 30000, code),
                platform::WAIT_OBJECT_0);
            ASSERT_EQ(code, 0u);
            ASSERT_EQ(chown(scope_.Machine().c_str(), 0, 0), 0);
            fs::permissions(scope_.Root(), fs::perms::owner_all | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read |
                                               fs::perms::others_exec);
            fs::permissions(scope_.Machine(),
                            fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        } else {
            fs::permissions(scope_.Machine(), fs::perms::owner_read | fs::perms::owner_exec);
        }
    }
    void TearDown() override {
        QuenbyPathsTest::TearDown();
        std::error_code ec;
        fs::permissions(scope_.Machine(), fs::perms::owner_all, ec);
    }
    fs::path Tools() const { return scope_.Root() / "tools"; }

    // Starts the program as a user without the rights.
    void StartWithoutRights(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& path) {
        if (geteuid() != 0)
            return Start(program, arguments, path);
        std::vector<std::string> command = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        Start("/usr/bin/setpriv", command, path);
    }
};

// pkexec starts the program again with the run's machine folder and display and "RunAs"; the
// program ends with the relaunched run's code: pkexec's own when the user dismissed its question,
// else the relaunched program's, which without the rights says so. (The product's own
// configuration installs for the user without them; the trial's package needs them.)
TEST_F(QuenbyElevationTest, MissingRightsRelaunchTheProgramThroughPkexec) {
    const struct {
        const char* pkexec;
        bool relaunchRuns;
        DWORD code;
    } cases[] = {{"exit 126", false, 126}, {"exec \"$@\"", true, kFailed}};
    const fs::path arguments = scope_.Root() / "pkexec-arguments";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pkexec);
        fs::remove(arguments);
        MakeProgram(Tools() / "pkexec",
                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments.string() + "'\n" + c.pkexec + "\n");
        StartWithoutRights((BuildFolder() / "quenby_silent").string(), {},
                           Tools().string() + ":/usr/bin:/bin");
        if (c.relaunchRuns) {
            ASSERT_TRUE(PointAt("^Penvale - Access denied\\.$")) << "the relaunched program said nothing";
            ASSERT_TRUE(Xdotool({"key", "Return"}));
        }
        EXPECT_EQ(EndCode(), c.code);
        const std::vector<std::string> given = Lines(ReadFile(arguments));
        ASSERT_GE(given.size(), 5u) << "pkexec was not started";
        EXPECT_EQ(fs::path(given[0]).filename(), "env");
        EXPECT_EQ(given[1], "VELBROOK_MACHINE_DIR=" + scope_.Machine().string());
        EXPECT_EQ(given[2], std::string("DISPLAY=") + std::getenv("DISPLAY"));
        EXPECT_EQ(given[given.size() - 2], (BuildFolder() / "quenby_silent").string());
        EXPECT_EQ(given.back(), "RunAs");
    }
}

// Without pkexec nothing can ask for the rights: the program says so, in a box when it shows
// windows and on its error output when it cannot, and ends as failed.
TEST_F(QuenbyElevationTest, WithoutPkexecTheProgramSaysWhatIsMissing) {
    fs::create_symlink("/usr/bin/env", Tools() / "env");
    const std::string missing = "pkexec, which asks for them, is not available";

    StartWithoutRights((BuildFolder() / "quenby_silent").string(), {}, Tools().string());
    ASSERT_TRUE(PointAt("^Penvale - Access denied\\.$")) << "the missing pkexec was not named";
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    EXPECT_EQ(EndCode(), kFailed);

    const fs::path errors = scope_.Root() / "errors";
    StartWithoutRights("/bin/sh",
                       {"-c", "exec env -u DISPLAY -u WAYLAND_DISPLAY \"$0\" 2>\"$1\"",
                        (BuildFolder() / "quenby_silent").string(), errors.string()},
                       Tools().string());
    EXPECT_EQ(EndCode(), kFailed);
    EXPECT_NE(ReadFile(errors).find(missing), std::string::npos) << ReadFile(errors);
}

// The temporary files the unpacking writes below the scope: hidden, named "<name>.<random>.part".
std::vector<fs::path> PartFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.front() == '.' && name.ends_with(".part"))
            found.push_back(it->path());
    }
    return found;
}

class QuenbyKilledRunTest : public QuenbyPathsTest {};

// kill -9 while the program unpacks its package into the working folder leaves a partial file
// there; the next run sweeps it before it shows its wizard. The kill comes while the unpacking
// opens a partial file: fanotify holds that open until the test answers it.
TEST_F(QuenbyKilledRunTest, TheNextRunSweepsWhatAKilledUnpackingLeft) {
    // A first run makes the working folder, with its cabinet.
    Start(BuildFolder() / "quenby");
    ASSERT_TRUE(PointAt("^Penvale - Product Installation$")) << "the wizard did not appear";
    program_.Kill();
    ASSERT_EQ(program_.Wait(60000), platform::WAIT_OBJECT_0);
    const fs::path cabinets = FindFile(scope_.Root(), "sfx.cab").parent_path();
    ASSERT_FALSE(cabinets.empty());
    const fs::path work = cabinets.parent_path();

    std::atomic<bool> killed{false};
    std::atomic<pid_t> pid{-1};
    std::optional<quenby::test::OpenHold> hold;
    hold.emplace(std::vector<fs::path>{work, cabinets}, [&](pid_t opener, const fs::path& opened) {
        if (!killed && opener == pid && opened.filename().string().ends_with(".part")) {
            kill(pid, SIGKILL);
            killed = true;
        }
        return false;
    });
    if (!hold->Error().empty())
        GTEST_SKIP() << hold->Error();
    Start(BuildFolder() / "quenby");
    pid = program_.Pid();
    // Typical, the licence box, Install: the unpacking starts.
    if (PointAt("^Penvale - Product Installation$") && !killed)
        Xdotool({"key", "Tab", "Tab", "space", "Tab", "Tab", "Return"});
    program_.Wait(300000);
    hold.reset();
    ASSERT_TRUE(killed) << "the run opened no partial file in " << work;
    const std::vector<fs::path> left = PartFiles(work);
    ASSERT_FALSE(left.empty()) << "the killed run left no partial file";

    Start(BuildFolder() / "quenby");
    ASSERT_TRUE(PointAt("^Penvale - Product Installation$")) << "the wizard did not appear";
    EXPECT_TRUE(PartFiles(scope_.Root()).empty()) << left.front();
}

}  // namespace
