#pragma once
// Runs the program itself, as a user does, for tests of what it leaves behind: under an X server
// of its own with a window manager, it starts, its window shows and is closed by its close box.

#include "platform/process/process.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace penvale::test {

// The scope's runtime folder (closed to others) and temporary folder, which the program needs.
inline void MakeProgramFolders(const TempScope& scope) {
    std::filesystem::create_directories(scope.Runtime());
    std::filesystem::permissions(scope.Runtime(), std::filesystem::perms::owner_all);
    std::filesystem::create_directories(scope.Temp());
}

// One start and close of the program in PENVALE_BIN_DIR; its exit code (90: no window showed,
// 91: it did not end after the close, 99: no code).
inline DWORD RunProgramAndCloseIt() {
    // Waits for the program's window, closes it with the window manager and ends with its code.
    static constexpr const char* kDriver = R"(
"$1" & pid=$!
for _ in $(seq 1 400); do
    wmctrl -lp 2>/dev/null | awk -v p="$pid" '$3 == p' | grep -q . && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
wid=$(wmctrl -lp | awk -v p="$pid" '$3 == p {print $1; exit}')
[ -n "$wid" ] || { kill "$pid"; exit 90; }
wmctrl -ic "$wid"
for _ in $(seq 1 400); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; exit 91; }
wait "$pid"
)";
    DWORD code = 99;
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    EXPECT_NE(bin, nullptr);
    if (!bin)
        return code;
    const std::filesystem::path xvfb = DataDir().parent_path() / "support" / "run_in_xvfb.sh";
    platform::Process program;
    EXPECT_EQ(program.Start(xvfb.string(), {"--wm", "bash", "-c", kDriver, "driver",
                                            (std::filesystem::path(bin) / "penvale").string()}),
              ERROR_SUCCESS);
    EXPECT_EQ(program.Wait(60000), platform::WAIT_OBJECT_0);
    EXPECT_TRUE(program.ExitCode(code));
    return code;
}

}  // namespace penvale::test
