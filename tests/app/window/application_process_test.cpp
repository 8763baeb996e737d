// The program itself under an X server with a window manager: its trace shows the start-up steps
// in order, the main window comes after the start-up message, the close box closes it once and
// the exit line carries the work time.
#include "platform/process.h"
#include "platform/registry.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Starts the program, waits for its window, closes it as a user does and ends with its code.
constexpr const char* kDriver = R"(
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

class ApplicationProcess : public penvale::test::ScopedTest {};

TEST_F(ApplicationProcess, TracesTheStartupStepsInOrderAndExitsWithItsWorkTime) {
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    // The folders are made before the program starts, and the runtime folder is then limited to
    // its owner, replacing whatever mode the umask left.
    std::filesystem::create_directories(scope_.Runtime());
    std::filesystem::permissions(scope_.Runtime(), std::filesystem::perms::owner_all);
    std::filesystem::create_directories(scope_.Temp());
    const std::filesystem::path log = scope_.Root() / "trace.log";
    platform::RegKey key;
    ASSERT_EQ(platform::RegKey::Create(platform::RegHive::CurrentUser, "Software\\Velbrook", key),
              ERROR_SUCCESS);
    // The trace path travels through this registry value and not through the command line, so it
    // has to be stored before the program starts.
    ASSERT_EQ(key.SetString("penvale_Log", log.string()), ERROR_SUCCESS);

    const std::filesystem::path xvfb = penvale::test::DataDir().parent_path() / "support" / "run_in_xvfb.sh";
    platform::Process program;
    // With "bash -c", the first argument after the script becomes $0 and the next one $1; "driver"
    // fills the first place so that the program's path arrives as the "$1" the script starts.
    ASSERT_EQ(program.Start(xvfb.string(), {"--wm", "bash", "-c", kDriver, "driver",
                                            (std::filesystem::path(bin) / "penvale").string()}),
              ERROR_SUCCESS);
    // The driver's two polling loops sleep at most 400 times 0.05 s, 20 s each, so the minute
    // leaves room for both and for starting the X server.
    ASSERT_EQ(program.Wait(60000), platform::WAIT_OBJECT_0);
    DWORD code = 99;
    ASSERT_TRUE(program.ExitCode(code));
    // Code 90 means that no window was found and 91 that the program was still running after the
    // wait that follows the close request; otherwise the driver ends with the program's own code.
    // The 99 set beforehand cannot pass for success.
    EXPECT_EQ(code, 0u);

    const std::string trace = penvale::test::ReadFile(log);
    // Lines must stand here in the order the program writes them; a start-up step that is moved or
    // reworded has to be changed here as well.
    const std::vector<std::string> expected = {
        "penvale started.",
        "< Application::OnInit()",
        "parsing the command line",
        "looking for a running instance",
        "installing the help provider, image handlers and art provider",
        "installing the resource loader",
        "initialising the application services",
        "selecting the language",
        "handling the information and help switches",
        "starting the splash",
        "configuring the document engine",
        "connecting the framework to the engine",
        "setting the application name",
        "creating the client application",
        "registering the window creators",
        "creating the main frame",
        "registering the option pages",
        "embedding the document engine's commands",
        "restoring the window layout",
        "Application::OnInit() - started",
        "</Application::OnInit()",
        "main window shown",
        "< Application::CloseApplication()",
        "< CTarvoClientApp::disconnectFromServer( )",
        "</Application::CloseApplication()",
        "< Application::OnExit()",
        "</Application::OnExit()",
        "penvale exited successfully. Work time=",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
        // Each search begins behind the previous match, so other trace lines may come between, but
        // a step that appears only before its predecessor counts as missing.
        size_t found = trace.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << trace;
        at = found + line.size();
    }
    EXPECT_EQ(trace.find("< Application::CloseApplication()", at), std::string::npos) << "closed twice";
    // The last match ends at "Work time=", so the unit is looked for behind the number and not
    // somewhere earlier in the trace.
    EXPECT_NE(trace.find(" ms", at), std::string::npos);
}

}  // namespace
