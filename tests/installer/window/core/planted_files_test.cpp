// Files in folders others may write to, and the INI file beside the program: what another user
// can put there must neither hang the set-up nor be written through.
#include "installer/core/configuration.h"
#include "installer/core/continuation.h"
#include "installer/core/installer_log.h"
#include "installer/core/options.h"
#include "installer/setup/configuration_report.h"
#include "installer/quenby_app.h"
#include "tests/installer/window/installer_test_support.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using penvale::test::ReadFile;
using penvale::test::WaitUntil;
using penvale::test::WriteFile;

constexpr uid_t kOtherUser = 65534;

// Runs `work` in a child process; false when it has not ended within the wait limit (it is then
// killed).
bool EndsInTime(const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    if (WaitUntil([&] { return waitpid(child, &status, WNOHANG) != 0; }))
        return true;
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}

class PlantedFilesTest : public test::InstallerTest {
protected:
    void SetUp() override {
        test::InstallerTest::SetUp();
        options.productName = "Penvale";
        options.workingFolder = (scope_.Root() / "work").string() + "/";
        fs::create_directories(options.workingFolder);
    }
    fs::path Work() const { return options.workingFolder; }
    fs::path LogFile() const { return Work() / "Penvale_Log.txt"; }

    Options options;
};

// Pins the hang: a FIFO where the continuation file should be blocked the start for ever.
TEST_F(PlantedFilesTest, AFifoInPlaceOfTheContinuationFileDoesNotHangTheStart) {
    ASSERT_EQ(mkfifo((Work() / ContinuationFileName(options)).c_str(), 0600), 0);
    EXPECT_TRUE(EndsInTime([&] {
        Options read;
        read.productName = "Penvale";
        ReadContinuationFile(read, Work().string());
        _exit(read.installType == kTypicalInstall && read.workingFolder == Work().string() ? 0 : 1);
    }));
}

TEST_F(PlantedFilesTest, TheLogIsNeverWrittenThroughALinkIntoAFifoOrIntoAFileOfAnotherUser) {
    options.logReady = true;
    const fs::path victim = scope_.Root() / "victim.txt";
    WriteFile(victim, "untouched");
    fs::create_symlink(victim, LogFile());
    EXPECT_TRUE(EndsInTime([&] { WriteLog(options, "through the link"); }));
    EXPECT_EQ(ReadFile(victim), "untouched");

    fs::remove(LogFile());
    ASSERT_EQ(mkfifo(LogFile().c_str(), 0600), 0);
    EXPECT_TRUE(EndsInTime([&] { WriteLog(options, "into the FIFO"); }));

    fs::remove(LogFile());
    WriteFile(LogFile(), "theirs\n");
    ASSERT_EQ(chown(LogFile().c_str(), kOtherUser, kOtherUser), 0);
    WriteLog(options, "into their file");
    EXPECT_EQ(ReadFile(LogFile()), "theirs\n");

    fs::remove(LogFile());
    ResetLogFallback();
    WriteLog(options, "our own");
    EXPECT_EQ(ReadFile(LogFile()), "our own\n");
}

// Pins the run without a single-instance lock: a fall-back lock folder of another user was
// ignored and the set-up went on.
TEST_F(PlantedFilesTest, RefusesToRunWhenTheLockFolderIsAnotherUsers) {
    unsetenv("XDG_RUNTIME_DIR");
    const fs::path runtime = scope_.Temp() / ("velbrook-runtime-" + std::to_string(getuid()));
    fs::create_directories(runtime);
    ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
    ASSERT_EQ(chown(runtime.c_str(), kOtherUser, kOtherUser), 0);
    bool ran = false;
    {
        CQuenbyApp app;
        app.runWizard = [&](CQuenbyApp&) { return ran = true; };
        EXPECT_FALSE(app.InitInstance({}));
        EXPECT_NE(app.ExitCode(), 0);
    }
    EXPECT_FALSE(ran);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "You do not have permission to view this folder.");
}

// Pins values holding NUL or line-break bytes, which went onto the package's command line.
TEST_F(PlantedFilesTest, ExtraPropertiesHoldingANulOrALineBreakAreRefused) {
    const fs::path program = scope_.Root() / "bin" / "quenby";
    const fs::path ini = scope_.Root() / "bin" / "quenby.ini";
    for (const std::string& value : {std::string("a\0b", 3), std::string("a\rb")}) {
        boxes.clear();
        WriteFile(ini, "[Properties]\nGOOD=1\nBAD=" + value + "\n");
        Options o;
        o.extraProperties = "unchanged";
        if (value.find('\0') != std::string::npos) {
            EXPECT_FALSE(ReportConfiguration(o, ReadExeIniProperties(o, program)));
            EXPECT_EQ(o.extraProperties, "unchanged");
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Invalid the INI file. Please check the valid format of this file.");
        } else {
            // A lone CR ends the line, as the original reads it: "b" is no entry.
            EXPECT_TRUE(ReadExeIniProperties(o, program));
            EXPECT_EQ(o.extraProperties, "GOOD=\"1\" BAD=\"a\" ");
        }
    }
}

// Pins the quadratic read: every section of the INI file beside the program was read by parsing
// the whole file again (a 349 KB file held the start for 43 s).
TEST_F(PlantedFilesTest, ALargeIniFileBesideTheProgramIsReadInOnePass) {
    const fs::path program = scope_.Root() / "bin" / "quenby";
    std::string text;
    constexpr int kSections = 10000;
    for (int i = 0; i < kSections; ++i)
        text += "[S" + std::to_string(i) + "]\nP" + std::to_string(i) + "=value " + std::to_string(i) + "\n";
    ASSERT_GT(text.size(), 100000u);
    WriteFile(scope_.Root() / "bin" / "quenby.ini", text);
    Options o;
    EXPECT_TRUE(EndsInTime([&] {
        Options read;
        _exit(ReadExeIniProperties(read, program) ? 0 : 1);
    }));
    ASSERT_TRUE(ReadExeIniProperties(o, program));
    EXPECT_EQ(o.extraProperties.rfind("P9999=\"value 9999\" "), o.extraProperties.size() - 19);
}

// Documents go to the user's application; programs are run.
TEST_F(PlantedFilesTest, LaunchFilesThatAreDocumentsAreOpenedAndProgramsRun) {
    const fs::path opened = scope_.Temp() / "opened";
    const fs::path opener = scope_.Temp() / "opener";
    WriteFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.string() + "'\n");
    fs::permissions(opener, fs::perms::owner_all);
    setenv("VELBROOK_OPEN_COMMAND", opener.c_str(), 1);
    const fs::path ran = scope_.Temp() / "ran";
    WriteFile(Work() / "readme.txt", "read me");
    WriteFile(Work() / "tool.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + ran.string() + "'\n");
    fs::permissions(Work() / "tool.sh", fs::perms::owner_all);

    CQuenbyApp app;
    Options& o = app.GetOptions();
    o.workingFolder = Work().string();
    o.launchFiles = {{"readme.txt", ""}, {"tool.sh", " --flag"}};
    app.RunLaunchFiles();
    unsetenv("VELBROOK_OPEN_COMMAND");

    // Each writes one line, whole once it ends.
    auto written = [](const fs::path& file) {
        return WaitUntil([&] { return ReadFile(file).ends_with('\n'); });
    };
    ASSERT_TRUE(written(opened));
    ASSERT_TRUE(written(ran));
    EXPECT_EQ(ReadFile(opened), (Work() / "readme.txt").string() + "\n");
    EXPECT_EQ(ReadFile(ran), "--flag\n");
}

}  // namespace
}  // namespace quenby
