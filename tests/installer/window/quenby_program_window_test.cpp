// The program itself: `quenby` without arguments opens its wizard, and a user who presses Escape
// and confirms the question, then closes the finish page, ends it as cancelled.
#include "installer/core/installer_log.h"
#include "installer/core/options.h"
#include "platform/process.h"
#include "tests/installer/window/program_run.h"
#include "tests/support/temp_scope.h"
#include "tests/support/tool_output.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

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

}  // namespace
