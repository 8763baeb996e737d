// The tracer's texts: routing rules, time stamps, tags, bounded formatting and UTF conversions.
#include "app/tracer/event_tracer_internal.h"

#include "platform/process/eventlog.h"
#include "platform/base/utf16.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tarvo::tracer::detail {

// Threshold 6 selects lines of level 6 alone. Other thresholds are ceilings: 4 passes levels up to
// 4 and drops 5 and 6.
bool PassesLevel(std::int32_t threshold, int lineLevel) {
    if (threshold == 6)
        return lineLevel == 6;
    return lineLevel <= threshold;
}

std::optional<std::uint16_t> EventTypeOfLevel(int lineLevel) {
    namespace el = platform::eventlog;
    switch (lineLevel) {
        case 1:
        case 2:
            return el::EVENTLOG_ERROR_TYPE;
        case 3:
            return el::EVENTLOG_WARNING_TYPE;
        case 4:
            return el::EVENTLOG_INFORMATION_TYPE;
        case 6:
            return el::EVENTLOG_SUCCESS;
        default:
            return std::nullopt;  // 5 is detail, too much for the system log
    }
}

// The debugger and the log file exclude each other, since output holds one value; the event log is
// decided apart from both. A level 3 line at threshold 3, with noEventLog at 0, goes to the event
// log as a warning whatever output says.
Route RouteLine(std::int32_t threshold, std::int32_t output, std::uint32_t noEventLog, bool hasLogFile,
                int lineLevel) {
    Route route;
    const bool passes = PassesLevel(threshold, lineLevel);
    route.debugger = output == EventTracer::kOutputDebugger && passes;
    route.logFile = output == EventTracer::kOutputLogFile && passes && hasLogFile;
    if (noEventLog == 0 && passes) {
        if (const auto type = EventTypeOfLevel(lineLevel)) {
            route.eventLog = true;
            route.eventType = *type;
        }
    }
    return route;
}

std::string FormatTimeStamp(const std::tm& t) {
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900. 7 March 2024, 09:05:03 gives "09:05:03
    // 03/07/2024 ", with the closing space part of the stamp.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d %02d/%02d/%0d ", t.tm_hour, t.tm_min, t.tm_sec,
                  t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
    return text;
}

namespace {
std::string Tag(std::string_view opening, std::string_view name, std::string_view stamp) {
    std::string tag;
    tag.reserve(opening.size() + name.size() + stamp.size() + 12);
    tag.append(opening).append(name).append(" ").append(" time=\"").append(stamp).append("\">");
    return tag;
}
}  // namespace

std::string BeginTag(std::string_view name, std::string_view stamp) {
    return Tag("\n< ", name, stamp);
}

std::string EndTag(std::string_view name, std::string_view stamp) {
    return Tag("\n</", name, stamp);
}

// The count is compared before it grows, so the cut falls where character maxChars + 1 starts and
// a multi-byte character stays whole. "aéb" cut to 2 keeps three bytes: "aé".
std::string_view CutToChars(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == maxChars)
            return text.substr(0, i);
    }
    return text;
}

std::string FormatBounded(std::size_t maxChars, const char* format, va_list args) {
    // Room for maxChars characters of up to four bytes each; more is cut by vsnprintf.
    std::vector<char> buffer(maxChars * 4 + 1);
    const int written = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    if (written < 0)
        return {};
    // vsnprintf returns the length the whole text needs, which can exceed the buffer. With
    // maxChars 10 the buffer has 41 bytes, so a result of 100 is read as 40, leaving out the NUL.
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(written), buffer.size() - 1);
    return std::string(CutToChars(std::string_view(buffer.data(), length), maxChars));
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
    return platform::Utf8ToUtf16Strict(text);
}

std::string Utf16ToUtf8(std::u16string_view text) {
    return platform::Utf16ToUtf8(text);
}

}  // namespace tarvo::tracer::detail
