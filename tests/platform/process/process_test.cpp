/*
 * Runs real children (sh, sleep, true and scripts written to a temporary folder) to test Process,
 * RunAndWait and OpenDocument. A Process is started, waited for and then asked for its exit code;
 * RunAndWait does all that in one call with a time limit. Options carry the working folder, extra
 * environment variables and the quiet flag. OurChildren reads /proc to show that no child is left
 * behind, not even as a zombie. Some tests change the environment or current folder of the whole
 * test process and put them back for those that follow.
 */
#include "platform/process/process.h"

#include "tests/support/temp_scope.h"
#include "tests/support/wait_until.h"

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace platform;
using namespace std::chrono_literals;

constexpr DWORD kGenerous = 60000;  // ms; only a hung child would reach it

// Children of this process that still exist, running or zombie.
std::vector<pid_t> OurChildren() {
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (!proc)
        return children;
    while (const dirent* entry = readdir(proc)) {
        // Entries such as "self" or "." give 0 and are skipped; only the numeric names are
        // processes.
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        const std::string stat = penvale::test::ReadFile("/proc/" + std::string(entry->d_name) + "/stat");
        // The command name stands in parentheses and may itself hold spaces or a ')'. In "12 (a)
        // b) S 7" only the last ')' ends it, leaving the state S and the parent 7.
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        // The state is read only to get past it, so a zombie counts like a running child.
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid())
            children.push_back(pid);
    }
    closedir(proc);
    return children;
}

using penvale::test::WaitUntil;

class ProcessTest : public penvale::test::ScopedTest {
protected:
    // Writes a script that can be started directly as a program: the first line names its
    // interpreter, and the owner gets the right to execute it.
    std::filesystem::path Script(const std::string& name, const std::string& body) {
        const auto path = scope_.Temp() / name;
        penvale::test::WriteFile(path, "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }
};

// $$ is the shell's own pid, so the shell itself dies of the signal: 128 + 15 for TERM is 143, 128
// + 9 for KILL is 137.
TEST_F(ProcessTest, ExitCodesAreTheStatusOr128PlusTheSignal) {
    const struct {
        const char* command;
        DWORD code;
    } table[] = {
        {"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"kill -TERM $$", 143}, {"kill -KILL $$", 137}};
    for (const auto& row : table) {
        // An exit status is at most 255, so 999 shows that no code was stored.
        DWORD code = 999;
        EXPECT_EQ(RunAndWait("sh", {"-c", row.command}, kGenerous, code), WAIT_OBJECT_0) << row.command;
        EXPECT_EQ(code, row.code) << row.command;
    }
}

TEST_F(ProcessTest, ArgumentsArriveVerbatimWithoutAShell) {
    // Several arguments would create this file if a shell ever interpreted them.
    const auto marker = scope_.Temp() / "marker";
    const auto out = scope_.Temp() / "args";
    // Each argument is written with a zero byte after it, the one byte an argument cannot contain,
    // so empty ones and those with line breaks stay distinct. The space in the script's own name
    // tests the program path as well.
    const auto recorder =
        Script("record args", R"(for a in "$@"; do printf '%s\0' "$a"; done > "$ARGS_OUT")");
    const std::vector<std::string> args = {"two words",
                                           "\"quoted\" and 'single'",
                                           "a; touch " + marker.string(),
                                           "$(touch " + marker.string() + ")",
                                           "`touch " + marker.string() + "`",
                                           "| cat > " + marker.string(),
                                           "*",
                                           "",
                                           "--option=x",
                                           "back\\slash",
                                           "tab\tand\nnewline",
                                           "$HOME ~ %PATH%",
                                           "\xC3\xBC\xC3\xAF"};
    Process::Options options;
    // The output path travels in the environment, so the argument list holds nothing but the cases
    // under test.
    options.setEnv = {{"ARGS_OUT", out.string()}};
    DWORD code = 999;
    ASSERT_EQ(RunAndWait(recorder.string(), args, kGenerous, code, options), WAIT_OBJECT_0);
    EXPECT_EQ(code, 0u);

    std::vector<std::string> received;
    const std::string bytes = penvale::test::ReadFile(out);
    // Splits at the zero bytes: "a", zero, zero, "b", zero gives "a", "" and "b". A last piece
    // without its zero byte fails the test.
    for (std::size_t start = 0; start < bytes.size();) {
        const auto end = bytes.find('\0', start);
        ASSERT_NE(end, std::string::npos);
        received.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(received, args);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(ProcessTest, WorkingFolderAndEnvironmentApply) {
    const auto folder = scope_.Temp() / "work dir";
    std::filesystem::create_directories(folder);
    const auto out = scope_.Temp() / "seen";
    // Three cases: KEPT is inherited, REPLACED is inherited but overridden by the options, and
    // ADDED exists only in the options, with a '=' inside its value.
    setenv("PENVALE_TEST_KEPT", "kept", 1);
    setenv("PENVALE_TEST_REPLACED", "old", 1);
    const auto script = Script(
        "show",
        R"sh(printf '%s|%s|%s|%s' "$(pwd)" "$PENVALE_TEST_KEPT" "$PENVALE_TEST_REPLACED" "$PENVALE_TEST_ADDED" > "$OUT")sh");
    Process::Options options;
    options.workingDir = folder;
    options.setEnv = {
        {"OUT", out.string()}, {"PENVALE_TEST_REPLACED", "new"}, {"PENVALE_TEST_ADDED", "a=b c"}};
    DWORD code = 999;
    ASSERT_EQ(RunAndWait(script.string(), {}, kGenerous, code, options), WAIT_OBJECT_0);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(penvale::test::ReadFile(out), folder.string() + "|kept|new|a=b c");
    unsetenv("PENVALE_TEST_KEPT");
    unsetenv("PENVALE_TEST_REPLACED");
}

TEST_F(ProcessTest, StartReportsWhyAProgramCannotRun) {
    const auto notExecutable = scope_.Temp() / "plain.txt";
    // The content is a valid script, so the missing right to execute is the only reason left for
    // the refusal.
    penvale::test::WriteFile(notExecutable, "#!/bin/sh\nexit 0\n");
    Process::Options missingFolder;
    missingFolder.workingDir = scope_.Temp() / "no such folder";
    Process::Options badName;
    // A '=' ends the name in an environment entry, so a name containing one cannot be passed on
    // and is refused.
    badName.setEnv = {{"A=B", "x"}};

    const struct {
        std::string program;
        std::vector<std::string> args;
        Process::Options options;
        DWORD error;
    } table[] = {
        {"penvale-no-such-program", {}, {}, ERROR_FILE_NOT_FOUND},
        {"/no/such/folder/program", {}, {}, ERROR_FILE_NOT_FOUND},
        {(scope_.Temp() / "missing").string(), {}, {}, ERROR_FILE_NOT_FOUND},
        {notExecutable.string(), {}, {}, ERROR_ACCESS_DENIED},
        {"true", {}, missingFolder, ERROR_PATH_NOT_FOUND},
        {"true", {std::string("nul\0inside", 10)}, {}, ERROR_INVALID_PARAMETER},
        {"true", {}, badName, ERROR_INVALID_PARAMETER},
        {"", {}, {}, ERROR_INVALID_PARAMETER},
    };
    for (const auto& row : table) {
        Process process;
        EXPECT_EQ(process.Start(row.program, row.args, row.options), row.error) << row.program;
        // After a failed Start the object behaves as if nothing had been started: there is no
        // child to wait for and no exit code.
        EXPECT_EQ(process.Wait(0), WAIT_FAILED) << row.program;
        DWORD code = 0;
        EXPECT_FALSE(process.ExitCode(code));
    }
    DWORD code = 0;
    EXPECT_EQ(RunAndWait("penvale-no-such-program", {}, kGenerous, code), WAIT_FAILED);
}

TEST_F(ProcessTest, WaitTimesOutAndKillEndsTheChild) {
    Process process;
    ASSERT_EQ(process.Start("sleep", {"60"}), ERROR_SUCCESS);
    EXPECT_GT(process.Pid(), 0);
    // A time of 0 only looks and returns at once.
    EXPECT_EQ(process.Wait(0), WAIT_TIMEOUT);
    EXPECT_EQ(process.Wait(50), WAIT_TIMEOUT);
    EXPECT_TRUE(process.Running());
    DWORD code = 0;
    EXPECT_FALSE(process.ExitCode(code));

    process.Kill();
    EXPECT_EQ(process.Wait(INFINITE), WAIT_OBJECT_0);
    EXPECT_FALSE(process.Running());
    ASSERT_TRUE(process.ExitCode(code));
    // 128 + 9: the child was ended by SIGKILL, which it can neither catch nor ignore, so the
    // endless wait above does finish.
    EXPECT_EQ(code, 137u);
    EXPECT_EQ(process.Wait(0), WAIT_OBJECT_0);  // stays ended
}

TEST_F(ProcessTest, RunAndWaitKillsAChildThatOutlivesTheTimeOut) {
    // Waiting the child out would end with WAIT_OBJECT_0 and its exit code.
    DWORD code = 999;
    EXPECT_EQ(RunAndWait("sleep", {"60"}, 100, code), WAIT_TIMEOUT);
    // On a time-out the caller's variable keeps its old value.
    EXPECT_EQ(code, 999u);
    // Checked at once, without WaitUntil: by the time RunAndWait returns, the child must be both
    // killed and reaped.
    EXPECT_TRUE(OurChildren().empty());
}

TEST_F(ProcessTest, QuietSendsOutputAndErrorsNowhere) {
    // The run that is not quiet comes first as a control: it shows that the capture does catch a
    // child's output, so the empty strings of the quiet run mean something.
    for (const bool quiet : {false, true}) {
        Process::Options options;
        options.quiet = quiet;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        DWORD code = 999;
        const DWORD waited =
            RunAndWait("sh", {"-c", "echo loud; echo complaint >&2"}, kGenerous, code, options);
        // Both captures end before the first check, so that a failure message reaches the real
        // output and not the captured text.
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(waited, WAIT_OBJECT_0);
        EXPECT_EQ(out, quiet ? "" : "loud\n");
        EXPECT_EQ(err, quiet ? "" : "complaint\n");
    }
}

TEST_F(ProcessTest, DroppingARunningProcessLeavesNoZombie) {
    {
        Process process;
        ASSERT_EQ(process.Start("sleep", {"0.2"}), ERROR_SUCCESS);
    }
    // The child outlives its Process by about 0.2 seconds, so its end and its reaping have to be
    // waited for.
    EXPECT_TRUE(WaitUntil([] { return OurChildren().empty(); }));
}

TEST_F(ProcessTest, MovedProcessKeepsTheChild) {
    Process first;
    ASSERT_EQ(first.Start("sh", {"-c", "exit 7"}), ERROR_SUCCESS);
    Process second(std::move(first));
    // Deliberate use after the move: the emptied object answers like one never started, and the
    // child now belongs to second alone.
    EXPECT_EQ(first.Wait(0), WAIT_FAILED);
    Process third;
    third = std::move(second);
    ASSERT_EQ(third.Wait(kGenerous), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(third.ExitCode(code));
    EXPECT_EQ(code, 7u);
}

class OpenDocumentTest : public ProcessTest {
protected:
    OpenDocumentTest() {
        out_ = scope_.Temp() / "opened";
        // The opener writes the number of its arguments and the first one to a side file, then
        // renames that to out_. The rename happens in one step, so once out_ exists its content is
        // complete.
        opener_ = Script("opener",
                         R"(printf '%s\n' "$#" "$1" > "$0.part" && mv "$0.part" ")" + out_.string() + "\"");
        // OpenDocument takes the program it starts from this variable, so no real viewer is
        // opened.
        setenv("VELBROOK_OPEN_COMMAND", opener_.c_str(), 1);
    }
    ~OpenDocumentTest() override { unsetenv("VELBROOK_OPEN_COMMAND"); }

    std::filesystem::path out_, opener_;
};

TEST_F(OpenDocumentTest, HandsTheAbsolutePathToTheOpenerAndLeavesNoZombie) {
    // A relative name that starts with '-' must not reach the opener as an option.
    const auto folder = scope_.Temp() / "docs";
    penvale::test::WriteFile(folder / "-n report; x.pdf", "%PDF-1.4\n");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const bool opened = OpenDocument("-n report; x.pdf");
    // The current folder belongs to the whole process. It is restored before the first ASSERT,
    // which could leave the test early.
    std::filesystem::current_path(previous);

    ASSERT_TRUE(opened);
    // OpenDocument returns without waiting for the opener, so the result may appear later.
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(out_); }));
    // The "1" shows that the name, with its spaces and semicolon, arrived as a single argument.
    EXPECT_EQ(penvale::test::ReadFile(out_), "1\n" + (folder / "-n report; x.pdf").string() + "\n");
    EXPECT_TRUE(WaitUntil([] { return OurChildren().empty(); }));
}

TEST_F(OpenDocumentTest, MissingFileOrOpenerFails) {
    EXPECT_FALSE(OpenDocument(scope_.Temp() / "missing.pdf"));
    EXPECT_FALSE(OpenDocument(""));
    const auto file = scope_.Temp() / "present.pdf";
    penvale::test::WriteFile(file, "%PDF-1.4\n");
    // The document exists this time, so the failure can only come from the missing opener.
    setenv("VELBROOK_OPEN_COMMAND", (scope_.Temp() / "no-opener").c_str(), 1);
    EXPECT_FALSE(OpenDocument(file));
    EXPECT_FALSE(std::filesystem::exists(out_));
}

}  // namespace
