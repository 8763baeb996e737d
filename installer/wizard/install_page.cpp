/*
 * Builds and drives the wizard's progress page. The constructor lays out the step list, status
 * line and gauge and fills in the rows; the first showing starts the install worker on its own
 * thread. Notices the worker posts are queued and handled later on the toolkit's thread, where
 * they run the gauge's timer or move the wizard on, while a phase change blocks its caller until
 * the page shows it. The install result in the options decides where a stopped run goes, and the
 * destructor keeps serving queued calls until the worker has ended.
 */
#include "installer/wizard/install_page.h"

#include "installer/wizard/gui.h"
#include "installer/wizard/gui_call.h"

#include "installer/core/installer_log.h"
#include "installer/core/options.h"
#include "installer/core/text_util.h"
#include "installer/core/translation.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/gauge.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <atomic>
#include <chrono>
#include <filesystem>

namespace quenby {

namespace {

// The four step pictures (waiting, running, done, failed), drawn since the program carries no
// bitmap for them.
wxImageList* MakeStepImages() {
    auto* images = new wxImageList(16, 16, true, 4);
    // The loop number picks the colour and the drawing and becomes the index in the image list, so
    // this order must match the kRow constants.
    const wxColour colours[] = {wxColour(190, 190, 190), wxColour(40, 110, 220), wxColour(30, 150, 60),
                                wxColour(200, 40, 40)};
    for (int image = 0; image < 4; ++image) {
        wxBitmap bitmap(16, 16);
        {
            // The inner block destroys the drawing context before the bitmap goes into the list;
            // until then the bitmap is still selected into it.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetPen(wxPen(colours[image], 2));
            dc.SetBrush(image == kRowWaiting ? *wxTRANSPARENT_BRUSH : wxBrush(colours[image]));
            switch (image) {
                case kRowWaiting:
                    dc.DrawCircle(8, 8, 5);
                    break;
                case kRowRunning: {
                    const wxPoint arrow[] = {{4, 3}, {13, 8}, {4, 13}};
                    dc.DrawPolygon(3, arrow);
                    break;
                }
                case kRowDone:
                    dc.DrawLine(3, 8, 7, 12);
                    dc.DrawLine(7, 12, 13, 4);
                    break;
                default:
                    dc.DrawLine(4, 4, 12, 12);
                    dc.DrawLine(12, 4, 4, 12);
                    break;
            }
        }
        // White becomes the mask, so the list's own background shows around the drawing.
        images->Add(bitmap, *wxWHITE);
    }
    return images;
}

}  // namespace

// download_ receives the page before the later members and the controls exist, so its constructor
// must not call back into the page.
CInstallDlg::CInstallDlg(CSFXParentWindow* frame) : CHelpDlg(frame), download_(frame->GetOptions(), this) {
    Options& o = GetOptions();
    o.cancelPending = false;
    timer_.SetOwner(this, kProgressTimerId);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { IncreaseProgressBar(1); }, kProgressTimerId);

    intro_ = new wxStaticText(this, kIdInstallIntro, Text(62));
    auto* introText = intro_;
    auto* caption = new wxStaticText(this, kIdStepsCaption, Text(61));
    list_ = new wxListCtrl(this, kIdStepList, wxDefaultPosition,
                           frame->ConvertDialogToPixels(wxSize(360, 70)), wxLC_REPORT | wxLC_SINGLE_SEL);
    status_ = new wxStaticText(this, kIdStatusLine, "", wxDefaultPosition, wxDefaultSize,
                               wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    status_->Hide();
    gauge_ = new wxGauge(this, kIdProgressBar, 100);
    if (!o.silentMode)
        gauge_->SetValue(0);

    // AssignImageList hands the images over to the control, which deletes them; SetImageList would
    // leave that to the page.
    list_->AssignImageList(MakeStepImages(), wxIMAGE_LIST_SMALL);
    list_->AppendColumn(Text(110), wxLIST_FORMAT_LEFT, list_->GetClientSize().x);

    const int edge = frame->ConvertDialogToPixels(wxSize(8, 0)).x;
    const int gap = frame->ConvertDialogToPixels(wxSize(0, 4)).y;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(gap);
    sizer->Add(introText, 0, wxLEFT | wxRIGHT, edge);
    sizer->AddSpacer(gap);
    sizer->Add(caption, 0, wxLEFT | wxRIGHT, edge);
    sizer->Add(list_, 1, wxEXPAND | wxLEFT | wxRIGHT, edge);
    sizer->AddSpacer(gap);
    sizer->Add(status_, 0, wxEXPAND | wxLEFT | wxRIGHT, edge);
    sizer->Add(gauge_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, edge);
    SetSizer(sizer);

    try {
        RecordRow(kExtractRowKey, 0);
        InsertRow(0, Translation::LoadString(9), kRowWaiting);
        o.needsDownload = false;
        // A single component in state 0 is enough to call for the download row.
        for (const ComponentInfo& component : std::vector<ComponentInfo>(o.components)) {
            if (component.state == 0) {
                o.needsDownload = true;
                break;
            }
        }
        if (o.needsDownload) {
            // Taken before the row is recorded: only the extraction row is in the map, so this
            // gives 1.
            const int row = RowIndexSize();
            InsertRow(row, WithPlaceholder(Translation::LoadString(35), ""), kRowWaiting);
            RecordRow(kDownloadRowKey, row);
        }
        // Component rows follow the recorded ones and are not recorded here, so the offset stays
        // fixed during the loop: component 0 lands in row 2 with a download row, in row 1 without.
        for (std::size_t i = 0; i < o.components.size(); ++i)
            InsertRow(static_cast<int>(i) + RowIndexSize(), o.components[i].friendlyName, kRowWaiting);
    } catch (const std::exception&) {
        WriteLog(o, "InitDialog() failed");
    }
}

CInstallDlg::~CInstallDlg() {
    timer_.Stop();
    // A page that was never shown, or whose thread could not be created, has no worker to wait
    // for.
    if (!worker_.joinable())
        return;
    // The worker may be waiting for a call on this thread: serve those calls until it ends.
    while (!workerEnded_) {
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker_.join();
}

// Accepts any code and gives back the Cancel button, which OnStopped may have disabled; the button
// belongs to the frame, not to this page.
bool CInstallDlg::OnAction(int /*code*/) {
    EnableWizardCancel(true);
    return true;
}

void CInstallDlg::OnShown() {
    SetTitleAndHeader(Text(61));
    Frame()->NextButton()->Hide();
    Frame()->BackButton()->Hide();
    Frame()->Layout();
    Frame()->FocusDefaultButton();
    // Showing the page again must not start a second worker: assigning to a thread that is still
    // joinable ends the program.
    if (!started_) {
        started_ = true;
        StartWorker();
    }
}

void CInstallDlg::OnHidden() {
    Frame()->NextButton()->Show();
    Frame()->BackButton()->Show();
    Frame()->Layout();
}

void CInstallDlg::StartWorker() {
    try {
        worker_ = std::thread([this] {
            InstallWorkerThread(GetOptions(), this);
            // Set as the worker's last step, so once the destructor sees it, no call to the
            // toolkit's thread is outstanding and join returns promptly.
            workerEnded_ = true;
        });
    } catch (const std::system_error&) {
        WriteLog(GetOptions(), "Could not create the thread.");
    }
}

void CInstallDlg::SetPhase(int phase) {
    // At once, so a status the phase's work sets next is not cleared after it; the phase counts
    // once the page shows it.
    RunOnGuiThread([this, phase] {
        unsigned heading = 62;
        switch (phase) {
            case kPhaseDownloading:
                heading = 156;
                break;
            case kPhaseUninstalling:
                heading = 157;
                break;
            case kPhaseInstalling:
                heading = 158;
                break;
            default:
                break;
        }
        intro_->SetLabel(Text(heading));
        // Wrap puts line breaks into the current label, so it has to follow SetLabel and come
        // before the Layout that makes room for the new height.
        intro_->Wrap(WrapWidth());
        // The last file unpacked is no news once the download or the installation runs.
        if (phase != kPhaseExtracting && phase != kPhaseChecking)
            status_->SetLabel(wxString());
        Layout();
    });
    phase_ = phase;
}

std::optional<int> CInstallDlg::FindRow(const std::string& key) {
    const auto it = rowIndex_.find(key);
    if (it == rowIndex_.end())
        return std::nullopt;
    return it->second;
}

void CInstallDlg::InsertRow(int row, const std::string& text, int image) {
    list_->InsertItem(row, wxString::FromUTF8(text), image);
}

// A row outside the list is ignored, as in SetRowText.
void CInstallDlg::SetRow(int row, const std::string& text, int image) {
    if (row < 0 || row >= list_->GetItemCount())
        return;
    list_->SetItem(row, 0, wxString::FromUTF8(text), image);
}

void CInstallDlg::SetRowText(int row, const std::string& text) {
    if (row >= 0 && row < list_->GetItemCount())
        list_->SetItemText(row, wxString::FromUTF8(text));
}

// The line starts hidden and appears with the first text that is not empty; emptied later, it
// keeps its place.
void CInstallDlg::SetStatusText(const std::string& text) {
    status_->SetLabel(wxString::FromUTF8(text));
    if (!text.empty() && !status_->IsShown()) {
        status_->Show();
        Layout();
    }
}

void CInstallDlg::SetProgressRange(int maximum) {
    gauge_->SetRange(std::max(maximum, 1));
}

// Limited to the current range, so the range has to be set first: with a range of 50, 70 becomes
// 50 and -3 becomes 0.
void CInstallDlg::SetProgressPosition(int position) {
    gauge_->SetValue(std::clamp(position, 0, gauge_->GetRange()));
}

int CInstallDlg::GetProgressPosition() {
    return gauge_->GetValue();
}

bool CInstallDlg::SetFileName(const std::string& path) {
    try {
        // The status line shortens the path in its middle to its width.
        SetStatusText(Translation::LoadString(9) + path);
        // The status line already has the full path by now; a missing extraction row only loses
        // the short name in the list and makes the result false.
        const auto row = FindRow(kExtractRowKey);
        if (!row) {
            WriteLog(GetOptions(), "Could not get the extraction index.");
            return false;
        }
        SetRowText(*row, Translation::LoadString(9) + std::filesystem::path(path).filename().string());
        return true;
    } catch (const std::exception&) {
        WriteLog(GetOptions(), "SetFileName() function failed.");
        return false;
    }
}

// Starts over once the end is reached: with range 100 and step 1, 99 goes to 100 and the next call
// shows 1. In a silent run or after a failure the bar stands still.
void CInstallDlg::IncreaseProgressBar(int step) {
    const Options& o = GetOptions();
    if (o.silentMode || std::atomic_ref<const std::int32_t>(o.installResult).load() == kResultFailed)
        return;
    int position = gauge_->GetValue();
    if (position >= gauge_->GetRange())
        position = 0;
    gauge_->SetValue(std::min(position + step, gauge_->GetRange()));
}

void CInstallDlg::EnableWizardCancel(bool enable) {
    Frame()->CancelButton()->Enable(enable);
}

// Returns without waiting, unlike SetPhase. The notice is queued on the page itself, so one still
// pending is dropped when the page is destroyed.
void CInstallDlg::Post(PageNotice notice) {
    CallAfter([this, notice] { Handle(notice); });
}

void CInstallDlg::Handle(PageNotice notice) {
    auto* wizard = static_cast<CSFXParentWindow*>(Frame());
    switch (notice) {
        case PageNotice::Succeeded:
            GetOptions().installResult = kResultNone;
            wizard->Navigate(kNavNext);
            break;
        case PageNotice::Stopped:
            OnStopped();
            break;
        case PageNotice::ProcessStarted:
            // Remembered apart from the timer, so that RestartTimer resumes the bar only if no
            // ProcessEnded came while the timer was stopped.
            timerWanted_ = true;
            timer_.Start(10);
            break;
        case PageNotice::ProcessEnded:
            timerWanted_ = false;
            timer_.Stop();
            break;
        case PageNotice::Quit:
            wizard->EndWizard(wxID_OK);
            break;
    }
}

// Moves on only once the result is settled. An aborted run is stored as failed before navigating,
// so what follows sees one kind of failure. With any other result the page stays, shows text 78
// and locks Cancel, until a later stop notice finds the run failed or aborted.
void CInstallDlg::OnStopped() {
    Options& o = GetOptions();
    auto* wizard = static_cast<CSFXParentWindow*>(Frame());
    std::atomic_ref<std::int32_t> result(o.installResult);
    if (result.load() == kResultFailed) {
        WriteLog(o, "Installation failed. In OnInstall_Failed function.");
        wizard->Navigate(kNavNext);
    } else if (result.load() == kResultAborted) {
        result.store(kResultFailed);
        wizard->Navigate(kNavNext);
    } else {
        SetStatusText(Translation::LoadString(78) + "...");
        EnableWizardCancel(false);
    }
}

void CInstallDlg::StopTimer() {
    timer_.Stop();
}

void CInstallDlg::RestartTimer() {
    if (timerWanted_)
        timer_.Start(10);
}

}  // namespace quenby
