// The event tracer: routing of a line by the control block, its exact texts and limits, how a
// block is created or replaced, and the age rule of the log file.
#include "app/tracer/event_tracer.h"

#include "app/tracer/event_tracer_internal.h"
#include "platform/process/eventlog.h"
#include "platform/registry/registry.h"
#include "platform/ipc/sharedmem.h"
#include "tests/support/stderr_capture.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace tarvo::tracer::detail;
namespace el = platform::eventlog;
using penvale::test::ReadFile;
using penvale::test::StderrCapture;
using penvale::test::WriteFile;

// 2026-12-14 14:12:04 UTC.
constexpr long long kFixedNow = 1797257524;
// One step of a file time's upper 32 bits: 2^32 ticks of 100 ns, about 429.5 seconds. The age rule
// counts in these steps, so 600 of them are about 2.98 days.
constexpr std::uint64_t kHighUnit = 1ULL << 32;

// Ids above any real process id, so test blocks never meet a live program's.
std::uint32_t FakePid() {
    // The process id picks a range of 16 ids and the counter a place in it: process 1000 gets
    // 4,000,016,000 to 4,000,016,015. The 17th call in a process gives the first id again, so a
    // test that leaves a block behind could be met by a later one. Linux process ids stay below
    // 2^22, so the sum fits 32 bits.
    static std::atomic<std::uint32_t> next{0};
    return 4'000'000'000u + static_cast<std::uint32_t>(getpid()) * 16 + next++ % 16;
}

// A failed ASSERT here returns from this helper alone; the calling test runs on with the failure
// recorded and the old path still in the block.
void SetBlockLogFile(TracerControlBlock& block, const std::string& path) {
    const auto wide = Utf8ToUtf16(path);
    // The limit is in UTF-16 units, not bytes, and leaves the array's last element, index 260, for
    // the terminator.
    ASSERT_TRUE(wide && wide->size() <= 260);
    // Clears the whole array first, so a shorter path doesn't keep the tail of a longer one set
    // before and ends in a NUL without one being written.
    std::fill(std::begin(block.logFile), std::end(block.logFile), u'\0');
    std::copy(wide->begin(), wide->end(), block.logFile);
}

// Reports that would go to syslog, kept for the test.
class EventLogRecorder {
public:
    struct Event {
        std::string source;
        int priority;
        std::string text;
        // Lets a test compare a whole list of events at once, order included.
        bool operator==(const Event&) const = default;
    };
    EventLogRecorder() {
        // The sink holds this object's address, so the recorder has to stay where it was built
        // until its destructor takes the sink away. The views are copied into strings because they
        // are kept after the call that passed them.
        el::Tests_SetSink([this](std::string_view source, int priority, std::string_view text) {
            events.push_back({std::string(source), priority, std::string(text)});
        });
    }
    ~EventLogRecorder() { el::Tests_SetSink({}); }
    std::vector<Event> events;
};

// Stamps are written in local time, so tests that compare them exactly hold one of these while
// they trace. It changes the environment of the whole process and puts it back when it goes out of
// scope.
class TimeZoneUtc {
public:
    TimeZoneUtc() {
        const char* tz = std::getenv("TZ");
        // Copies the text before setenv can make the pointer stale. An empty optional means the
        // variable was not set, which the destructor must tell apart from one set to an empty
        // text.
        saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~TimeZoneUtc() {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the zone it worked out earlier; without this call the restored
        // variable might not take effect for later conversions.
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

// Stores raw bytes under any type, so a test can plant values that are not proper strings. The
// value's name is the running program's name with "_Log" added, the same name that a tracer looks
// up when it makes a block.
void SetRegistryLogValue(DWORD type, const void* data, DWORD size) {
    platform::RegKey key;
    ASSERT_EQ(platform::RegKey::Create(platform::RegHive::CurrentUser, "Software\\Velbrook", key),
              ERROR_SUCCESS);
    ASSERT_EQ(key.SetValue(EventTracer::ProgramName() + "_Log", type, data, size), ERROR_SUCCESS);
}

void SetRegistryLogPath(const std::string& path) {
    // The size counts the terminating NUL, as a string value is normally stored; the table of
    // registry values further down covers data without one.
    SetRegistryLogValue(platform::REG_SZ, path.c_str(), static_cast<DWORD>(path.size() + 1));
}

// ---- Routing

struct RouteCase {
    // The fields from level to lineLevel go into RouteLine; those after them are the expected
    // answer.
    const char* what;
    std::int32_t level;
    std::int32_t output;
    std::uint32_t noEventLog;
    bool hasLogFile;
    int lineLevel;
    bool debugger;
    bool logFile;
    bool eventLog;
    // Compared only when eventLog is true, so the 0 in the other rows is a filler and not an
    // expected type.
    std::uint16_t eventType;
};

TEST(EventTracerRouting, TableOfLevelOutputAndEventLogSwitch) {
    constexpr auto E = el::EVENTLOG_ERROR_TYPE, W = el::EVENTLOG_WARNING_TYPE,
                   I = el::EVENTLOG_INFORMATION_TYPE, S = el::EVENTLOG_SUCCESS;
    // The rows fix these rules: a line passes when its level is at most the threshold, but
    // threshold 6 passes level 6 alone and a level 6 line passes no lower threshold. Output 1 or 2
    // picks one target, and the event log is decided apart from it. For example, threshold 4,
    // output 2 and a line of level 4 reach both the file and the event log, while a level 5 line
    // at threshold 5 reaches the file but not the event log.
    const RouteCase cases[] = {
        {"defaults are silent", 0, 0, 1, false, 1, false, false, false, 0},
        {"defaults silent for level 6", 0, 0, 1, false, 6, false, false, false, 0},
        {"debugger at threshold", 3, 1, 1, false, 3, true, false, false, 0},
        {"debugger above threshold", 3, 1, 1, false, 4, false, false, false, 0},
        {"level 6 passes only 6", 6, 1, 0, false, 6, true, false, true, S},
        {"level 6 drops trace level", 6, 1, 0, false, 3, false, false, false, 0},
        {"level 6 drops level 1", 6, 2, 0, true, 1, false, false, false, 0},
        {"file takes 1", 4, 2, 1, true, 1, false, true, false, 0},
        {"file takes 4", 4, 2, 1, true, 4, false, true, false, 0},
        {"file drops 5", 4, 2, 1, true, 5, false, false, false, 0},
        {"file drops 6", 4, 2, 1, true, 6, false, false, false, 0},
        {"file needs a path", 4, 2, 1, false, 1, false, false, false, 0},
        {"level 5 to file, not event log", 5, 2, 0, true, 5, false, true, false, 0},
        {"level 5 to debugger, not event log", 5, 1, 0, false, 5, true, false, false, 0},
        {"event log only: error 1", 3, 0, 0, false, 1, false, false, true, E},
        {"event log only: error 2", 3, 0, 0, false, 2, false, false, true, E},
        {"event log only: warning 3", 3, 0, 0, false, 3, false, false, true, W},
        {"event log only: 4 fails level", 3, 0, 0, false, 4, false, false, false, 0},
        {"information 4", 4, 2, 0, true, 4, false, true, true, I},
        {"event log switched off", 4, 0, 7, false, 1, false, false, false, 0},
        {"unknown output mode", 4, 9, 0, true, 1, false, false, true, E},
        {"negative threshold", -1, 1, 0, true, 1, false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Route route = RouteLine(c.level, c.output, c.noEventLog, c.hasLogFile, c.lineLevel);
        EXPECT_EQ(route.debugger, c.debugger);
        EXPECT_EQ(route.logFile, c.logFile);
        EXPECT_EQ(route.eventLog, c.eventLog);
        if (c.eventLog) {
            EXPECT_EQ(route.eventType, c.eventType);
        }
    }
}

// Base for tests that open a tracer of their own under an invented process id. A test either calls
// OpenWith for fixed settings or opens the tracer itself to see what a new block holds.
class EventTracerTest : public penvale::test::ScopedTest {
protected:
    EventLogRecorder events_;  // nothing reaches the real syslog
    // The clock override is static and shared by the process, so a time fixed by one test would
    // otherwise reach the tests after it.
    void TearDown() override { EventTracer::Tests_SetNow(0); }
    std::filesystem::path Log() const { return scope_.Temp() / "trace.log"; }
    // A tracer of its own, with the block set as a tool would.
    void OpenWith(EventTracer& tracer, std::int32_t level, std::int32_t output, std::uint32_t noEventLog) {
        // Kept in the fixture so that a test can work out the block's name again and open a second
        // view of it.
        pid_ = FakePid();
        tracer.Open(pid_);
        ASSERT_TRUE(tracer.IsOpen());
        // Block() hands out a read-only pointer, but the memory behind it is the shared block that
        // a tool may write, so changing it here has the same effect as a change from outside.
        auto* block = const_cast<TracerControlBlock*>(tracer.Block());
        block->level = level;
        block->output = output;
        block->noEventLog = noEventLog;
        SetBlockLogFile(*block, Log().string());
    }
    std::uint32_t pid_ = 0;
};

TEST_F(EventTracerTest, LinesReachTheOutputsTheBlockNames) {
    EventTracer tracer;
    OpenWith(tracer, 4, EventTracer::kOutputLogFile, 0);
    tracer.WriteLine("error", 1);
    tracer.WriteLine("detail", 5);
    tracer.WriteLine("info", 4);
    tracer.WriteLine("success", 6);
    // The line break comes before a line and not after it, so the file starts with one and has
    // none at its end. Levels 5 and 6 are missing because the threshold is 4.
    EXPECT_EQ(ReadFile(Log()), "\nerror\ninfo");
    // Level 1 arrives as an error and level 4 as information. The text comes without the line
    // break that the file gets.
    const std::vector<EventLogRecorder::Event> expected = {{"TarvoEventTracer", LOG_ERR, "error"},
                                                           {"TarvoEventTracer", LOG_INFO, "info"}};
    EXPECT_EQ(events_.events, expected);
}

TEST_F(EventTracerTest, DebuggerOutputGoesToStandardErrorAndExcludesTheFile) {
    EventTracer tracer;
    OpenWith(tracer, 3, EventTracer::kOutputDebugger, 1);
    StderrCapture capture(scope_.Temp() / "stderr.txt");
    tracer.WriteLine("first", 3);
    tracer.WriteLine("skipped", 4);
    tracer.WriteLine("second", 2);
    EXPECT_EQ(capture.Text(), "\nfirst\nsecond");
    // The block does name a log file, so its absence shows that the debugger output replaces the
    // file and does not add to it.
    EXPECT_FALSE(std::filesystem::exists(Log()));
}

TEST_F(EventTracerTest, ChangesToTheBlockApplyFromTheNextLine) {
    EventTracer tracer;
    OpenWith(tracer, 0, 0, 1);
    // Another view of the same block, as a tool outside the process holds it.
    platform::SharedMemory tool;
    // This is a second mapping made by name, not the tracer's own pointer, so the test also shows
    // that the name leads to the memory the tracer reads.
    ASSERT_TRUE(tool.OpenExisting(EventTracer::BlockName(pid_), sizeof(TracerControlBlock)));
    auto* block = static_cast<TracerControlBlock*>(tool.Data());
    tracer.WriteLine("before", 1);
    block->level = 1;
    block->output = EventTracer::kOutputLogFile;
    tracer.WriteLine("after", 1);
    // Output 0 is enough to silence the line here although level 1 still passes, because the event
    // log is switched off as well.
    block->output = 0;
    tracer.WriteLine("off again", 1);
    EXPECT_EQ(ReadFile(Log()), "\nafter");
}

TEST_F(EventTracerTest, UnwritableLogFileLosesOnlyThatLine) {
    EventTracer tracer;
    OpenWith(tracer, 3, EventTracer::kOutputLogFile, 1);
    auto* block = const_cast<TracerControlBlock*>(tracer.Block());
    SetBlockLogFile(*block, (scope_.Temp() / "missing-folder" / "x.log").string());
    // The folder does not exist, so the file can't be created. The line is dropped, not kept for
    // later: once the path is good, the file holds "kept" alone.
    tracer.WriteLine("lost", 1);
    SetBlockLogFile(*block, Log().string());
    tracer.WriteLine("kept", 1);
    EXPECT_EQ(ReadFile(Log()), "\nkept");
}

// The log never grows past 1 MiB: a line that would pass it first renames the log "<log>.old",
// so the two hold the latest lines and at most 2 MiB between them, however many starts write.
TEST_F(EventTracerTest, TheLogFileIsBoundedAndKeepsItsPredecessor) {
    EventTracer tracer;
    OpenWith(tracer, 3, EventTracer::kOutputLogFile, 1);
    const std::string line(1000, 'x');
    // A line takes 1002 to 1005 bytes with its line break and number, about 2.5 million bytes
    // together. That is more than two full logs, so the rename happens twice and the second one
    // has to replace an existing ".old" file.
    for (int i = 0; i < 2500; ++i)
        tracer.WriteLine(line + std::to_string(i), 1);
    const std::filesystem::path old = Log().string() + ".old";
    ASSERT_TRUE(std::filesystem::exists(old));
    EXPECT_LE(std::filesystem::file_size(Log()), 1048576u);
    EXPECT_LE(std::filesystem::file_size(old), 1048576u);
    // The rename comes when the next line would not fit, so the old log falls short of 1 MiB by
    // less than one line, at most 1005 bytes here.
    EXPECT_GT(std::filesystem::file_size(old), 1048576u - 1010u);
    const std::string text = ReadFile(Log());
    EXPECT_TRUE(text.ends_with("\n" + line + "2499")) << text.substr(text.size() - 20);
    // The new log starts with a line's own line break, so no line was split between the two files.
    EXPECT_EQ(text.front(), '\n');
}

// ---- Texts and limits

TEST(EventTracerText, TimeStampAndTagsAreExact) {
    std::tm t{};
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    // Months count from 0 and years from 1900, so 0 prints as 01 and the 126 below as 2026. The
    // month stands before the day.
    t.tm_mon = 0;
    t.tm_mday = 9;
    t.tm_year = 126;
    const std::string stamp = FormatTimeStamp(t);
    EXPECT_EQ(stamp, "03:04:05 01/09/2026 ");
    // The stamp ends in a space, which therefore shows inside the quotes. The opening tag has a
    // space where the closing tag has its slash, so names in a pair start in the same column.
    EXPECT_EQ(BeginTag("Application::OnInit()", stamp),
              "\n< Application::OnInit()  time=\"03:04:05 01/09/2026 \">");
    EXPECT_EQ(EndTag("Application::OnInit()", stamp),
              "\n</Application::OnInit()  time=\"03:04:05 01/09/2026 \">");
    t.tm_hour = 23;
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_year = 99;
    EXPECT_EQ(FormatTimeStamp(t), "23:04:05 12/31/1999 ");
}

TEST(EventTracerText, StartAndExitLines) {
    EXPECT_EQ(EventTracer::StartLine("Mon Dec 14 14:12:04 2026", "penvale"),
              "Mon Dec 14 14:12:04 2026 penvale started.");
    EXPECT_EQ(EventTracer::ExitLine("T", "penvale", 0, 1234),
              "T penvale exited successfully. Work time=1234 ms");
    EXPECT_EQ(EventTracer::ExitLine("T", "penvale", 2, 0), "T penvale exited with failure. Work time=0 ms");
}

TEST(EventTracerText, CutsAtCharactersNeverInsideOne) {
    EXPECT_EQ(CutToChars("abcdef", 3), "abc");
    EXPECT_EQ(CutToChars("abc", 3), "abc");
    EXPECT_EQ(CutToChars("", 0), "");
    // The limit counts characters, not bytes: two accented letters are four bytes.
    EXPECT_EQ(CutToChars("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");
    // A character of four bytes counts as one, though it would take two UTF-16 units. The literal
    // is split because a "b" straight after \x80 would be read as another hex digit.
    EXPECT_EQ(CutToChars("a\xF0\x9F\x98\x80"
                         "b",
                         2),
              "a\xF0\x9F\x98\x80");
}

TEST(EventTracerText, Utf16RoundTripAndMalformedUtf8) {
    const std::string text = "/tmp/\xD0\xB6\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB-\xF0\x9F\x98\x80.log";
    const auto wide = Utf8ToUtf16(text);
    ASSERT_TRUE(wide);
    EXPECT_EQ(*wide, u"/tmp/журнал-\U0001F600.log");
    EXPECT_EQ(Utf16ToUtf8(*wide), text);
    // In order: a lead byte with nothing after it, an overlong form, an encoded surrogate, a code
    // point above U+10FFFF, a byte that UTF-8 does not use, and a continuation byte with no lead.
    // Each one makes the whole conversion fail, with no partial result.
    for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "a\x80"})
        EXPECT_FALSE(Utf8ToUtf16(bad)) << bad;
}

// The process's own tracer, switched on for a test through its block as a tool would.
class ProcessTracerTest : public EventTracerTest {
protected:
    // The static calls such as Trace and Write take no tracer and go to the process's own, whose
    // block carries the real process id. It must already exist when the test starts, as this opens
    // it and does not create it.
    void SetUp() override {
        ASSERT_TRUE(tool_.OpenExisting(EventTracer::BlockName(static_cast<std::uint32_t>(getpid())),
                                       sizeof(TracerControlBlock)));
        block_ = static_cast<TracerControlBlock*>(tool_.Data());
        // The snapshot must come before the changes below, since TearDown copies it back over the
        // whole block.
        std::memcpy(&saved_, block_, sizeof saved_);
        block_->level = 5;
        block_->output = EventTracer::kOutputLogFile;
        block_->noEventLog = 1;
        SetBlockLogFile(*block_, Log().string());
    }
    void TearDown() override {
        // The block outlives the test, so settings left in it would keep tracing switched on for
        // later tests, into a log path belonging to this one.
        std::memcpy(block_, &saved_, sizeof saved_);
        EventTracerTest::TearDown();
    }
    platform::SharedMemory tool_;
    TracerControlBlock* block_ = nullptr;
    TracerControlBlock saved_{};
};

TEST_F(ProcessTracerTest, TraceStampsAndCutsItsText) {
    TimeZoneUtc utc;
    EventTracer::Tests_SetNow(kFixedNow);
    EventTracer::Trace("%s opened %d files", "viewer", 3);
    EventTracer::Trace("%s", std::string(3000, 'x').c_str());
    const std::string stamp = "14:12:04 12/14/2026 ";
    // The cut at 2047 characters applies to the text alone; the stamp is added on top of it.
    EXPECT_EQ(ReadFile(Log()), "\n" + stamp + "viewer opened 3 files\n" + stamp + std::string(2047, 'x'));
}

TEST_F(ProcessTracerTest, TraceTextTakesOutsideTextAsItIs) {
    TimeZoneUtc utc;
    EventTracer::Tests_SetNow(kFixedNow);
    // The percent signs come out unchanged because this call does not treat its text as a format.
    // Passed to Trace as the format, the same text would ask for arguments that are not there.
    EventTracer::TraceText("100%s %n done");
    EXPECT_EQ(ReadFile(Log()), "\n14:12:04 12/14/2026 100%s %n done");
}

TEST_F(ProcessTracerTest, TraceCaughtSaysWhatTheHandlerCaught) {
    TimeZoneUtc utc;
    EventTracer::Tests_SetNow(kFixedNow);
    try {
        throw std::runtime_error("no such page");
    } catch (...) {
        // The call is given no exception, so it has to find the current one by itself and must be
        // made inside the handler. A standard exception adds its what() text; the thrown int below
        // becomes "unknown exception".
        EventTracer::TraceCaught("View - failed");
    }
    try {
        throw 7;
    } catch (...) {
        EventTracer::TraceCaught("Menu - failed");
    }
    EXPECT_EQ(ReadFile(Log()),
              "\n14:12:04 12/14/2026 View - failed: no such page\n14:12:04 12/14/2026 Menu - failed: unknown "
              "exception");
}

TEST_F(ProcessTracerTest, ScopeWritesBeginAndEndTags) {
    TimeZoneUtc utc;
    EventTracer::Tests_SetNow(kFixedNow);
    {
        EventTracer::Scope scope("Application::%s()", "OnInit");
        EventTracer::Write("inside", 1);
    }
    {
        // Named takes the text as it is, so "%s" stays in the name, while the constructor above
        // formats its arguments. The scope is returned by value and still writes one end tag.
        const auto scope = EventTracer::Scope::Named("file %s.pdf");
        EXPECT_EQ(scope.Name(), "file %s.pdf");
    }
    // A tag begins with a line break of its own and the writer puts another before each line,
    // which leaves an empty line above every tag.
    EXPECT_EQ(ReadFile(Log()),
              "\n\n< Application::OnInit()  time=\"14:12:04 12/14/2026 \">"
              "\ninside"
              "\n\n</Application::OnInit()  time=\"14:12:04 12/14/2026 \">"
              "\n\n< file %s.pdf  time=\"14:12:04 12/14/2026 \">"
              "\n\n</file %s.pdf  time=\"14:12:04 12/14/2026 \">");
}

TEST_F(ProcessTracerTest, ScopeNameIsCutAt519Characters) {
    // Both ways of making a scope are checked, since one formats its name and the other takes it
    // whole. In the accented case 519 characters are 1038 bytes, so a limit counted in bytes would
    // fail here.
    const EventTracer::Scope ascii("%s", std::string(600, 'n').c_str());
    EXPECT_EQ(ascii.Name(), std::string(519, 'n'));
    std::string accented;
    for (int i = 0; i < 600; ++i)
        accented += "\xC3\xA9";
    const auto named = EventTracer::Scope::Named(accented);
    EXPECT_EQ(named.Name(), accented.substr(0, 519 * 2));
    const EventTracer::Scope formatted("%s", accented.c_str());
    EXPECT_EQ(formatted.Name(), accented.substr(0, 519 * 2));
}

TEST_F(ProcessTracerTest, LevelSixHidesTraceLinesAndTags) {
    // At this threshold, level 6 lines alone pass, so ordinary trace lines and scope tags vanish
    // although 6 is the highest level.
    block_->level = 6;
    EventTracer::Trace("hidden %d", 1);
    { EventTracer::Scope scope("hidden"); }
    EventTracer::Write("shown", 6);
    EXPECT_EQ(ReadFile(Log()), "\nshown");
}

TEST_F(ProcessTracerTest, NullTextAndNullFormatWriteNothing) {
    const char* none = nullptr;
    EventTracer::Write(none, 1);
    EventTracer::Trace(none);
    // Not even a stamp or a line break is written, as either would have created the file.
    EXPECT_FALSE(std::filesystem::exists(Log()));
}

// ---- Creating or adopting the block

TEST_F(EventTracerTest, NewBlockWithoutRegistryValueHasTheSilentDefaults) {
    EventTracer tracer;
    const std::uint32_t pid = FakePid();
    tracer.Open(pid);
    ASSERT_TRUE(tracer.IsOpen());
    EXPECT_TRUE(tracer.CreatedBlock());
    TracerControlBlock expected;
    // Clears any padding too, so that memcmp can compare the block byte by byte. A new block must
    // therefore be zero everywhere but in noEventLog.
    std::memset(&expected, 0, sizeof expected);
    expected.noEventLog = 1;
    EXPECT_EQ(std::memcmp(tracer.Block(), &expected, sizeof expected), 0);
    struct stat info {};
    // On Linux shared memory objects appear as files in this folder, which lets the test read the
    // mode. The block must be open to its owner alone.
    ASSERT_EQ(stat(("/dev/shm" + EventTracer::BlockName(pid)).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    tracer.Close();
    EXPECT_FALSE(tracer.IsOpen());
    platform::SharedMemory gone;
    EXPECT_FALSE(gone.OpenExisting(EventTracer::BlockName(pid), sizeof(TracerControlBlock)));
}

TEST_F(EventTracerTest, NewBlockTakesTheLogFileFromTheRegistry) {
    SetRegistryLogPath(Log().string());
    WriteFile(Log(), "earlier run");
    EventTracer tracer;
    tracer.Open(FakePid());
    ASSERT_TRUE(tracer.CreatedBlock());
    // A log path in the registry is enough to turn tracing on: level 3, output to the file and the
    // event log enabled, in place of the silent defaults.
    EXPECT_EQ(tracer.Block()->level, 3);
    EXPECT_EQ(tracer.Block()->output, EventTracer::kOutputLogFile);
    EXPECT_EQ(tracer.Block()->noEventLog, 0u);
    EXPECT_EQ(Utf16ToUtf8(LogFileOf(*tracer.Block())), Log().string());
    tracer.WriteLine("next run", 3);
    // The existing log is young, so it is kept and the new line is added at its end.
    EXPECT_EQ(ReadFile(Log()), "earlier run\nnext run");
}

TEST_F(EventTracerTest, NewBlockEmptiesAnExpiredLogFile) {
    SetRegistryLogPath(Log().string());
    WriteFile(Log(), "old lines");
    const auto born = BirthFileTime(Log());
    if (!born)
        GTEST_SKIP() << "the file system keeps no birth times";
    // Turns the birth time into Unix seconds: ticks of 100 ns divided by 10 million, less the
    // seconds from 1601 to 1970. One unit is about 429.5 seconds, so 601 * 430 = 258,430 seconds
    // is some 300 more than 601 units need, which covers the rounding.
    EventTracer::Tests_SetNow(static_cast<long long>(*born / 10'000'000 - 11644473600LL) + 601 * 430);
    EventTracer tracer;
    tracer.Open(FakePid());
    ASSERT_TRUE(tracer.CreatedBlock());
    EXPECT_TRUE(std::filesystem::exists(Log()));
    EXPECT_EQ(ReadFile(Log()), "");
}

TEST_F(EventTracerTest, LeftoverBlockOfADeadProcessWithTheSameIdIsReplaced) {
    SetRegistryLogPath(Log().string());
    const std::uint32_t pid = FakePid();
    // What a killed process with this id left behind, with settings of its own.
    platform::SharedMemory dead;
    // The old block stays mapped here while the tracer opens, so the name must come to stand for a
    // new block even though the old memory is still in use.
    ASSERT_EQ(dead.Create(EventTracer::BlockName(pid), sizeof(TracerControlBlock)),
              platform::SharedMemory::Opened::Created);
    auto* old = static_cast<TracerControlBlock*>(dead.Data());
    old->level = 5;
    old->output = EventTracer::kOutputDebugger;
    old->noEventLog = 9;
    SetBlockLogFile(*old, (scope_.Temp() / "elsewhere.log").string());

    EventTracer tracer;
    tracer.Open(pid);
    ASSERT_TRUE(tracer.IsOpen());
    EXPECT_TRUE(tracer.CreatedBlock());
    EXPECT_EQ(tracer.Block()->level, 3);
    EXPECT_EQ(tracer.Block()->output, EventTracer::kOutputLogFile);
    EXPECT_EQ(Utf16ToUtf8(LogFileOf(*tracer.Block())), Log().string());
    tracer.WriteLine("line", 3);
    EXPECT_EQ(ReadFile(Log()), "\nline");
    EXPECT_FALSE(std::filesystem::exists(scope_.Temp() / "elsewhere.log"));

    // A tool that opens the name now steers the new process, not the dead one's block.
    platform::SharedMemory tool;
    // Opens by name once more: had the tracer kept a block that the name no longer leads to, this
    // level change would not silence it.
    ASSERT_TRUE(tool.OpenExisting(EventTracer::BlockName(pid), sizeof(TracerControlBlock)));
    static_cast<TracerControlBlock*>(tool.Data())->level = 0;
    tracer.WriteLine("silenced", 3);
    EXPECT_EQ(ReadFile(Log()), "\nline");
}

TEST_F(EventTracerTest, BlockOfAnotherSizeIsReplaced) {
    const std::uint32_t pid = FakePid();
    platform::SharedMemory odd;
    ASSERT_EQ(odd.Create(EventTracer::BlockName(pid), 64), platform::SharedMemory::Opened::Created);
    // A pattern that is not zero, so that anything taken over from the old block would show in the
    // check of the defaults below.
    std::memset(odd.Data(), 0x55, 64);
    EventTracer tracer;
    tracer.Open(pid);
    ASSERT_TRUE(tracer.IsOpen());
    EXPECT_TRUE(tracer.CreatedBlock());
    EXPECT_EQ(tracer.Block()->noEventLog, 1u);
}

// The tests that need root, a suite of their own so that ctest reports it skipped, not passed.
class EventTracerAsRoot : public EventTracerTest {};

TEST_F(EventTracerAsRoot, BlockAnotherUserPlantedIsReportedAndTracingGoesOnFromTheRegistry) {
    if (geteuid() != 0)
        GTEST_SKIP() << "handing a block to another user needs root";
    SetRegistryLogPath(Log().string());
    const std::uint32_t pid = FakePid();
    const std::string name = EventTracer::BlockName(pid);
    {
        const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, sizeof(TracerControlBlock)), 0);
        TracerControlBlock planted = DefaultBlock();
        planted.level = 6;
        planted.output = EventTracer::kOutputDebugger;
        ASSERT_EQ(pwrite(fd, &planted, sizeof planted, 0), static_cast<ssize_t>(sizeof planted));
        // Done after the settings are written, so the block that the tracer meets is complete and
        // differs from its own in the owner.
        ASSERT_EQ(fchown(fd, 4242, 4242), 0);
        close(fd);
    }
    // Removes the planted block even when an ASSERT leaves the test early. The tracer will not do
    // it, since Close leaves a block it did not create.
    struct Unplant {
        std::string name;
        ~Unplant() { shm_unlink(name.c_str()); }
    } unplant{name};

    EventTracer tracer;
    tracer.Open(pid);
    ASSERT_TRUE(tracer.IsOpen());
    // Open and yet not created: the tracer works from settings of its own while the name still
    // belongs to the other user's block.
    EXPECT_FALSE(tracer.CreatedBlock());
    // Counted before the line below is written, because that line has level 3 and goes to the
    // event log as well.
    ASSERT_EQ(events_.events.size(), 1u);
    EXPECT_EQ(events_.events[0].source, "TarvoEventTracer");
    EXPECT_EQ(events_.events[0].priority, LOG_WARNING);
    EXPECT_NE(events_.events[0].text.find(name), std::string::npos) << events_.events[0].text;
    EXPECT_EQ(tracer.Block()->level, 3);
    tracer.WriteLine("still traced", 3);
    EXPECT_EQ(ReadFile(Log()), "\nstill traced");

    // The stranger's block keeps its owner and its settings, and closing leaves it there.
    tracer.Close();
    struct stat info {};
    ASSERT_EQ(stat(("/dev/shm" + name).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4242u);
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    TracerControlBlock after{};
    EXPECT_EQ(pread(fd, &after, sizeof after, 0), static_cast<ssize_t>(sizeof after));
    close(fd);
    EXPECT_EQ(after.level, 6);
}

struct RegistryValueCase {
    const char* what;
    DWORD type;
    // A string with an explicit length, so a value may hold NULs inside or at its end, or have
    // none.
    std::string bytes;
    // Empty when the value must be refused. The block then keeps level 0 and an empty path.
    std::optional<std::u16string> expected;
};

TEST_F(EventTracerTest, RegistryValueIsReadBoundedWhateverItsType) {
    const std::string at260 = "/" + std::string(259, 'a');
    // The explicit lengths keep the NULs: 15 is the 14 characters of the path and its terminator.
    // The type plays no part, so even a dword's bytes are read as text up to the first NUL. A path
    // that is too long is refused whole, not shortened, as a cut path would name a different file.
    const RegistryValueCase cases[] = {
        {"plain string", platform::REG_SZ, std::string("/var/log/p.log\0", 15), u"/var/log/p.log"},
        {"expandable string", platform::REG_EXPAND_SZ, std::string("/x.log\0", 7), u"/x.log"},
        {"binary without a NUL", platform::REG_BINARY, "/bin.log", u"/bin.log"},
        {"binary cut at its NUL", platform::REG_BINARY, std::string("/a.log\0junk", 11), u"/a.log"},
        {"dword", platform::REG_DWORD, std::string("A\0\0\0", 4), u"A"},
        {"non-ASCII path", platform::REG_SZ, "/tmp/\xD0\xB6.log", u"/tmp/ж.log"},
        {"260 characters", platform::REG_SZ, at260, std::u16string(at260.begin(), at260.end())},
        {"261 characters refused", platform::REG_SZ, at260 + "b", std::nullopt},
        {"far too long refused", platform::REG_BINARY, std::string(5000, 'z'), std::nullopt},
        {"malformed UTF-8 refused", platform::REG_SZ, "/tmp/\xFF.log", std::nullopt},
        {"empty", platform::REG_SZ, std::string("\0", 1), std::nullopt},
        {"starts with NUL", platform::REG_BINARY, std::string("\0/a", 3), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetRegistryLogValue(c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        EXPECT_EQ(RegistryLogPath(EventTracer::ProgramName()), c.expected);
        // A fresh block for each row, so a path accepted in one row cannot hide a refusal in the
        // next.
        TracerControlBlock block = DefaultBlock();
        ApplyRegistrySettings(block, EventTracer::ProgramName(), NowFileTime());
        EXPECT_EQ(block.level, c.expected ? 3 : 0);
        // Matters most for the path of 260 characters, which fills the array up to its last
        // element.
        EXPECT_EQ(block.logFile[260], u'\0');
        EXPECT_EQ(LogFileOf(block), c.expected.value_or(u""));
    }
}

TEST_F(EventTracerTest, MissingKeyOrValueLeavesTheDefaults) {
    EXPECT_EQ(RegistryLogPath(EventTracer::ProgramName()), std::nullopt);
    SetRegistryLogPath("/somewhere.log");
    // The value set above belongs to this program's name, so another program does not pick up its
    // log path.
    EXPECT_EQ(RegistryLogPath("another-program"), std::nullopt);
}

// ---- Age rule

TEST(EventTracerAge, ExpiresAfter600HighWordUnits) {
    struct Case {
        const char* what;
        std::uint64_t created;
        std::uint64_t now;
        bool expired;
    };
    const std::uint64_t base = FileTimeFromUnix(kFixedNow);
    // The last tick before the upper half goes up by one, used below to show that the lower half
    // is ignored.
    const std::uint64_t lowEnd = (base | 0xFFFFFFFFULL);
    // Age is the difference of the upper halves, expired above 600. From a lower half of zero, 601
    // units less one tick still differ by 600 and the log is kept. From lowEnd, 600 units and one
    // tick carry into the upper half, differ by 601 and expire. A creation time after now gives a
    // negative difference, which wraps to a huge unsigned number and expires too.
    const Case cases[] = {
        {"same time", base, base, false},
        {"600 units", base, base + 600 * kHighUnit, false},
        {"601 units", base, base + 601 * kHighUnit, true},
        {"just under 601 units by the low word", base & ~0xFFFFFFFFULL,
         (base & ~0xFFFFFFFFULL) + 601 * kHighUnit - 1, false},
        {"high words alone count", lowEnd, lowEnd + 600 * kHighUnit + 1, true},
        {"creation in the future wraps", base + kHighUnit, base, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogExpired(c.created, c.now), c.expired) << c.what;
    // The ticks of 100 ns between the start of 1601 and the start of 1970.
    EXPECT_EQ(FileTimeFromUnix(0), 116444736000000000ULL);
}

// Calls the age rule directly, with a time reckoned from the real birth time of a file, so no test
// has to wait or change the clock. Where the file system gives no birth time, these tests are
// skipped.
class EventTracerAgeFile : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        log_ = scope_.Temp() / "age.log";
        WriteFile(log_, "lines of an earlier run");
        // Sets a known mode, so that a test can tell whether an emptied log keeps it.
        std::filesystem::permissions(log_, std::filesystem::perms(0640),
                                     std::filesystem::perm_options::replace);
        const auto born = BirthFileTime(log_);
        if (!born)
            GTEST_SKIP() << "the file system keeps no birth times";
        born_ = *born;
    }
    std::filesystem::path log_;
    std::uint64_t born_ = 0;
};

TEST_F(EventTracerAgeFile, YoungLogIsKept) {
    // Adding whole units leaves the lower half as it was, so the difference is exactly 600, the
    // last value that keeps the log.
    EXPECT_FALSE(ApplyLogAgeRule(log_, born_ + 600 * kHighUnit));
    EXPECT_EQ(ReadFile(log_), "lines of an earlier run");
}

TEST_F(EventTracerAgeFile, OldLogIsEmptiedOnceAndItsAgeRestarts) {
    const std::uint64_t now = born_ + 601 * kHighUnit;
    ASSERT_TRUE(ApplyLogAgeRule(log_, now));
    EXPECT_EQ(ReadFile(log_), "");
    // Linux has no call to set a birth time, so the age can restart only with a new file, and that
    // file has to be given the old one's mode.
    EXPECT_EQ(std::filesystem::status(log_).permissions(), std::filesystem::perms(0640));
    const auto reborn = BirthFileTime(log_);
    ASSERT_TRUE(reborn);
    EXPECT_GE(*reborn, born_);
    // The new file's age counts from its reset, so the next start keeps what it wrote.
    WriteFile(log_, "new");
    EXPECT_FALSE(ApplyLogAgeRule(log_, *reborn + 600 * kHighUnit));
    EXPECT_EQ(ReadFile(log_), "new");
    // No stray temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(log_.parent_path()), {}), 1);
}

TEST_F(EventTracerAgeFile, LinkedLogIsEmptiedInPlaceOfItsTarget) {
    const auto link = scope_.Temp() / "link.log";
    std::filesystem::create_symlink(log_, link);
    ASSERT_TRUE(ApplyLogAgeRule(link, born_ + 700 * kHighUnit));
    // The rule has to follow the link and work on its target. Replacing the path it was given
    // would turn the link into a plain file and leave the old lines in the target.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(log_), "");
}

TEST_F(EventTracerAgeFile, MissingOrUnwritableLogIsLeftAlone) {
    const auto missing = scope_.Temp() / "missing.log";
    // The rule empties logs but does not create them, so a path with no file behind it stays that
    // way.
    EXPECT_FALSE(ApplyLogAgeRule(missing, born_ + 700 * kHighUnit));
    EXPECT_FALSE(std::filesystem::exists(missing));
    // A folder stands for a log that can't be written. Unlike a read-only file, it also works when
    // the tests run as root, whom mode bits don't stop.
    EXPECT_FALSE(ApplyLogAgeRule(scope_.Temp(), born_ + 700 * kHighUnit));
}

}  // namespace
