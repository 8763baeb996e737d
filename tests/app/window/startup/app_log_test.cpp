// AppLog.txt: line format, the size limit and the log target of the application traits.
#include "app/startup/app_log.h"
#include "app/settings/app_settings.h"
#include "platform/base/failed_check.h"
#include "tests/support/stderr_capture.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <filesystem>
#include <memory>
#include <regex>

namespace fs = std::filesystem;
using penvale::test::ReadFile;
using penvale::test::StderrCapture;

namespace {

// Each test makes its own logger wxWidgets' active target, which is global to the process, and
// reads back the file the logger wrote. previous_ holds the target that was active before, for
// TearDown to put back.
class AppLogTest : public penvale::test::ScopedTest {
protected:
    // SetActiveTarget returns the target it replaces, here the test's own logger, and the caller
    // then owns it, so the delete frees it.
    void TearDown() override { delete wxLog::SetActiveTarget(previous_); }

    // Makes the logger the active target for the test.
    CTarvoLogger* Install(std::unique_ptr<CTarvoLogger> logger) {
        // Taken before release() empties the unique_ptr. The pointer is good until TearDown. Call
        // this once per test: a second call would overwrite previous_ and lose the original
        // target.
        CTarvoLogger* raw = logger.get();
        previous_ = wxLog::SetActiveTarget(logger.release());
        return raw;
    }

    fs::path File() const { return scope_.Root() / "AppLog.txt"; }

    wxLog* previous_ = nullptr;
};

// The day is padded with a space, not a zero, so the 5th is a space and a 5; hence the blank in
// its first class.
const char* const kTime = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}";

// Also pins every line copied to standard error with its time stamp and prefix, where whoever
// says something to the user says it once already.
TEST_F(AppLogTest, EveryRecordIsOneLineWithTheTimeAndTwoLineBreaks) {
    Install(std::make_unique<CTarvoLogger>(wxString::FromUTF8(File().string())));
    StderrCapture capture(scope_.Root() / "stderr.txt");
    wxLogMessage("first %d", 1);
    wxLogError("second");
    wxLog::FlushActive();
    EXPECT_EQ(capture.Text(), "");
    const std::string text = ReadFile(File());
    // The pattern spans the whole file, so an extra record, a missing line break or a prefix on
    // the plain message fails the match.
    const std::regex expected(std::string("^") + kTime + " first 1\r\n\r\n" + kTime +
                              " Error: second\r\n\r\n$");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(AppLogTest, AFullLogIsRenamedOnceAndStartedAfresh) {
    // A record here takes 53 or 54 bytes: 24 of time, a space, 24 or 25 of text and 4 of line
    // breaks. At most three fit in 200 bytes, so twenty records fill the log several times over.
    Install(std::make_unique<CTarvoLogger>(wxString::FromUTF8(File().string()), 200));
    for (int n = 0; n < 20; ++n)
        wxLogMessage("line number %d of the log", n);
    const std::string current = ReadFile(File());
    const std::string old = ReadFile(fs::path(File()) += ".old");
    EXPECT_LE(current.size(), 200u);
    EXPECT_LE(old.size(), 200u);
    EXPECT_NE(current.find("line number 19 "), std::string::npos);
    // The newest record belongs in the current file alone.
    EXPECT_EQ(old.find("line number 19 "), std::string::npos);
    EXPECT_FALSE(old.empty());
    // One older generation only.
    EXPECT_FALSE(fs::exists(fs::path(File()) += ".old.old"));
}

TEST_F(AppLogTest, ALogFileThatCannotBeOpenedLosesTheLineOnly) {
    const fs::path missing = scope_.Root() / "no such folder" / "AppLog.txt";
    Install(std::make_unique<CTarvoLogger>(wxString::FromUTF8(missing.string())));
    wxLogMessage("lost");
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(AppLogTest, TraitsMakeTheLoggerForTheSettingsFolderWithTheI18nMask) {
    // Trace masks are global, so the mask is cleared first; otherwise one left from earlier would
    // satisfy the check below.
    wxLog::RemoveTraceMask("i18n");
    CAppTraits traits;
    std::unique_ptr<wxLog> target(traits.CreateLogTarget());
    // The cast gives null both for no target and for one of another type.
    auto* logger = dynamic_cast<CTarvoLogger*>(target.get());
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(logger->GetLogFile(), AppSettings::instance().getLogFile());
    EXPECT_TRUE(wxLog::IsAllowedTraceMask("i18n"));
    EXPECT_TRUE(wxLog::IsEnabled());

    // The log needs the settings folder; it is there once the program has settings.
    fs::create_directories(fs::path(logger->GetLogFile().utf8_string()).parent_path());
    previous_ = wxLog::SetActiveTarget(target.release());
    wxLogMessage("through the traits");
    const std::string text = ReadFile(AppSettings::instance().getLogFile().utf8_string());
    EXPECT_NE(text.find(" through the traits\r\n\r\n"), std::string::npos) << text;
}

// The handler of the builds users run, in place of the test programs' own for one check.
void FailACheck(bool& wentOn) {
    // Called for its return value, the handler to restore at the end.
    const wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
    platform::ReportFailedChecksAndGoOn(LogFailedCheck);
    wxFAIL_MSG("the sum does not add up");
    // Reached only if the handler returns, so the flag tells the caller that the failed check did
    // not stop the program.
    wentOn = true;
    wxSetAssertHandler(previous);
}

TEST_F(AppLogTest, AFailedCheckGoesToTheLogAndStandardErrorAndTheProgramGoesOn) {
    Install(std::make_unique<CTarvoLogger>(wxString::FromUTF8(File().string())));
    StderrCapture capture(scope_.Root() / "stderr.txt");
    bool wentOn = false;
    FailACheck(wentOn);
    const std::string err = capture.Text();
    EXPECT_TRUE(wentOn);
    const std::string log = ReadFile(File());
    EXPECT_NE(log.find(" Warning: assertion "), std::string::npos) << log;
    EXPECT_NE(log.find("app_log_test.cpp"), std::string::npos) << log;
    EXPECT_NE(log.find(": the sum does not add up\r\n\r\n"), std::string::npos) << log;
    EXPECT_NE(err.find("the sum does not add up"), std::string::npos) << err;
}

TEST_F(AppLogTest, AFailedCheckBeforeTheProgramsLogGoesToStandardError) {
    // A wxLogBuffer keeps a warning in memory until it is flushed, so logging alone would not put
    // the text on standard error here.
    previous_ = wxLog::SetActiveTarget(new wxLogBuffer);
    StderrCapture capture(scope_.Root() / "stderr.txt");
    bool wentOn = false;
    FailACheck(wentOn);
    const std::string err = capture.Text();
    EXPECT_TRUE(wentOn);
    EXPECT_NE(err.find("assertion "), std::string::npos) << err;
    EXPECT_NE(err.find(": the sum does not add up\n"), std::string::npos) << err;
}

}  // namespace
