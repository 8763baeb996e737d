#pragma once
// The system event log (syslog) and the debugger output (standard error).

#include "platform/base/wintypes.h"

#include <functional>
#include <string_view>

namespace platform::eventlog {

// The original's event types.
constexpr WORD EVENTLOG_SUCCESS = 0x0000;
constexpr WORD EVENTLOG_ERROR_TYPE = 0x0001;
constexpr WORD EVENTLOG_WARNING_TYPE = 0x0002;
constexpr WORD EVENTLOG_INFORMATION_TYPE = 0x0004;
constexpr WORD EVENTLOG_AUDIT_SUCCESS = 0x0008;
constexpr WORD EVENTLOG_AUDIT_FAILURE = 0x0010;

// The syslog priority an event type is written with (an unknown type counts as information).
int SyslogPriority(WORD eventType);
// Writes one event under the source name (the syslog ident, facility LOG_USER). False when the
// text is empty. Safe to call from any thread.
bool Report(std::string_view source, WORD eventType, std::string_view message);
// OutputDebugString: writes the text to standard error as it is.
void DebugOutput(std::string_view text);

// Tests: while set, reports go to this function (with their syslog priority) instead of syslog;
// an empty function puts syslog back.
using Tests_Sink = std::function<void(std::string_view source, int priority, std::string_view message)>;
void Tests_SetSink(Tests_Sink sink);

}  // namespace platform::eventlog
