#pragma once
// The install page: one row per installation step with its picture, a status line and a progress
// bar. Shown, it starts the install worker on a thread of its own and then only answers the
// worker's notices, its own timer and the wizard's cancel. Its members run on the toolkit's thread
// unless InstallPage says otherwise; the page never waits for the worker while the worker runs.

#include "installer/setup/download_phase.h"
#include "installer/setup/install_worker.h"
#include "installer/wizard/wizard_frame.h"

#include <wx/timer.h>

#include <atomic>
#include <map>
#include <thread>

class wxGauge;
class wxListCtrl;
class wxStaticText;

namespace quenby {

// Control ids, as the original numbered them.
constexpr int kIdInstallIntro = 1027;
constexpr int kIdStepsCaption = 1028;
constexpr int kIdStepList = 1032;
constexpr int kIdStatusLine = 1058;
constexpr int kIdProgressBar = 1014;
constexpr int kProgressTimerId = 100;

class CInstallDlg : public CHelpDlg, public InstallPage {
public:
    explicit CInstallDlg(CSFXParentWindow* frame);
    ~CInstallDlg() override;

    // CHelpDlg
    bool OnAction(int code) override;
    void OnShown() override;
    void OnHidden() override;

    // DownloadPage
    bool IsWindowAlive() override { return true; }
    wxWindow* GetPageWindow() override { return this; }
    std::optional<int> FindRow(const std::string& key) override;
    void SetRow(int row, const std::string& text, int image) override;
    void SetRowText(int row, const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void SetProgressRange(int maximum) override;
    void SetProgressPosition(int position) override;
    int GetProgressPosition() override;

    // InstallPage
    int RowIndexSize() override { return static_cast<int>(rowIndex_.size()); }
    void InsertRow(int row, const std::string& text, int image) override;
    void RecordRow(const std::string& key, int row) override { rowIndex_[key] = row; }
    bool SetFileName(const std::string& path) override;
    void IncreaseProgressBar(int step) override;
    void EnableWizardCancel(bool enable) override;
    void SetRunningProcess(int pid) override { runningProcess_ = pid; }
    // Also puts the phase's heading over the list and clears a finished phase's status line.
    void SetPhase(int phase) override;
    void Post(PageNotice notice) override;
    DownloadPhase& Phase() override { return download_; }

    int GetPhase() const { return phase_; }
    int RunningProcess() const { return runningProcess_; }
    // The run stopped: sent by the wizard's cancel handling, posted by the worker.
    void OnStopped();
    // The wizard's cancel question stops the progress timer while it is open.
    void StopTimer();
    void RestartTimer();
    wxListCtrl* StepList() const { return list_; }
    wxGauge* ProgressBar() const { return gauge_; }
    wxStaticText* StatusLine() const { return status_; }
    wxStaticText* Heading() const { return intro_; }
    // Whether the worker has ended (tests).
    bool WorkerEnded() const { return workerEnded_; }

private:
    void Handle(PageNotice notice);
    void StartWorker();

    DownloadPhase download_;
    std::atomic<int> phase_{kPhaseChecking};
    std::atomic<int> runningProcess_{0};
    std::map<std::string, int> rowIndex_;
    wxTimer timer_;
    bool timerWanted_ = false;
    std::thread worker_;
    std::atomic<bool> workerEnded_{false};
    bool started_ = false;
    wxListCtrl* list_ = nullptr;
    wxStaticText* intro_ = nullptr;
    wxStaticText* status_ = nullptr;
    wxGauge* gauge_ = nullptr;
};

}  // namespace quenby
