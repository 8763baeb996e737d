/*
 * Tests the mapping of event types to syslog priorities, the reporting of events, and debug output
 * to standard error. EventLogTest installs a sink that records what Report hands on, so source,
 * priority and text can be compared exactly. The EventLogSyslog test has no sink and lets Report
 * take its ordinary way.
 */
#include "platform/process/eventlog.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>
#include <string>
#include <syslog.h>
#include <vector>

namespace {

using namespace platform::eventlog;

// Holds copies, because the sink receives string views that need not outlive its call.
struct Captured {
    std::string source;
    int priority;
    std::string message;
};

class EventLogTest : public penvale::test::ScopedTest {
protected:
    EventLogTest() {
        Tests_SetSink([this](std::string_view source, int priority, std::string_view message) {
            captured_.push_back({std::string(source), priority, std::string(message)});
        });
    }
    // The sink captures this, so it must be gone before the fixture is; a later Report would
    // otherwise call into a dead object.
    ~EventLogTest() override { Tests_SetSink({}); }

    std::vector<Captured> captured_;
};

// The last two rows are values that are no single event type; they fall back to LOG_INFO.
TEST(EventLogPriority, EveryEventTypeHasItsPriority) {
    const struct {
        WORD type;
        int priority;
    } table[] = {
        {EVENTLOG_ERROR_TYPE, LOG_ERR},
        {EVENTLOG_WARNING_TYPE, LOG_WARNING},
        {EVENTLOG_INFORMATION_TYPE, LOG_INFO},
        {EVENTLOG_SUCCESS, LOG_INFO},
        {EVENTLOG_AUDIT_SUCCESS, LOG_NOTICE},
        {EVENTLOG_AUDIT_FAILURE, LOG_WARNING},
        {0x0003, LOG_INFO},
        {0xFFFF, LOG_INFO},
    };
    for (const auto& row : table)
        EXPECT_EQ(SyslogPriority(row.type), row.priority) << "type " << row.type;
}

TEST_F(EventLogTest, ReportCarriesSourcePriorityAndTextVerbatim) {
    // The explicit length of 22 keeps the zero byte and the "tail" behind it; without it the
    // string would end at "100%".
    const std::string text("disk %s full\n100%\0tail", 22);
    EXPECT_TRUE(Report("TarvoEventTracer", EVENTLOG_WARNING_TYPE, text));
    ASSERT_EQ(captured_.size(), 1u);
    EXPECT_EQ(captured_[0].source, "TarvoEventTracer");
    EXPECT_EQ(captured_[0].priority, LOG_WARNING);
    EXPECT_EQ(captured_[0].message, text);
}

TEST_F(EventLogTest, EmptyTextIsRefused) {
    EXPECT_FALSE(Report("TarvoEventTracer", EVENTLOG_ERROR_TYPE, ""));
    EXPECT_TRUE(captured_.empty());
}

TEST(EventLogSyslog, FormatCharactersInTheTextAreNotInterpreted) {
    // With the text used as a format, %n would write through a garbage pointer.
    EXPECT_TRUE(Report("PenvaleTest", EVENTLOG_INFORMATION_TYPE, "%s%s%n%n%x"));
    // An empty source is accepted, unlike an empty text.
    EXPECT_TRUE(Report("", EVENTLOG_ERROR_TYPE, "no source"));
}

TEST(EventLogDebugOutput, WritesTheTextToStandardErrorAsItIs) {
    ::testing::internal::CaptureStderr();
    DebugOutput("\n12:00:00 start %d");
    // Adds nothing, not even a line break, as the joined result below shows.
    DebugOutput("");
    DebugOutput("|end");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\n12:00:00 start %d|end");
}

}  // namespace
