// Toolbars across runs of the program itself: a button hidden and a custom toolbar made in one
// run come back in the next and are saved again to the same bytes.
#include "platform/process/process.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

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

class ToolbarWorkspaceProcess : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        fs::create_directories(scope_.Runtime());
        fs::permissions(scope_.Runtime(), fs::perms::owner_all);
        fs::create_directories(scope_.Temp());
        fs::create_directories(Folder());
    }
    fs::path Folder() const { return scope_.Config() / "Velbrook" / "Penvale"; }
    fs::path File() const { return Folder() / "workspace.xml"; }
    void Write(const std::string& text) const {
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
    }
    std::string Run() const {
        const char* bin = std::getenv("PENVALE_BIN_DIR");
        EXPECT_NE(bin, nullptr);
        if (!bin)
            return {};
        const fs::path xvfb = penvale::test::DataDir().parent_path() / "support" / "run_in_xvfb.sh";
        platform::Process program;
        EXPECT_EQ(program.Start(xvfb.string(), {"--wm", "bash", "-c", kDriver, "driver",
                                                (fs::path(bin) / "penvale").string()}),
                  ERROR_SUCCESS);
        EXPECT_EQ(program.Wait(60000), platform::WAIT_OBJECT_0);
        DWORD code = 99;
        EXPECT_TRUE(program.ExitCode(code));
        EXPECT_EQ(code, 0u);
        return penvale::test::ReadFile(File());
    }
};

TEST_F(ToolbarWorkspaceProcess, AHiddenButtonAndACustomToolbarSurviveARestart) {
    const std::string builtIn = Run();
    // The first command the engine's standard toolbar saved as shown.
    const std::regex shown(
        "<toolbar name=\"Standard\\.toolbar\" custom=\"false\" visible=\"true\">\\s*"
        "<command name=\"([^\"]+)\" visible=\"true\"/>");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(builtIn, match, shown)) << builtIn;
    const std::string command = match[1];

    std::string edited = builtIn;
    const std::string button = "<command name=\"" + command + "\" visible=\"true\"/>";
    edited.replace(edited.find(button), button.size(),
                   "<command name=\"" + command + "\" visible=\"false\"/>");
    // A custom toolbar whose title looks like a format, and one named like a command.
    const std::string custom =
        "<toolbar name=\"mine\" title=\"Mine %s%n\" custom=\"true\" visible=\"true\">"
        "<command name=\"" +
        command + "\" visible=\"true\"/></toolbar><toolbar name=\"" + command +
        "\" custom=\"true\" visible=\"true\"/></toolbars>";
    edited.replace(edited.find("</toolbars>"), std::string("</toolbars>").size(), custom);
    Write(edited);

    const std::string first = Run();
    EXPECT_NE(first.find("<command name=\"" + command + "\" visible=\"false\"/>"), std::string::npos)
        << first;
    EXPECT_NE(first.find("<toolbar name=\"mine\" title=\"Mine %s%n\" custom=\"true\" visible=\"true\">"),
              std::string::npos)
        << first;
    // The one named like a command was not made.
    EXPECT_EQ(first.find("<toolbar name=\"" + command + "\""), std::string::npos) << first;
    EXPECT_EQ(Run(), first);
}

}  // namespace
