#pragma once
// Helpers of the tests that start a set-up program as a second process and drive it with
// xdotool under a window manager.

#include "platform/process/process.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace quenby::test {

// The build's program folder: the test program's own, where `quenby` and its runner are.
inline std::filesystem::path BuildFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// xdotool with the arguments; true when it ended with 0 within the time.
inline bool Xdotool(const std::vector<std::string>& args, DWORD timeoutMs = 10000) {
    DWORD code = 1;
    return platform::RunAndWait("xdotool", args, timeoutMs, code) == platform::WAIT_OBJECT_0 && code == 0;
}

// Puts the pointer over the window whose title matches, so keys go to it (no window manager gives
// focus here); waits up to `seconds` for the window. The wait is long: on a busy machine the
// program's start (the toolkit, the questions to the system) takes many seconds.
inline bool PointAt(const std::string& titlePattern, int seconds = 90) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (Xdotool({"search", "--onlyvisible", "--name", titlePattern, "mousemove", "--window", "%1", "40",
                     "40"},
                    5000))
            return true;
        Xdotool({"sleep", "0.1"});
    }
    return false;
}

// Clicks the window whose title matches at `right` and `bottom` pixels from its bottom-right
// corner, waiting for the window as PointAt does. The search, the window's size and the click are
// tried again as a whole when the window goes away or changes in between (xdotool then fails with
// BadWindow), so a window being replaced never ends the test.
inline bool ClickFromBottomRight(const std::string& titlePattern, int right, int bottom, int seconds = 90) {
    const std::string script = "w=$(xdotool search --onlyvisible --name '" + titlePattern +
                               "' | head -n1); [ -n \"$w\" ] || exit 1; eval \"$(xdotool getwindowgeometry "
                               "--shell \"$w\")\" || exit 1; xdotool mousemove --window \"$w\" $((WIDTH - " +
                               std::to_string(right) + ")) $((HEIGHT - " + std::to_string(bottom) +
                               ")) click 1";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        DWORD code = 1;
        if (platform::RunAndWait("sh", {"-c", script}, 10000, code) == platform::WAIT_OBJECT_0 && code == 0)
            return true;
        Xdotool({"sleep", "0.1"});
    }
    return false;
}

// The first file of that name below the folder; empty when there is none.
inline std::filesystem::path FindFile(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() == name)
            return it->path();
    }
    return {};
}

// Whether a window manager runs on the display (run_in_xvfb.sh --wm).
inline bool WindowManagerRuns() {
    DWORD code = 1;
    return platform::RunAndWait("wmctrl", {"-m"}, 10000, code) == platform::WAIT_OBJECT_0 && code == 0;
}

}  // namespace quenby::test
