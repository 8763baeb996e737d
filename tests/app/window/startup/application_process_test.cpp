// The program itself under an X server with a window manager: its trace shows the start-up steps
// in order, the main window comes after the start-up message, the close box closes it once and
// the exit line carries the work time.
#include "platform/registry/registry.h"

#include "tests/app/window/program_run.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Adds nothing to the scoped fixture; the name only groups the test under its own suite.
class ApplicationProcess : public penvale::test::ScopedTest {};

TEST_F(ApplicationProcess, TracesTheStartupStepsInOrderAndExitsWithItsWorkTime) {
    penvale::test::MakeProgramFolders(scope_);
    const std::filesystem::path log = scope_.Root() / "trace.log";
    platform::RegKey key;
    // The log path has to be stored before the program starts, because the first line looked for
    // below is written right at its start.
    ASSERT_EQ(platform::RegKey::Create(platform::RegHive::CurrentUser, "Software\\Velbrook", key),
              ERROR_SUCCESS);
    ASSERT_EQ(key.SetString("penvale_Log", log.string()), ERROR_SUCCESS);

    // A wrong exit code does not stop the test here, so the trace is still read and can show how
    // far the run got.
    EXPECT_EQ(penvale::test::RunProgramAndCloseIt(), 0u);

    const std::string trace = penvale::test::ReadFile(log);
    // Each entry is a piece of text looked for inside the trace, so other output may stand before,
    // after or between them. The last one stops at the equals sign because the time differs from
    // run to run.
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
    // Offset just past the last match. If "penvale started." is found at 0, the next search begins
    // at 16, so a step traced too early is not found.
    size_t at = 0;
    for (const std::string& line : expected) {
        size_t found = trace.find(line, at);
        // Has to end the test: adding a length to npos would wrap round to a small offset, and the
        // later searches would start near the top again.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << trace;
        at = found + line.size();
    }
    EXPECT_EQ(trace.find("< Application::CloseApplication()", at), std::string::npos) << "closed twice";
    // Looks for the unit after the work time; the number itself is not checked.
    EXPECT_NE(trace.find(" ms", at), std::string::npos);
}

}  // namespace
