#pragma once
// Component download support: the state of the current download, the typed events that carry a
// download's progress to the user-interface thread, the progress callback that reports to the
// install page and lets the user cancel, the retry question, and the byte-size text.

#include <wx/event.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class wxWindow;

namespace quenby {

struct Options;

// Progress status codes, with the original's numbers.
constexpr std::int32_t kBindStatusDownloadingData = 5;
constexpr std::int32_t kBindStatusEndDownloadData = 6;
constexpr std::int32_t kBindStatusCacheFileNameAvailable = 14;

// Downloader::lastProgressStatus values.
constexpr std::int32_t kProgressNotReported = 1030;
constexpr std::int32_t kProgressEnded = 1031;
constexpr std::int32_t kProgressData = 1032;

// Downloader::state values.
enum DownloaderState : std::int32_t {
    kDownloadRunning = 0,
    kDownloadAbortedByUser = 1,
    kDownloadFetchedAgain = 2,
};

// The page's abort event: signalled on the user-interface thread, looked at by the download
// (about once a second and whenever data arrives). Private to the process.
class AbortEvent {
public:
    void Set() { set_ = true; }
    void Reset() { set_ = false; }
    bool IsSet() const { return set_.load(); }
    const std::atomic<bool>& Flag() const { return set_; }

private:
    std::atomic<bool> set_{false};
};

// State of the download phase. Written by the install worker between downloads and by the
// user-interface thread while one runs; `state` and `lastProgressStatus` are read across threads.
class Downloader {
public:
    virtual ~Downloader() = default;

    std::string currentFileName;      // installableName of the component being downloaded
    std::string address;              // webFolder followed by installableName
    std::string destination;          // working folder / localFolder / installableName
    std::string sha256;               // the component's SHA-256 as the configuration gives it
    std::int32_t completedBytes = 0;  // approximateSize of the components finished so far
    std::atomic<std::int32_t> lastProgressStatus{kProgressNotReported};
    std::atomic<std::int32_t> state{kDownloadRunning};
    std::atomic<bool> damaged{false};  // the last file arrived, but not as the configuration names it
};

// One progress report of a download.
struct DownloadProgress {
    std::uint32_t progress = 0;     // bytes received so far of the current file
    std::uint32_t progressMax = 0;  // its size when the server named one, else 0
    std::int32_t statusCode = 0;    // kBindStatus*
    std::string statusText;
};

// A download's notice to the user-interface thread. EVT_DOWNLOAD_PROGRESS carries a record;
// EVT_DOWNLOAD_ABORT_NOTICE (the transfer was stopped by the abort event), EVT_DOWNLOAD_END (one
// file's download ended) and EVT_DOWNLOAD_ABORTED (the phase saw the user's cancel) carry none.
class DownloadEvent : public wxEvent {
public:
    DownloadEvent(wxEventType type, const DownloadProgress* record = nullptr);
    wxEvent* Clone() const override { return new DownloadEvent(*this); }
    // Null for every type but EVT_DOWNLOAD_PROGRESS.
    const DownloadProgress* Record() const { return hasRecord_ ? &record_ : nullptr; }

private:
    DownloadProgress record_;
    bool hasRecord_ = false;
};

wxDECLARE_EVENT(EVT_DOWNLOAD_PROGRESS, DownloadEvent);
wxDECLARE_EVENT(EVT_DOWNLOAD_ABORT_NOTICE, DownloadEvent);
wxDECLARE_EVENT(EVT_DOWNLOAD_END, DownloadEvent);
wxDECLARE_EVENT(EVT_DOWNLOAD_ABORTED, DownloadEvent);

// Sends the event to the handler on the user-interface thread and waits, as a sent message does
// (RunOnGuiThread).
void SendDownloadEvent(wxEvtHandler& handler, wxEvent& event);

// Seconds a download may wait for its server's connection, and for its next byte, before it
// counts as failed (and the retry question comes); 30 unless set (tests shorten it).
long DownloadTimeoutSeconds();
void SetDownloadTimeoutSeconds(long seconds);

// Prepares the download library and checks that it fetches http and https; false when it cannot
// (the platform is then unsupported).
bool BindDownloadFunctions();

// The size text of a byte count, as the system's short size format: "0 bytes", "1023 bytes",
// "1.50 KB", "22.9 KB", "10.0 MB" (three significant digits, cut, not rounded).
std::string ByteSizeText(std::int64_t bytes);
// ByteSizeText after BindDownloadFunctions; when that fails, logs and shows the platform message
// and answers an empty text.
std::string FormatByteSize(Options& options, std::int64_t bytes);

// The download's progress callback: hands every report to the page (when there is one) and waits
// until it is handled; stops the transfer when the abort event is signalled. Lives for one
// download; the page and the event must outlive it.
class CBSCallbackImpl {
public:
    CBSCallbackImpl(wxEvtHandler* page, const AbortEvent* abort);
    // S_OK to go on, E_ABORT to stop the transfer.
    std::int32_t OnProgress(std::uint32_t progress, std::uint32_t progressMax, std::int32_t statusCode,
                            const std::string& statusText);

private:
    wxEvtHandler* page_;
    const AbortEvent* abort_;
};

// The texts of the retry question after a failed download.
struct RetryDialogTexts {
    std::string caption;  // label product name, " - ", "Connection Failed." (only the name: damaged)
    std::string text;     // who could not save which file, and what to check
    std::string retryLabel;
    std::string cancelLabel;
};
// `damaged`: the file arrived whole but is not the one expected (its size or checksum), which no
// connection or firewall setting explains.
RetryDialogTexts MakeRetryDialogTexts(const Options& options, const std::string& address,
                                      bool damaged = false);

// Shows the retry question, owned by `owner` (none in a silent run), on the user-interface
// thread; true when the user chose Retry. Without a display the answer is Cancel.
bool AskRetryDownload(const Options& options, wxWindow* owner, const std::string& address,
                      bool damaged = false);

// Replaces the question's window (tests); an empty function restores it. Returns the previous one.
using RetryQuestion = std::function<bool(const RetryDialogTexts& texts, wxWindow* owner)>;
RetryQuestion SetRetryQuestion(RetryQuestion question);

}  // namespace quenby
