#pragma once
// The download phase of an installation run: the components that did not come out of the
// cabinet are fetched one after another from their web folders into the working folder, with
// progress on the install page, the user's cancel, and a retry when a file did not arrive whole.
//
// The loop runs on the install worker's thread; the page's side (status, end of a file, the row)
// runs on the user-interface thread, reached through typed events that the worker sends and
// waits for. The page owns the phase (and so the downloader and the abort event) for its life and
// must not block its thread waiting for the worker while a run is under way.

#include "installer/setup/downloader.h"

#include <wx/event.h>

#include <functional>
#include <string>

namespace quenby {

struct Options;
class DownloadPage;

// OnEndDownload answers.
enum EndDownloadAnswer : int { kEndGaveUp = 0, kEndComplete = 1, kEndFetchAgain = 2 };

class DownloadPhase : public wxEvtHandler {
public:
    // `page` is null in a silent run. Neither is owned; both outlive the phase.
    DownloadPhase(Options& options, DownloadPage* page);

    // Worker thread.
    // The phase: the download row, the loop, the row's end state. False when it failed.
    bool DownloadComponents();
    // The loop over the components.
    bool DownloadThread();
    // Fetches the downloader's current file to its destination, again while the user asks for a
    // retry. True when the last attempt succeeded.
    bool Download();

    // User-interface thread: the page's handlers.
    // A progress report (null record: none), or the notice that the transfer was stopped.
    int DisplayDownloadStatus(const DownloadProgress* record, bool abortNotice = false);
    // The end of one file's download: complete, fetch it again, or given up.
    int OnEndDownload();
    // Sets the download row to the file's name and the status line to the text.
    bool SetDownloadFileName(const std::string& fileName, const std::string& statusText);
    // The wizard's confirmed cancel: the downloader's state becomes "aborted by the user" and
    // the abort event is signalled, in this order, so a notice the transfer sends is never
    // taken for a report.
    void AbortByUser();

    Downloader& GetDownloader() { return downloader_; }
    AbortEvent& GetAbortEvent() { return abort_; }

private:
    bool HasPage() const { return page_ != nullptr; }
    // Whether the page's window still exists (asked on its thread).
    bool PageWindowExists();
    // Runs a call on the page on its thread; nothing without a page.
    void OnPage(const std::function<void(DownloadPage& page)>& call);
    // Claims the downloader for the next file; false when the user's cancel came first.
    bool StartNextFile();
    void PostAborted();
    void LogLocalTime(const char* what);

    Options& options_;
    DownloadPage* page_;
    int endAnswer_ = kEndGaveUp;  // of the last OnEndDownload, read by the worker after it
    Downloader downloader_;
    AbortEvent abort_;
};

// The largest component file taken: sizes and progress are 32-bit numbers.
constexpr std::uint64_t kMaxComponentBytes = 0x7FFFFFFF;

// The install worker's download step: the phase when `needsDownload` is set, else its log line.
// False when the phase failed; setting the run's result and telling the page is the worker's.
bool RunDownloadStep(Options& options, DownloadPhase& phase);

}  // namespace quenby
