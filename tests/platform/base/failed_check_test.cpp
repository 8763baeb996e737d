// Failed checks in the builds users run: one line to the program's log and to standard error,
// and the program goes on.
#include "platform/base/failed_check.h"

#include "tests/support/stderr_capture.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>
#include <wx/debug.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using penvale::test::StderrCapture;

class FailedCheckTest : public penvale::test::ScopedTest {
protected:
    // The capture lives only for this call, so the result holds what run wrote to standard error
    // while it was in force.
    std::string Stderr(const std::function<void()>& run) {
        StderrCapture capture(scope_.Root() / "stderr.txt");
        run();
        return capture.Text();
    }
    std::vector<std::string> logged_;
};

TEST(FailedCheckLine, NamesTheConditionTheFunctionAndThePlaceAndAddsTheMessage) {
    EXPECT_EQ(platform::FailedCheckLine("a/b.cpp", 12, "Go", "n > 0", ""),
              "assertion \"n > 0\" failed in Go() at a/b.cpp:12");
    EXPECT_EQ(platform::FailedCheckLine("b.cpp", 3, "Stop", "ok", "no file"),
              "assertion \"ok\" failed in Stop() at b.cpp:3: no file");
}

TEST_F(FailedCheckTest, TheLineGoesToStandardErrorUnlessTheLogWroteItThere) {
    const std::string line = "assertion \"x\" failed in F() at f.cpp:1: m";
    const struct {
        bool haveLog;
        bool logWritesStderr;
        std::string stderrText;
    } cases[] = {
        {false, false, line + "\n"},
        {true, false, line + "\n"},
        {true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.haveLog) + std::to_string(c.logWritesStderr));
        logged_.clear();
        // Without a log the function object stays empty, and the report must still reach standard
        // error.
        platform::FailedCheckLog log;
        if (c.haveLog)
            log = [&](const std::string& text) {
                logged_.push_back(text);
                // The answer says whether the log itself wrote to standard error; true keeps the
                // line from appearing there twice.
                return c.logWritesStderr;
            };
        EXPECT_EQ(Stderr([&] { platform::ReportFailedCheck(log, "f.cpp", 1, "F", "x", "m"); }), c.stderrText);
        EXPECT_EQ(logged_, c.haveLog ? std::vector<std::string>{line} : std::vector<std::string>{});
    }
}

TEST_F(FailedCheckTest, ACheckThatFailsWhileTheReportIsWrittenIsNotReportedAgain) {
    // The function captures its own variable by reference, so the inner report goes through the
    // same log. Unless the nested report is dropped, the two would call each other without end.
    platform::FailedCheckLog log = [&](const std::string& text) {
        logged_.push_back(text);
        platform::ReportFailedCheck(log, "g.cpp", 2, "G", "inner", "");
        return true;
    };
    // The log answers true for the outer line and the inner check is dropped without a trace, so
    // standard error stays empty.
    EXPECT_EQ(Stderr([&] { platform::ReportFailedCheck(log, "f.cpp", 1, "F", "outer", ""); }), "");
    EXPECT_EQ(logged_, std::vector<std::string>{"assertion \"outer\" failed in F() at f.cpp:1"});
}

TEST_F(FailedCheckTest, AToolkitCheckIsReportedAndTheProgramGoesOn) {
    // The handler is shared by the whole process and the one installed next captures this fixture.
    // The old one is put back before the first ASSERT, which could leave the test early.
    const wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
    platform::ReportFailedChecksAndGoOn([&](const std::string& text) {
        logged_.push_back(text);
        return false;
    });
    bool wentOn = false;
    const std::string err = Stderr([&] {
        wxFAIL_MSG("the sum does not add up");
        wentOn = true;
    });
    wxSetAssertHandler(previous);
    EXPECT_TRUE(wentOn);
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_NE(logged_[0].find("failed_check_test.cpp:"), std::string::npos) << logged_[0];
    EXPECT_NE(logged_[0].find(": the sum does not add up"), std::string::npos) << logged_[0];
    // The log answered false, so the same line also goes to standard error, ended by a newline.
    EXPECT_EQ(err, logged_[0] + "\n");
}

}  // namespace
