#pragma once
// The install worker: one installation run. It decides whether a previous version goes first,
// extracts the cabinet, fetches missing components, removes the previous version, runs every
// component's installer in list order, handles a component that needs an immediate restart and
// checks the runtime at the end. In a wizard run it runs on a thread of its own and drives the
// install page only through InstallPage: every call on the page is handed to the toolkit's thread
// and waited for (RunOnGuiThread), and the run's outcome is posted. A silent run has no page.

#include "installer/wizard/download_page.h"

#include <string>

namespace quenby {

struct Options;
class DownloadPhase;

// Keys of the special rows in the page's row index.
inline constexpr const char* kExtractRowKey = "EXTRACT_INDEX";
inline constexpr const char* kUninstallRowKey = "UNINSTALL_INDEX";

// Install phases, which the wizard's cancel handling reads.
enum InstallPhase : int {
    kPhaseChecking = 0,
    kPhaseExtracting = 1,
    kPhaseDownloading = 2,
    kPhaseUninstalling = 3,
    kPhaseInstalling = 4,
};

// What the worker tells the page without waiting (posted to the toolkit's thread).
enum class PageNotice {
    Succeeded,       // the run reached its end
    Stopped,         // the run stopped (failed or cancelled)
    ProcessStarted,  // an installer runs: the progress bar crawls
    ProcessEnded,
    Quit,  // a restart was requested: the wizard ends
};

// The page as the worker sees it. Members of DownloadPage and these run on the toolkit's thread,
// except SetPhase, Post and Phase, which any thread may call.
class InstallPage : public DownloadPage {
public:
    virtual int RowIndexSize() = 0;
    virtual void InsertRow(int row, const std::string& text, int image) = 0;
    virtual void RecordRow(const std::string& key, int row) = 0;
    // The cabinet handling extracts this file (shown in the status line and the extraction row).
    virtual bool SetFileName(const std::string& path) = 0;
    virtual void IncreaseProgressBar(int step) = 0;
    // The wizard's Cancel button.
    virtual void EnableWizardCancel(bool enable) = 0;
    // The installer process the worker waits for (0: none).
    virtual void SetRunningProcess(int pid) = 0;

    virtual void SetPhase(int phase) = 0;
    virtual void Post(PageNotice notice) = 0;
    // The page's download phase (its downloader and abort event).
    virtual DownloadPhase& Phase() = 0;
};

// The whole run; true when it reached its end without failure or ended in an immediate restart.
bool InstallWorkerThread(Options& options, InstallPage* page);

// Waits while the cancel question is open, then answers false when the user confirmed the cancel.
bool CheckNotAborted(Options& options);

// The failure text of a component's installer: string 68 with the name, then string 13 and the
// system's text for the exit code, or the code in decimal.
std::string ComponentFailureText(const std::string& friendlyName, unsigned long exitCode);
// The box of a failed package run: the component's failure text, then, when the runner named a
// reason, the cause the user can mend (a full disk, a read-only folder, a file where a folder must
// be) and the runner's own words.
std::string PackageFailureText(const Options& options, const std::string& friendlyName,
                               unsigned long exitCode);

}  // namespace quenby
