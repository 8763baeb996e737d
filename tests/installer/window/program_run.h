#pragma once
// Helpers of the tests that start a set-up program as a second process and drive it with
// xdotool under a window manager.

#include "platform/process.h"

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
    for (int i = 0; i < seconds * 10; ++i) {
        if (Xdotool({"search", "--onlyvisible", "--name", titlePattern, "mousemove", "--window", "%1", "40",
                     "40"},
                    5000))
            return true;
        Xdotool({"sleep", "0.1"});
    }
    return false;
}

// Whether a window manager runs on the display (run_in_xvfb.sh --wm).
inline bool WindowManagerRuns() {
    DWORD code = 1;
    return platform::RunAndWait("wmctrl", {"-m"}, 10000, code) == platform::WAIT_OBJECT_0 && code == 0;
}

}  // namespace quenby::test
