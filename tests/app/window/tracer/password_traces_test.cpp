// The open password a user types is kept in memory only: the program itself, tracing every line
// it has into a log file, opens a protected file with the password typed into its question, and
// nothing it writes meanwhile or afterwards (its trace and log, the registry, temporary files,
// shared memory) holds the password.
#include "platform/registry/registry.h"

#include "tests/app/window/program_run.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Starts the program on the file ($2), waits for its password question, raises the trace to every
// level through the program's control block, types the password ($3) and Return, waits for the
// document's page to show (screen_page.py, $4), looks for the password in shared memory while the program
// runs, and closes it. Ends with the program's code, or 90 no question, 91 not ended, 92 no document, 93 the
// password in shared memory, 94 no trace block.
constexpr const char* kDriver = R"sh(
"$1" -i "$2" & pid=$!
question=
for _ in $(seq 1 600); do
    question=$(wmctrl -lp 2>/dev/null | awk -v p="$pid" '$3 == p && $5 == "Password" {print $1; exit}')
    [ -n "$question" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
[ -n "$question" ] || { kill "$pid"; exit 90; }
block=/dev/shm/TarvoTracerSharedMemory$pid
[ -f "$block" ] || { kill "$pid"; exit 94; }
printf '\005\000\000\000' | dd of="$block" bs=4 count=1 conv=notrunc status=none
for _ in $(seq 1 600); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$((question))" ] && break
    sleep 0.05
done
xdotool type --delay 20 "$3"
xdotool key Return
shown=
for _ in $(seq 1 600); do
    if ! wmctrl -lp | awk -v p="$pid" '$3 == p && $5 == "Password"' | grep -q .; then
        shown=$(python3 "$4" find)
        [ -n "$shown" ] && break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
[ -n "$shown" ] || { kill "$pid"; exit 92; }
found=$(grep -rlaF -- "$3" /dev/shm 2>/dev/null)
main=$(wmctrl -lp | awk -v p="$pid" '$3 == p {print $1; exit}')
wmctrl -ic "$main"
for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; exit 91; }
wait "$pid"
code=$?
[ -n "$found" ] && { echo "the password is in $found" >&2; exit 93; }
exit $code
)sh";

// The files below `folder` whose bytes hold the text, as UTF-8 or as UTF-16.
std::vector<std::string> FilesHolding(const fs::path& folder, const std::string& text) {
    std::string wide;
    for (char c : text) {
        wide += c;
        wide += '\0';
    }
    std::vector<std::string> found;
    for (const auto& entry :
         fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied)) {
        if (!entry.is_regular_file())
            continue;
        const std::string bytes = penvale::test::ReadFile(entry.path());
        if (bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos)
            found.push_back(entry.path().string());
    }
    return found;
}

class PasswordTraces : public penvale::test::ScopedTest {};

TEST_F(PasswordTraces, ThePasswordTypedAtOpenIsWrittenNowhere) {
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    penvale::test::MakeProgramFolders(scope_);
    const std::string password = "Typed7Secret";
    const fs::path plain = scope_.Home() / "plain.pdf";
    const fs::path locked = scope_.Home() / "locked.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(plain, 2));
    const std::string qpdf = "qpdf --encrypt '" + password + "' owner-secret 256 -- '" + plain.string() +
                             "' '" + locked.string() + "'";
    ASSERT_EQ(std::system(qpdf.c_str()), 0) << qpdf;
    fs::remove(plain);
    // Logging on: the trace goes to a log file, as a user turns it on in the registry.
    const fs::path log = scope_.Root() / "trace.log";
    {
        platform::RegKey key;
        ASSERT_EQ(platform::RegKey::Create(platform::RegHive::CurrentUser, "Software\\Velbrook", key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.SetString("penvale_Log", log.string()), ERROR_SUCCESS);
    }
    ASSERT_TRUE(FilesHolding(scope_.Root(), password).empty());

    const fs::path xvfb = penvale::test::DataDir().parent_path() / "support" / "run_in_xvfb.sh";
    platform::Process program;
    ASSERT_EQ(
        program.Start(
            xvfb.string(),
            {"--wm", "bash", "-c", kDriver, "driver", (fs::path(bin) / "penvale").string(), locked.string(),
             password, (penvale::test::DataDir().parent_path() / "support" / "screen_page.py").string()}),
        ERROR_SUCCESS);
    ASSERT_EQ(program.Wait(platform::INFINITE), platform::WAIT_OBJECT_0);
    DWORD code = 99;
    ASSERT_TRUE(program.ExitCode(code));
    EXPECT_EQ(code, 0u) << "90 no question, 91 not ended, 92 no document, 93 the password in shared memory";

    // The trace took the program's lines, from its start to its end.
    const std::string trace = penvale::test::ReadFile(log);
    EXPECT_NE(trace.find("penvale started."), std::string::npos) << trace;
    EXPECT_NE(trace.find("penvale exited"), std::string::npos) << trace;
    EXPECT_EQ(FilesHolding(scope_.Root(), password), std::vector<std::string>{});
}

}  // namespace
