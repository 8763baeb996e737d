// The program itself: `quenby` without arguments opens its wizard, and a user who presses Escape
// and confirms the question, then closes the finish page, ends it as cancelled. Its windows and
// boxes sit centred on the wizard, and a close signal over a box ends the run.
#include "installer/core/installer_log.h"
#include "installer/core/options.h"
#include "platform/storage/folders.h"
#include "platform/process/process.h"
#include "tests/installer/window/program_run.h"
#include "tests/support/window_test.h"
#include "tests/support/temp_scope.h"
#include "tests/support/tool_output.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using quenby::test::FindFile;
using quenby::test::PointAt;
using quenby::test::Xdotool;

fs::path QuenbyProgram() {
    return quenby::test::BuildFolder() / "quenby";
}

class QuenbyProgramTest : public penvale::test::ScopedTest {};

// Left, top, width and height of a frame.
using Frame = std::array<int, 4>;

// The frame the window manager gave the visible window whose title matches, its borders included,
// as the X server holds it; none while the window or its frame extents are not there yet.
std::optional<Frame> FrameOf(const std::string& titlePattern) {
    const std::string script = [] {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("frame-" + std::to_string(getpid()) + ".sh");
        penvale::test::WriteFile(
            file,
            "w=$(xdotool search --onlyvisible --name \"$1\" | head -n1); [ -n \"$w\" ] || exit 1\n"
            "i=$(xwininfo -id \"$w\") || exit 1\n"
            "e=$(xprop -id \"$w\" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,); [ -n \"$e\" ] || exit "
            "1\n"
            "read -r l r t b <<<\"$e\"\n"
            "x=$(echo \"$i\" | awk '/Absolute upper-left X/ {print $4}')\n"
            "y=$(echo \"$i\" | awk '/Absolute upper-left Y/ {print $4}')\n"
            "wd=$(echo \"$i\" | awk '/Width:/ {print $2}'); ht=$(echo \"$i\" | awk '/Height:/ {print $2}')\n"
            "echo $((x - l)) $((y - t)) $((wd + l + r)) $((ht + t + b))\n");
        return file.string();
    }();
    const penvale::test::ToolOutput out = penvale::test::RunTool("bash " + penvale::test::Quoted(script) +
                                                                 " " + penvale::test::Quoted(titlePattern));
    Frame frame{};
    std::istringstream in(out.text);
    if (out.status != 0 || !(in >> frame[0] >> frame[1] >> frame[2] >> frame[3]))
        return std::nullopt;
    return frame;
}

Frame ScreenFrame() {
    const penvale::test::ToolOutput out =
        penvale::test::RunTool("xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'");
    Frame screen{};
    std::istringstream in(out.text);
    in >> screen[2] >> screen[3];
    return screen;
}

// Whether the centres of the two frames lie within 4 pixels of each other both ways.
bool Centred(const Frame& frame, const Frame& on) {
    return std::abs((2 * frame[0] + frame[2]) - (2 * on[0] + on[2])) <= 8 &&
           std::abs((2 * frame[1] + frame[3]) - (2 * on[1] + on[3])) <= 8;
}

// Waits (a minute at most) until the window with the title lies centred on what `on` answers;
// false with the last frames seen in `seen`.
bool WaitCentred(const std::string& titlePattern, const std::function<std::optional<Frame>()>& on,
                 std::string& seen) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        const std::optional<Frame> frame = FrameOf(titlePattern);
        const std::optional<Frame> owner = on();
        if (frame && owner) {
            if (Centred(*frame, *owner))
                return true;
            seen = std::to_string((*frame)[0]) + "," + std::to_string((*frame)[1]) + " " +
                   std::to_string((*frame)[2]) + "x" + std::to_string((*frame)[3]) + " on " +
                   std::to_string((*owner)[0]) + "," + std::to_string((*owner)[1]) + " " +
                   std::to_string((*owner)[2]) + "x" + std::to_string((*owner)[3]);
        }
        Xdotool({"sleep", "0.1"});
    }
    return false;
}

// The wizard's frame, as the window manager drew it, lies centred on the screen, and the licence
// window's on the wizard's. Pins the wizard 10 pixels below the centre (centred before the window
// manager's title bar was counted) and the licence window centred on the screen instead.
TEST_F(QuenbyProgramTest, TheWizardAndItsLicenceWindowAreCentred) {
    if (!quenby::test::WindowManagerRuns())
        GTEST_SKIP() << "needs a window manager (run_in_xvfb.sh --wm)";
    platform::Process quenby;
    platform::Process::Options env;
    env.setEnv = {{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}};
    ASSERT_EQ(quenby.Start(QuenbyProgram().string(), {}, env), ERROR_SUCCESS);
    const std::string wizard = "^Penvale - Product Installation$";
    ASSERT_TRUE(PointAt(wizard)) << "the wizard did not appear";
    std::string seen;
    EXPECT_TRUE(WaitCentred(
        wizard, [] { return std::optional<Frame>(ScreenFrame()); }, seen))
        << seen;
    // From the selected installation type, Tab leads to View.
    ASSERT_TRUE(Xdotool({"key", "Tab", "Return"}));
    ASSERT_TRUE(PointAt("^Penvale - License Agreement$")) << "the licence window did not appear";
    seen.clear();
    EXPECT_TRUE(WaitCentred(
        "^Penvale - License Agreement$", [&] { return FrameOf(wizard); }, seen))
        << seen;
    quenby.Kill();
    quenby.Wait(60000);
}

TEST_F(QuenbyProgramTest, TheWizardOpensAndEscapeCancelsIt) {
    ASSERT_TRUE(fs::exists(QuenbyProgram()));
    platform::Process quenby;
    platform::Process::Options env;
    env.setEnv = {{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}};
    ASSERT_EQ(quenby.Start(QuenbyProgram().string(), {}, env), ERROR_SUCCESS);

    ASSERT_TRUE(PointAt("^Penvale - Product Installation$")) << "the wizard did not appear";
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    // The question "not yet complete: exit?" is a box captioned with the product name.
    ASSERT_TRUE(PointAt("^Penvale$")) << "the cancel question did not appear";
    ASSERT_TRUE(Xdotool({"key", "Return"}));  // Yes is the default answer
    // The finish page reports the incomplete installation; Enter presses its Close.
    ASSERT_TRUE(PointAt("^Penvale - Installation Is Not Complete$")) << "the finish page did not appear";
    ASSERT_TRUE(Xdotool({"key", "Return"}));

    ASSERT_EQ(quenby.Wait(20000), platform::WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(quenby.ExitCode(code));
    EXPECT_EQ(code, static_cast<DWORD>(quenby::kResultFailed)) << "a cancelled installation ends as failed";
}

// A box over the wizard, and a close signal (a logout's SIGHUP, a kill's SIGTERM) while it is open.
class QuenbyBoxTest : public QuenbyProgramTest {
protected:
    void SetUp() override {
        if (!quenby::test::WindowManagerRuns())
            GTEST_SKIP() << "needs a window manager (run_in_xvfb.sh --wm)";
        fs::create_directories(platform::folders::Get(platform::folders::SpecialFolder::Desktop));
    }
    void TearDown() override {
        if (quenby_.Running())
            quenby_.Kill();
    }

    // Starts the program with its error output in errors_.
    void Start(const fs::path& program) {
        platform::Process::Options env;
        env.setEnv = {{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}};
        errors_ = scope_.Root() / "errors";
        ASSERT_EQ(
            quenby_.Start("sh", {"-c", "exec \"$0\" 2>\"$1\"", program.string(), errors_.string()}, env),
            ERROR_SUCCESS);
    }

    // A copy of the program beside a package runner that fails every run with 1603.
    fs::path FailingSetup() {
        const fs::path folder = scope_.Root() / "setup";
        fs::create_directories(folder);
        fs::copy_file(quenby::test::BuildFolder() / "quenby", folder / "quenby");
        penvale::test::WriteFile(folder / "msiexec", "#!/bin/sh\n[ \"$1\" = '/?' ] && exec '" +
                                                         (quenby::test::BuildFolder() / "msiexec").string() +
                                                         "' \"$@\"\nexit 67\n");
        fs::permissions(folder / "msiexec", fs::perms::owner_all);
        return folder / "quenby";
    }

    platform::Process quenby_;
    fs::path errors_;
};

// Every box with the wizard as owner sits centred on the wizard's frame, as the X server holds both
// frames; a close signal over it closes it as its Cancel would and ends the run with its result:
// cancelled before the installation (nothing kept), the failure's code after a failure (its log
// kept, named on the error output, with nothing of the installation beside it). No run leaves its
// cabinet. Pins the boxes 20 pixels below the wizard's centre, and the box left alone on the
// screen with the run going on until someone answered it.
TEST_F(QuenbyBoxTest, BoxesSitCentredOnTheWizardAndACloseSignalOverOneEndsTheRun) {
    const std::string wizard = "^Penvale - ";
    const std::string box = "^Penvale$";
    // Typical installation: the licence box (four Tabs from the selected type), Install.
    const std::vector<std::string> install = {"Tab", "Tab", "space", "Tab", "Tab", "Return"};
    struct Step {
        std::string title;  // waited for, then the keys go to it
        std::vector<std::string> keys;
        std::string typed;
    };
    const struct {
        const char* name;
        bool failingRunner;
        std::vector<Step> steps;
        int signal;
        bool logKept;
    } cases[] = {
        {"the exit question", false, {{"^Penvale - Product Installation$", {"Escape"}, ""}}, SIGHUP, false},
        {"a refused folder",
         false,
         {{"^Penvale - Product Installation$", {"Down"}, ""},
          {"^Penvale - Product Installation$", install, ""},
          {"^Penvale - Services$", {"Return"}, ""},
          {"^Penvale - Select Installation Folder$", {"ctrl+a"}, "/proc/penvale"},
          {"^Penvale - Select Installation Folder$", {"Return"}, ""}},
         SIGTERM,
         false},
        {"a failed run", true, {{"^Penvale - Product Installation$", install, ""}}, SIGTERM, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scope_.Root() / "setup");
        ASSERT_NO_FATAL_FAILURE(Start(c.failingRunner ? FailingSetup() : QuenbyProgram()));
        for (const Step& step : c.steps) {
            ASSERT_TRUE(PointAt(step.title)) << step.title << " did not appear";
            std::vector<std::string> keys = {"key"};
            keys.insert(keys.end(), step.keys.begin(), step.keys.end());
            ASSERT_TRUE(Xdotool(keys));
            if (!step.typed.empty()) {
                ASSERT_TRUE(Xdotool({"type", step.typed}));
            }
        }
        ASSERT_TRUE(PointAt(box, 300)) << "the box did not appear";
        std::string seen;
        EXPECT_TRUE(WaitCentred(
            box, [&] { return FrameOf(wizard); }, seen))
            << seen;

        ASSERT_EQ(kill(quenby_.Pid(), c.signal), 0);
        ASSERT_EQ(quenby_.Wait(120000), platform::WAIT_OBJECT_0) << "the box held the run";
        DWORD code = 99;
        ASSERT_TRUE(quenby_.ExitCode(code));
        EXPECT_EQ(code, static_cast<DWORD>(quenby::kResultFailed));
        EXPECT_TRUE(FindFile(scope_.Root(), "sfx.cab").empty()) << "the cabinet was left";
        const fs::path log = FindFile(scope_.Root(), "Penvale_Log.txt");
        EXPECT_EQ(!log.empty(), c.logKept) << log;
        if (c.logKept && !log.empty()) {
            EXPECT_TRUE(FindFile(scope_.Root(), "penvale.msi").empty()) << "the failed run kept its package";
            const std::string errors = penvale::test::ReadFile(errors_);
            EXPECT_NE(errors.find("stays in " + log.parent_path().string() + "."), std::string::npos)
                << errors;
            fs::remove_all(log.parent_path());
        }
    }
}

// The boxes a start shows before its wizard: a close signal over one closes it as its Cancel would,
// and the run ends with its true result and says so in its log. Pins the watcher that started only
// with the wizard's frame, which left the signal its default (143, no log).
TEST_F(QuenbyBoxTest, ACloseSignalOverABoxBeforeTheWizardClosesItAndEndsTheRun) {
    const fs::path cut = scope_.Root() / "cut" / "quenby";
    fs::create_directories(cut.parent_path());
    // Cut in its table of sections, which the loader does not need: the copy starts and finds itself
    // damaged.
    const std::string whole = penvale::test::ReadFile(QuenbyProgram());
    penvale::test::WriteFile(cut, whole.substr(0, whole.size() - 10));
    fs::permissions(cut, fs::perms::owner_all);
    fs::create_symlink(quenby::test::BuildFolder() / "msiexec", cut.parent_path() / "msiexec");
    const struct {
        const char* name;
        fs::path program;
        std::vector<std::string> arguments;
        bool behindAWizard;  // a first start shows its wizard meanwhile
        std::string box;
        int signal;
        DWORD code;
    } cases[] = {
        {"the damaged copy's box", cut, {}, false, "^Penvale - Corrupted data\\.$", SIGTERM, 3},
        {"the unknown switch's box", QuenbyProgram(), {"/q"}, false, "^Penvale$", SIGHUP, 3},
        {"a second start's box", QuenbyProgram(), {}, true, "^Penvale$", SIGINT, 2},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path temp = scope_.Root() / ("temp" + std::to_string(++n));
        fs::create_directories(temp);
        platform::Process::Options env;
        env.setEnv = {{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}, {"TMPDIR", temp.string()}};
        platform::Process first;
        if (c.behindAWizard) {
            ASSERT_EQ(first.Start(QuenbyProgram().string(), {}, env), ERROR_SUCCESS);
            ASSERT_TRUE(PointAt("^Penvale - Product Installation$")) << "the first wizard did not appear";
        }
        platform::Process quenby;
        ASSERT_EQ(quenby.Start(c.program.string(), c.arguments, env), ERROR_SUCCESS);
        ASSERT_TRUE(PointAt(c.box)) << "the box did not appear";
        ASSERT_EQ(kill(quenby.Pid(), c.signal), 0);
        ASSERT_EQ(quenby.Wait(120000), platform::WAIT_OBJECT_0) << "the box held the run";
        DWORD code = 99;
        ASSERT_TRUE(quenby.ExitCode(code));
        EXPECT_EQ(code, c.code);
        const std::string log = penvale::test::ReadFile(temp / "Penvale_Log.txt");
        EXPECT_NE(log.find("A close signal closed the box"), std::string::npos) << log;
        if (c.behindAWizard) {
            first.Kill();
            first.Wait(60000);
        }
    }
}

// A disk that fills while the product installs: the failure's box sits centred on the wizard, and
// once the finish page is closed the run ends as failed with nothing of the installation left in
// its working folder and the folder, where its log stays, named. (No desktop folder: no resume
// shortcut is offered, which would keep the folder for a later run.) Pins the 3.4 MB working
// folder kept with nothing that would remove it or say it is there.
TEST_F(QuenbyBoxTest, AFullDiskFailureLeavesOnlyItsLogAndNamesItsFolder) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a full disk needs a tmpfs, which only root may mount";
    fs::remove_all(platform::folders::Get(platform::folders::SpecialFolder::Desktop));
    const fs::path disk = platform::folders::Get(platform::folders::SpecialFolder::ProgramFiles);
    fs::create_directories(disk);
    DWORD code = 1;
    ASSERT_EQ(
        platform::RunAndWait("mount", {"-t", "tmpfs", "-o", "size=64m", "tmpfs", disk.string()}, 30000, code),
        platform::WAIT_OBJECT_0);
    ASSERT_EQ(code, 0u);
    struct Unmount {
        fs::path disk;
        ~Unmount() {
            DWORD ignored = 0;
            platform::RunAndWait("umount", {"-l", disk.string()}, 30000, ignored);
        }
    } unmount{disk};

    ASSERT_NO_FATAL_FAILURE(Start(QuenbyProgram()));
    ASSERT_TRUE(PointAt("^Penvale - Product Installation$")) << "the wizard did not appear";
    // The wizard found room; now the disk fills but for half a megabyte.
    const std::uintmax_t room = fs::space(disk).available;
    ASSERT_GT(room, 1u << 20);
    ASSERT_EQ(
        platform::RunAndWait(
            "fallocate", {"-l", std::to_string(room - (1u << 19)), (disk / "filler").string()}, 30000, code),
        platform::WAIT_OBJECT_0);
    ASSERT_EQ(code, 0u);
    ASSERT_TRUE(Xdotool({"key", "Tab", "Tab", "space", "Tab", "Tab", "Return"}));
    ASSERT_TRUE(PointAt("^Penvale$", 300)) << "the failure was not shown";
    std::string seen;
    EXPECT_TRUE(WaitCentred(
        "^Penvale$", [] { return FrameOf("^Penvale - "); }, seen))
        << seen;
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    ASSERT_TRUE(PointAt("^Penvale - Installation Is Not Complete$", 300)) << "the finish page did not appear";
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    ASSERT_EQ(quenby_.Wait(120000), platform::WAIT_OBJECT_0);
    ASSERT_TRUE(quenby_.ExitCode(code));
    EXPECT_EQ(code, static_cast<DWORD>(quenby::kResultFailed));

    const fs::path log = FindFile(scope_.Root(), "Penvale_Log.txt");
    ASSERT_FALSE(log.empty()) << "the failure's log was not kept";
    EXPECT_NE(penvale::test::ReadFile(log).find("No space left on device"), std::string::npos);
    for (const char* name : {"sfx.cab", "penvale.msi", "penvale.ini"})
        EXPECT_TRUE(FindFile(log.parent_path(), name).empty()) << name << " was left";
    const std::string errors = penvale::test::ReadFile(errors_);
    EXPECT_NE(errors.find("stays in " + log.parent_path().string() + ". Delete that folder"),
              std::string::npos)
        << errors;
}

}  // namespace
