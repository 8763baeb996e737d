/*
 * Follows log lines from the first write to where they land. They are held in options.pendingLog
 * until options.logReady is set, then go to a file in the working folder. If that folder cannot be
 * written, one box warns and a chooser may name another; without one the lines go to standard
 * error. The base fixture resets this fallback around every test, so one test's choice does not
 * reach the next. The last test sends failed checks through the same log.
 */
#include "installer/core/installer_log.h"

#include "installer/core/options.h"
#include "platform/base/failed_check.h"
#include "tests/installer/window/installer_test_support.h"

#include <gtest/gtest.h>

#include <wx/debug.h>

#include <filesystem>
#include <thread>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using penvale::test::ReadFile;

class InstallerLogTest : public test::InstallerTest {
protected:
    // The base runs first: it clears the fallback and installs the box recorder that the tests
    // read through boxes.
    void SetUp() override {
        test::InstallerTest::SetUp();
        options.productName = "Tarvo SFX";
        options.workingFolder = (scope_.Root() / "work").string() + "/";
        fs::create_directories(options.workingFolder);
    }
    // A regular file where the folder should be: no user, not even root, can write below it.
    void MakeWorkingFolderUnwritable() {
        options.workingFolder = (scope_.Root() / "file" / "work").string() + "/";
        penvale::test::WriteFile(scope_.Root() / "file", "x");
    }
    // Built from options at each call, so it follows a workingFolder changed after SetUp.
    fs::path LogFile() const { return fs::path(options.workingFolder) / "TarvoSFX_Log.txt"; }

    Options options;
};

TEST_F(InstallerLogTest, NamesTheFileAfterTheProductWithoutBlanks) {
    EXPECT_EQ(GetLogFileName(options), "TarvoSFX_Log.txt");
    options.productName = "Penvale";
    EXPECT_EQ(GetLogFileName(options), "Penvale_Log.txt");
}

TEST_F(InstallerLogTest, HoldsLinesUntilTheWorkingFolderIsReadyThenWritesThemAsOneBlock) {
    EXPECT_TRUE(WriteLog(options, "Start Application"));
    EXPECT_TRUE(WriteLogF(options, "Value %d", 7));
    EXPECT_FALSE(fs::exists(LogFile()));
    // Each held line already carries its line break, so the block can be written out as it stands.
    EXPECT_EQ(options.pendingLog, "Start Application\nValue 7\n");

    // Setting the flag writes nothing by itself; the next WriteLog puts out the held block, one
    // blank line, then its own line. "Next" follows without a blank because nothing is held any
    // more.
    options.logReady = true;
    EXPECT_TRUE(WriteLog(options, "Target path is correct"));
    EXPECT_TRUE(WriteLog(options, "Next"));
    EXPECT_TRUE(options.pendingLog.empty());
    EXPECT_EQ(ReadFile(LogFile()), "Start Application\nValue 7\n\nTarget path is correct\nNext\n");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(InstallerLogTest, FlushesHeldLinesAtTheEndOfARunThatNeverPreparedTheFolder) {
    WriteLog(options, "Start Application");
    WriteLog(options, "Application was finished");
    // Writes although logReady is still false, and adds no blank line since no further line
    // follows the block.
    FlushPendingLog(options);
    EXPECT_EQ(ReadFile(LogFile()), "Start Application\nApplication was finished\n");
    EXPECT_TRUE(options.pendingLog.empty());

    // Without a folder the lines go to the temporary folder, never to standard error, which
    // carries the reasons alone. Pins the whole log dumped there.
    Options early;
    early.productName = "Early";
    WriteLog(early, "Start Application");
    testing::internal::CaptureStderr();
    FlushPendingLog(early);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadFile(platform::folders::TempPath() / "Early_Log.txt"), "Start Application\n");
}

TEST_F(InstallerLogTest, MovesToTheChosenFolderOnceWhenTheWorkingFolderCannotBeWritten) {
    MakeWorkingFolderUnwritable();
    const fs::path other = scope_.Root() / "other" / "TarvoSFX_Data";
    fs::create_directories(other);
    int prompts = 0;
    SetLogFolderChooser([&](Options&) {
        ++prompts;
        return other.string();
    });
    // Held before the failure, so the test also shows that the move to the other folder does not
    // lose earlier lines.
    WriteLog(options, "held");
    options.logReady = true;
    EXPECT_TRUE(WriteLog(options, "one"));
    EXPECT_TRUE(WriteLog(options, "two"));

    EXPECT_EQ(prompts, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Cannot write the log file to " + options.workingFolder + ". Please select another folder");
    EXPECT_EQ(boxes[0].caption, "Tarvo SFX");
    // The chosen folder is kept in tempFolder; workingFolder still names the unwritable one, as
    // the box text compared above shows.
    EXPECT_EQ(options.tempFolder, other.string());
    EXPECT_EQ(ReadFile(other / "TarvoSFX_Log.txt"), "held\n\none\ntwo\n");
    EXPECT_FALSE(fs::exists(LogFile()));
}

TEST_F(InstallerLogTest, GoesToStandardErrorWhenNoFolderIsChosen) {
    MakeWorkingFolderUnwritable();
    // The fixture's SetUp left the folder chooser null, so there is no other folder to take.
    // WriteLog still returns true, as standard error took the line.
    options.logReady = true;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(WriteLog(options, "one"));
    EXPECT_TRUE(WriteLog(options, "two"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "one\ntwo\n");
    EXPECT_EQ(boxes.size(), 1u);  // warned once, not for every line
}

TEST_F(InstallerLogTest, AFailedCheckGoesToTheLogAndStandardErrorAndTheProgramGoesOn) {
    options.logReady = true;
    // Failed checks arrive without an Options, so the log is told which one to use. The pointer is
    // to a fixture member and is cleared below before the fixture goes away.
    SetLogOptions(&options);
    // Called for its return value, the handler to put back at the end, before
    // ReportFailedChecksAndGoOn takes effect.
    const wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
    platform::ReportFailedChecksAndGoOn(LogFailedCheck);
    bool wentOn = false;
    testing::internal::CaptureStderr();
    wxFAIL_MSG("the sum does not add up");
    // A worker thread's check is not written into the main thread's log.
    std::thread([] { wxFAIL_MSG("from a worker"); }).join();
    // Reached only if neither failed check ended the program, the worker's included, since join
    // has returned.
    wentOn = true;
    const std::string err = testing::internal::GetCapturedStderr();
    wxSetAssertHandler(previous);
    SetLogOptions(nullptr);
    EXPECT_TRUE(wentOn);
    const std::string log = ReadFile(LogFile());
    EXPECT_NE(log.find("installer_log_test.cpp:"), std::string::npos) << log;
    EXPECT_NE(log.find(": the sum does not add up\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("from a worker"), std::string::npos) << log;
    EXPECT_NE(err.find(": the sum does not add up\n"), std::string::npos) << err;
    EXPECT_NE(err.find(": from a worker\n"), std::string::npos) << err;
}

}  // namespace
}  // namespace quenby
