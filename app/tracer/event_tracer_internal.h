#pragma once
// Pieces of the event tracer that know nothing of shared memory, so tests can check them alone.

#include "app/tracer/event_tracer.h"

#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarvo::tracer::detail {

// Which outputs take a line of `lineLevel`, read from the block at the moment of the write.
struct Route {
    bool debugger = false;
    bool logFile = false;
    bool eventLog = false;
    std::uint16_t eventType = 0;  // the event-log type when eventLog is set
};

// Level test: a threshold of 6 passes only level 6; any other passes what is at most the threshold.
bool PassesLevel(std::int32_t threshold, int lineLevel);
// The event-log type of a level; none for 5 and for levels outside 1-6.
std::optional<std::uint16_t> EventTypeOfLevel(int lineLevel);
Route RouteLine(std::int32_t threshold, std::int32_t output, std::uint32_t noEventLog, bool hasLogFile,
                int lineLevel);

// "hh:mm:ss MM/DD/YYYY " (note the trailing blank).
std::string FormatTimeStamp(const std::tm& localTime);
// "\n< name  time=\"stamp\">" and "\n</name  time=\"stamp\">".
std::string BeginTag(std::string_view name, std::string_view stamp);
std::string EndTag(std::string_view name, std::string_view stamp);

// Cuts UTF-8 text to at most `maxChars` characters without splitting one.
std::string_view CutToChars(std::string_view text, std::size_t maxChars);
// printf into a bounded buffer, then cut to `maxChars` characters.
std::string FormatBounded(std::size_t maxChars, const char* format, va_list args);

// UTF-8 to UTF-16 and back; nullopt when the UTF-8 is malformed.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Copies the block's log path (bounded: the field may be rewritten by another process meanwhile).
std::u16string LogFileOf(const TracerControlBlock& block);

// A block with the defaults: nothing passes, no output, no syslog.
TracerControlBlock DefaultBlock();
// The log path of HKCU "Software\<company>" "<programName>_Log", whatever the value's type:
// read bounded, cut at its first NUL, refused (nullopt) when it is not UTF-8 or longer than
// the 260 UTF-16 units the block holds.
std::optional<std::u16string> RegistryLogPath(std::string_view programName);
// Fills a new block from the registry: log file, level 3, syslog on; applies the age rule.
void ApplyRegistrySettings(TracerControlBlock& block, std::string_view programName,
                           std::uint64_t nowFileTime);

// Times as FILETIME counts: 100 ns since 1601-01-01 UTC.
std::uint64_t FileTimeFromUnix(std::int64_t seconds, std::uint32_t nanoseconds = 0);
// True when a log created at `created` is too old at `now`: the difference of the high 32-bit
// words (units of about 429.5 s), taken as an unsigned 32-bit number, is above 600 (~71.6 h).
bool LogExpired(std::uint64_t createdFileTime, std::uint64_t nowFileTime);
// The file's birth time as a FILETIME, when the file system keeps one.
std::optional<std::uint64_t> BirthFileTime(const std::filesystem::path& file);
// The age rule: an expired log is replaced by an empty file of the same mode, so its age starts
// again. A missing or unwritable file, or one without a birth time, is left alone. True when
// the log was emptied.
bool ApplyLogAgeRule(const std::filesystem::path& file, std::uint64_t nowFileTime);

// How large the log file grows: a line that would take it past this first renames it
// "<file>.old" (replacing an older one), so the log and its predecessor hold at most twice this.
constexpr std::uintmax_t kMaxLogBytes = std::uintmax_t{1} << 20;
// Appends a line break and `text` to the log; opened and closed for the one line, so other
// processes and tools may share the file. Only a regular file is renamed when full.
void AppendToLog(const std::string& path, std::string_view text, std::uintmax_t limit = kMaxLogBytes);

// The clock: the test override, else the system's.
std::int64_t NowUnixSeconds();
std::uint64_t NowFileTime();
std::string CurrentTimeStamp();

}  // namespace tarvo::tracer::detail
