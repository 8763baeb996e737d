/*
 * Turns an event type into a syslog priority and sends the text to syslog, or to a test function
 * while one is set. Reporting and setting that function share one mutex, which also keeps each
 * openlog, syslog and closelog sequence whole. Debug text takes no lock and goes straight to
 * standard error.
 */
#include "platform/process/eventlog.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <syslog.h>

namespace platform::eventlog {

namespace {

// openlog keeps a pointer to its ident and is process-wide, so one report at a time.
std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

Tests_Sink& Sink() {
    static Tests_Sink sink;
    return sink;
}

}  // namespace

int SyslogPriority(WORD eventType) {
    switch (eventType) {
        case EVENTLOG_ERROR_TYPE:
            return LOG_ERR;
        case EVENTLOG_WARNING_TYPE:
            return LOG_WARNING;
        case EVENTLOG_AUDIT_SUCCESS:
            return LOG_NOTICE;
        case EVENTLOG_AUDIT_FAILURE:
            return LOG_WARNING;
        case EVENTLOG_SUCCESS:
        case EVENTLOG_INFORMATION_TYPE:
        default:
            return LOG_INFO;
    }
}

bool Report(std::string_view source, WORD eventType, std::string_view message) {
    if (message.empty())
        return false;
    const int priority = SyslogPriority(eventType);
    std::unique_lock lock(LogMutex());
    if (Sink()) {
        // The copy outlives the lock, so the function runs unlocked and may itself report or set
        // another sink without a deadlock.
        const Tests_Sink sink = Sink();
        lock.unlock();
        sink(source, priority, message);
        return true;
    }
    // syslog needs a terminated ident that lives until closelog, and a view promises no
    // terminator.
    const std::string ident(source);
    openlog(ident.empty() ? nullptr : ident.c_str(), LOG_PID, LOG_USER);
    // The text goes in as an argument, never as the format.
    syslog(LOG_USER | priority, "%.*s", static_cast<int>(message.size()), message.data());
    closelog();
    return true;
}

void DebugOutput(std::string_view text) {
    if (text.empty())
        return;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void Tests_SetSink(Tests_Sink sink) {
    std::lock_guard lock(LogMutex());
    Sink() = std::move(sink);
}

}  // namespace platform::eventlog
