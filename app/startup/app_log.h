#pragma once
// The application log: everything wxWidgets' logging reports is appended to AppLog.txt in the
// settings folder, through the log target that the program's
// application traits create.

#include <wx/apptrait.h>
#include <wx/log.h>

#include <cstdint>
#include <ctime>
#include <string>

// The program's application traits; the application object creates them.
class CAppTraits : public wxGUIAppTraits {
public:
    ~CAppTraits() override = default;
    // Switches logging on with the trace mask "i18n" and answers a new CTarvoLogger for
    // AppLog.txt; wxWidgets owns it.
    wxLog* CreateLogTarget() override;
};

// Writes every log record as one line "<ctime-form time> <text>" followed by "\r\n\r\n". The
// file is opened, written and closed per line. When a line would take the file past the size
// limit, the file is first renamed to "<name>.old" (replacing an older one), so the log keeps at
// most two files of about the limit each.
class CTarvoLogger : public wxLogStderr {
public:
    static constexpr std::uintmax_t kDefaultSizeLimit = 1024 * 1024;

    explicit CTarvoLogger(const wxString& logFile, std::uintmax_t sizeLimit = kDefaultSizeLimit);
    ~CTarvoLogger() override = default;

    // Writes one log line to the file (when it opens); nothing goes to standard error.
    virtual void DoLogString(const wxString& message, time_t time);

    const wxString& GetLogFile() const { return logFile; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;

private:
    void RotateIfFull(std::uintmax_t adding);

    const wxString logFile;
    const std::uintmax_t sizeLimit;
};

// The application log's part in reporting failed checks (platform::ReportFailedChecksAndGoOn):
// where it is the active log on the main thread it takes the line as a warning, writes it to
// standard error too, and answers true; otherwise (before start-up, another thread) false.
bool LogFailedCheck(const std::string& line);
