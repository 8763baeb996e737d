// AppLog.txt: the log target of the program's application traits.
#include "app/startup/app_log.h"

#include "app/settings/app_settings.h"
#include "app/tracer/event_tracer.h"

#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/thread.h>

#include <cstdio>
#include <filesystem>
#include <string>

wxLog* CAppTraits::CreateLogTarget() {
    wxLog::EnableLogging(true);
    wxLog::AddTraceMask("i18n");
    return new CTarvoLogger(AppSettings::instance().getLogFile());
}

CTarvoLogger::CTarvoLogger(const wxString& file, std::uintmax_t limit)
    : wxLogStderr(nullptr), logFile(file), sizeLimit(limit) {}

void CTarvoLogger::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) {
    // The toolkit's debug lines ("... lost focus even though it didn't have it") and its
    // translation traces for texts a catalog lacks (every English text, in English) tell a user
    // or an administrator nothing: a missing text is the tests' business.
    wxString mask;
    if (level == wxLOG_Debug || (level == wxLOG_Trace && info.GetStrValue(wxLOG_KEY_TRACE_MASK, &mask) &&
                                 mask == "i18n" && message.Contains(" not found ")))
        return;
    // The line carries its own time stamp; errors and warnings say what they are.
    wxString text = message;
    if (level == wxLOG_Error || level == wxLOG_FatalError)
        text = _("Error: ") + message;
    else if (level == wxLOG_Warning)
        text = _("Warning: ") + message;
    DoLogString(text, info.timestamp);
}

void CTarvoLogger::DoLogString(const wxString& message, time_t) {
    const wxString line = wxNow() + " " + message;
    const std::string bytes = line.utf8_string() + "\r\n\r\n";
    if (!logFile.empty()) {
        RotateIfFull(bytes.size());
        if (FILE* f = std::fopen(logFile.utf8_str(), "ab")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fflush(f);
            std::fclose(f);
        }
    }
    // The log is the file's: what a user must read on standard error is written there once, in
    // the user's words and without the log's time stamp and prefix, by whoever says it.
}

void CTarvoLogger::RotateIfFull(std::uintmax_t adding) {
    namespace fs = std::filesystem;
    const fs::path path = fs::path(logFile.utf8_string());
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size == 0 || size + adding <= sizeLimit)
        return;
    fs::path old = path;
    old += ".old";
    fs::rename(path, old, ec);
}

bool LogFailedCheck(const std::string& line) {
    if (!wxThread::IsMain() || !wxLog::IsEnabled() || !dynamic_cast<CTarvoLogger*>(wxLog::GetActiveTarget()))
        return false;
    wxLogWarning("%s", wxString::FromUTF8(line));
    std::fprintf(stderr, "%s: %s\n", EventTracer::ProgramName().c_str(), line.c_str());
    std::fflush(stderr);
    return true;
}
