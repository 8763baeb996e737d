// Failed checks reported and passed over, through wxWidgets' assertion handler.
#include "platform/base/failed_check.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>

namespace platform {

namespace {
// Kept here because wxWidgets' handler is a plain function pointer and cannot carry the log with
// it.
FailedCheckLog g_log;

void OnFailedCheck(const wxString& file, int line, const wxString& function, const wxString& condition,
                   const wxString& message) {
    // Converted to UTF-8 here, so the reporting code below needs no wxWidgets types.
    ReportFailedCheck(g_log, file.utf8_string(), line, function.utf8_string(), condition.utf8_string(),
                      message.utf8_string());
}
}  // namespace

std::string FailedCheckLine(std::string_view file, int line, std::string_view function,
                            std::string_view condition, std::string_view message) {
    std::string text = "assertion \"" + std::string(condition) + "\" failed in " + std::string(function) +
                       "() at " + std::string(file) + ":" + std::to_string(line);
    if (!message.empty())
        text += ": " + std::string(message);
    return text;
}

void ReportFailedCheck(const FailedCheckLog& log, std::string_view file, int line, std::string_view function,
                       std::string_view condition, std::string_view message) {
    // One flag a thread: a check failing inside the log call or the formatting returns at once
    // instead of recursing without end, while a failure on another thread is still reported.
    static thread_local bool reporting = false;
    if (reporting)
        return;
    reporting = true;
    const std::string text = FailedCheckLine(file, line, function, condition, message);
    // An empty std::function throws when called, so it is tested first. A log answering true has
    // already written to standard error, and printing again would show the line twice.
    if (!log || !log(text)) {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
    }
    reporting = false;
}

void ReportFailedChecksAndGoOn(FailedCheckLog log) {
    // Stored before the handler is installed, so the first check it receives already finds the
    // log.
    g_log = std::move(log);
    wxSetAssertHandler(OnFailedCheck);
}

}  // namespace platform
