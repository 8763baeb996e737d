#include "installer/wizard/wizard_frame.h"

#include "installer/wizard/color_static.h"
#include "installer/wizard/feature_pages.h"
#include "installer/wizard/finish_pages.h"
#include "installer/wizard/folder_page.h"
#include "installer/wizard/gui.h"
#include "installer/wizard/install_page.h"
#include "installer/core/installer_log.h"
#include "installer/wizard/messages.h"
#include "installer/core/options.h"
#include "installer/core/text_util.h"
#include "installer/core/translation.h"
#include "installer/setup/setup_signals.h"
#include "installer/setup/sfx_cabinet.h"
#include "installer/wizard/welcome_page.h"
#include "platform/process/close_signals.h"
#include "resources/program_icon.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

namespace quenby {

CSFXParentWindowUI::CSFXParentWindowUI(wxWindow* parent, Options& options)
    : wxDialog(parent, wxID_ANY, "Parent", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      options_(options) {
    SetIcons(penvale::res::ProgramIcons());
    header_ = new CColorStatic(this, 1062, ConvertDialogToPixels(wxSize(380, 44)));
    header_->SetTextColor(0);
    header_->SetBkColor(0xFFFFFF);
    header_->SetBitmap(MakeBanner());
    pageArea_ = new wxPanel(this, 1082, wxDefaultPosition, PageSize());
    pageArea_->SetSizer(new wxBoxSizer(wxVERTICAL));

    const wxSize button = ConvertDialogToPixels(wxSize(50, 16));
    cancel_ = new wxButton(this, kIdCancelButton, Text(6), wxDefaultPosition, button);
    back_ = new wxButton(this, kIdBackButton, Text(89), wxDefaultPosition, button);
    next_ = new wxButton(this, kIdNextButton, Text(1), wxDefaultPosition, button);
    next_->SetDefault();
    back_->Disable();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(cancel_, 0, wxRIGHT, ConvertDialogToPixels(wxSize(6, 0)).x);
    buttons->Add(back_, 0, wxRIGHT, ConvertDialogToPixels(wxSize(6, 0)).x);
    buttons->Add(next_, 0, wxRIGHT, ConvertDialogToPixels(wxSize(13, 0)).x);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(header_, 0, wxEXPAND);
    sizer->Add(new wxStaticLine(this, 1016), 0, wxEXPAND | wxBOTTOM, ConvertDialogToPixels(wxSize(0, 5)).y);
    sizer->Add(pageArea_, 1, wxEXPAND);
    sizer->Add(new wxStaticLine(this, 1015), 0, wxEXPAND | wxTOP | wxBOTTOM,
               ConvertDialogToPixels(wxSize(0, 5)).y);
    sizer->Add(buttons, 0, wxEXPAND | wxBOTTOM, ConvertDialogToPixels(wxSize(0, 4)).y);
    SetSizerAndFit(sizer);
    CentreOnOwner();

    next_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNext(); });
    back_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBack(); });
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancelButton(); });
    // Escape and the window's close box cancel as the Cancel button does.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key == WXK_ESCAPE)
            OnCancelButton();
        else if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && ReturnActsAsNext() && next_->IsShown() &&
                 next_->IsEnabled())
            OnNext();
        else
            event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (!event.CanVeto()) {
            event.Skip();
            return;
        }
        event.Veto();
        OnCancelButton();
    });
}

wxSize CSFXParentWindowUI::PageSize() const {
    return ConvertDialogToPixels(wxSize(380, 157));
}

void CSFXParentWindowUI::SetHeaderText(const wxString& text) {
    header_->SetText(text);
    header_->Refresh();
}

void CSFXParentWindowUI::SetNextText(unsigned stringId) {
    next_->SetLabel(Text(stringId));
}

void CSFXParentWindowUI::EnableNext(bool enable) {
    next_->Enable(enable);
}

void CSFXParentWindowUI::EnableBack(bool enable) {
    back_->Enable(enable);
}

void CSFXParentWindowUI::ShowBack(bool show) {
    back_->Show(show);
    Layout();
}

void CSFXParentWindowUI::ShowCancel(bool show) {
    cancel_->Show(show);
    Layout();
}

void CSFXParentWindowUI::FocusDefaultButton() {
    const wxWindow* focus = wxWindow::FindFocus();
    if (focus && focus != this && wxGetTopLevelParent(const_cast<wxWindow*>(focus)) == this &&
        focus->IsShownOnScreen() && focus->IsEnabled())
        return;
    for (wxButton* button : {next_, cancel_, back_}) {
        if (button->IsShown() && button->IsEnabled()) {
            button->SetFocus();
            return;
        }
    }
}

CHelpDlg::CHelpDlg(CSFXParentWindowUI* frame) : wxPanel(frame->PageArea(), wxID_ANY), frame_(frame) {
    Hide();
    frame->PageArea()->GetSizer()->Add(this, 1, wxEXPAND);
}

void CSFXParentWindowUI::CentreOnOwner() {
    if (!centred_) {
        centred_ = true;
        // Centred before it is shown, the window is placed as if it had no title bar and borders;
        // GTK adds them to its size once the window manager names them. The windows cannot be
        // resized, so a change of their outer size is that news.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            if (GetSize() != centredSize_ && !IsMaximized())
                CentreOnOwner();
        });
    }
    centredSize_ = GetSize();
    if (GetParent())
        CentreOnParent();
    else
        CentreOnScreen();
}

void CHelpDlg::SetTitleAndHeader(const wxString& title) {
    Options& options = GetOptions();
    frame_->SetTitle(wxString::FromUTF8(options.LabelProductName()) + " - " + title);
    frame_->SetHeaderText(wxString::FromUTF8(FormatHeader(options, title.utf8_string())));
}

int CHelpDlg::WrapWidth() const {
    return frame_->PageSize().x - frame_->ConvertDialogToPixels(wxSize(16, 0)).x;
}

void CHelpDlg::SetWrappedLabel(wxStaticText* text, const wxString& label) const {
    // wxStaticText::Wrap breaks at spaces only: a long path would run past the page's edge.
    const auto measure = [text](std::string_view line) {
        return text->GetTextExtent(wxString::FromUTF8(line.data(), line.size())).x;
    };
    const int room = WrapWidth();
    // GTK's label may need a pixel more than the toolkit measures, and a line wider than its
    // room is wrapped once more by GTK, below the text's height: the label's own size decides.
    for (int width = room;;) {
        wxString wrapped;
        const std::vector<std::string> lines = WrapText(label.utf8_string(), width, measure);
        for (std::size_t i = 0; i < lines.size(); ++i)
            wrapped << (i ? "\n" : "") << wxString::FromUTF8(lines[i]);
        text->SetLabelText(wrapped);
        const int over = text->GetBestSize().x - room;
        if (over <= 0 || width <= room / 2)
            break;
        width -= over;
    }
    // The room of a whole line is taken from the start, so that the page area, sized when the
    // wizard opens, is wide enough for whatever the text becomes.
    text->SetMinSize(wxSize(room, -1));
}

CSFXParentWindow::CSFXParentWindow(Options& options)
    : CSFXParentWindowUI(nullptr, options), navigator_(options, BuildPageTable(options.featureScreen)) {
    // Every page is made now, so each page's own initialisation runs as the wizard opens, in the
    // order of the table.
    for (const PageEntry& entry : navigator_.Table()) {
        CHelpDlg* page = nullptr;
        switch (entry.id) {
            case kPageWelcome:
                page = new CWelcomeDlg(this);
                break;
            case kPageFeatures:
                page = options.featureScreen == 2 ? new CStdPdfFeatureDlg(this) : new CFeatureDlg(this);
                break;
            case kPageFolder:
                page = new CBrowseInstallFolderDlg(this);
                break;
            case kPageInstall:
                page = new CInstallDlg(this);
                break;
            case kPageFinish:
                page = new CFinishDlg(this);
                break;
            case kPageFinishReboot:
                page = new CFinishRebootDlg(this);
                break;
            default:
                break;
        }
        if (page)
            pages_[entry.id] = page;
    }
    // The page area takes the original's size, or more where a page's texts need it.
    wxSize area = PageSize();
    for (const auto& [id, page] : pages_)
        area.IncTo(page->GetBestSize());
    PageArea()->SetMinSize(area);
    GetSizer()->SetSizeHints(this);
    CentreOnOwner();
    if (endedEarly_ != 0)
        return;
    const int start = StartPage(options);
    navigator_.Start(start);
    if (!Page(start)) {
        missingPage_ = start;
        EndWizard(wxID_OK);
        return;
    }
    ShowPage(start);
}

CSFXParentWindow::~CSFXParentWindow() = default;

bool CSFXParentWindow::ReturnActsAsNext() const {
    // The finish pages hold only check boxes besides Close.
    const int current = navigator_.Current();
    return current == kPageFinish || current == kPageFinishReboot;
}

CHelpDlg* CSFXParentWindow::Page(int id) const {
    const auto it = pages_.find(id);
    return it == pages_.end() ? nullptr : it->second;
}

bool CSFXParentWindow::MayLeave(int id, int code) {
    CHelpDlg* page = Page(id);
    return !page || page->OnAction(code);
}

void CSFXParentWindow::Navigate(int code) {
    Apply(navigator_.Navigate(code, [this](int id, int c) { return MayLeave(id, c); }));
}

void CSFXParentWindow::OnCancel() {
    try {
        CancelFromPage();
    } catch (const std::exception&) {
        WriteLog(options_, "OnCancel() finished incorrectly");
    }
}

void CSFXParentWindow::CancelFromPage() {
    if (navigator_.Current() == kPageInstall) {
        CancelInstallation();
        return;
    }
    const NavigationStep step = navigator_.Cancel(
        [this](int id) {
            CHelpDlg* page = Page(id);
            return !page || page->ConfirmCancel();
        },
        [this] {
            return QuenbyMessageBox(Translation::LoadString(74), options_.LabelProductName(),
                                    kMbYesNo | kMbIconQuestion) == kIdYes;
        },
        [this](int id, int c) { return MayLeave(id, c); });
    Apply(step);
}

void CSFXParentWindow::CancelInstallation() {
    auto* page = dynamic_cast<CInstallDlg*>(Page(kPageInstall));
    // While the last component installs the worker has taken Cancel away; Escape and the close
    // box follow it.
    if (!page || !CancelButton()->IsEnabled())
        return;
    Options& o = options_;
    std::atomic_ref<bool> pending(o.cancelPending);
    std::atomic_ref<std::int32_t> result(o.installResult);
    pending.store(true);
    page->StopTimer();
    const bool yes = QuenbyMessageBox(Translation::LoadString(74), o.LabelProductName(),
                                      kMbYesNo | kMbIconQuestion) == kIdYes;
    page->RestartTimer();
    if (!yes) {
        pending.store(false);
        return;
    }
    StopInstallation();
}

void CSFXParentWindow::StopInstallation() {
    auto* page = dynamic_cast<CInstallDlg*>(Page(kPageInstall));
    if (!page)
        return;
    Options& o = options_;
    std::atomic_ref<bool> pending(o.cancelPending);
    std::atomic_ref<std::int32_t> result(o.installResult);
    pending.store(true);
    switch (page->GetPhase()) {
        case kPhaseExtracting:
            break;
        case kPhaseDownloading:
            page->Phase().AbortByUser();
            break;
        case kPhaseUninstalling:
            WriteLog(o, "User aborted uninstallation");
            page->StopTimer();
            break;
        case kPhaseInstalling:
            WriteLog(o, "User aborted installation");
            page->StopTimer();
            break;
        default:
            result.store(kResultAborted);
            pending.store(false);
            return;
    }
    if (!o.silentMode)
        page->OnStopped();
    result.store(kResultAborted);
    pending.store(false);
}

void CSFXParentWindow::CloseBySignal() {
    if (closing_)
        return;
    closing_ = true;
    Options& o = options_;
    WriteLog(o, "A close signal ends the wizard as Cancel does.");
    // No resume shortcut is left for later.
    o.createResumeShortcut = false;
    // A second signal ends the process at once: the carried cabinet still goes.
    if (!o.workingFolder.empty())
        platform::CloseSignalWatcher::RemoveOnSecondSignal(
            (std::filesystem::path(o.workingFolder) / kCabinetFileName).string());
    const int current = navigator_.Current();
    if (current == kPageInstall) {
        // A running component installer is never stopped: the run stops after it, and its finish
        // page ends the wizard with the run's true result (ShowPage). The logs are all that says
        // what an interrupted run did, so they stay. A run that failed already keeps its failure.
        if (CancelButton()->IsEnabled() &&
            std::atomic_ref<std::int32_t>(o.installResult).load() != kResultFailed)
            StopInstallation();
        return;
    }
    if (current == kPageFinish || current == kPageFinishReboot) {
        // The run is over and its result stands; the page's choices stay as they are.
        o.rebootAtEnd = false;
        if (o.installResult == kResultNone)
            navigator_.Navigate(kNavNext, [](int, int) { return true; });
        EndWizard(o.installResult == kResultNone ? wxID_OK : wxID_CANCEL);
        return;
    }
    // Nothing was installed yet: nothing is kept.
    o.keepInstallationFiles = false;
    const NavigationStep step = navigator_.Cancel([](int) { return true; }, [] { return true; },
                                                  [this](int id, int c) { return MayLeave(id, c); });
    Apply(step);
    if (!step.moved)
        EndWizard(wxID_CANCEL);
}

void CSFXParentWindow::Apply(const NavigationStep& step) {
    if (!step.moved)
        return;
    if (CHelpDlg* page = Page(step.hide)) {
        page->Hide();
        page->OnHidden();
    }
    if (step.ended) {
        EndWizard(wxID_OK);
        return;
    }
    if (!Page(step.show)) {
        missingPage_ = step.show;
        WriteLogF(options_, "The wizard has no page %d in this program; the wizard ends.", step.show);
        EndWizard(step.show == kPageFinish ? wxID_CANCEL : wxID_OK);
        return;
    }
    ShowPage(step.show);
    if (step.enableNext)
        EnableNext(true);
    ShowBack(!step.hideBack);
    FocusDefaultButton();
}

void CSFXParentWindow::ShowPage(int id) {
    if (closing_ && (id == kPageFinish || id == kPageFinishReboot)) {
        // The finish page's choices were made by the close: nothing waits for the user, and no
        // restart follows a logout. A completed installation ends as completed.
        options_.createResumeShortcut = false;
        if (options_.rebootAtEnd)
            WriteLog(options_, "A restart is needed; the close signal does not restart the computer.");
        options_.rebootAtEnd = false;
        if (options_.installResult != kResultNone) {
            WriteLog(options_, "The installation is not complete; the close signal ends the wizard.");
            EndWizard(wxID_CANCEL);
            return;
        }
        WriteLog(options_, "The installation is complete; the close signal ends the wizard.");
        navigator_.Navigate(kNavNext, [](int, int) { return true; });
        EndWizard(wxID_OK);
        return;
    }
    CHelpDlg* page = Page(id);
    page->Show();
    PageArea()->Layout();
    page->OnShown();
    FitPageArea(page);
}

void CSFXParentWindow::FitPageArea(CHelpDlg* page) {
    // A page's texts may be set only when it is shown (a finish page's outcome and folder), after
    // the area took the size of the longest page.
    wxSize area = PageArea()->GetMinSize();
    const wxSize needed = page->GetBestSize();
    if (needed.x <= area.x && needed.y <= area.y)
        return;
    area.IncTo(needed);
    PageArea()->SetMinSize(area);
    GetSizer()->SetSizeHints(this);
    Layout();
}

void CSFXParentWindow::EndWizard(int code) {
    if (IsModal()) {
        EndModal(code);
        return;
    }
    endedEarly_ = code;
}

int CSFXParentWindow::ShowWizard() {
    if (endedEarly_ != 0)
        return endedEarly_;
    return ShowModal();
}

bool RunWizard(Options& options) {
    // A close signal before the wizard could be shown ends the run as its Cancel would have.
    if (CloseSignalCame()) {
        WriteLog(options,
                 "A close signal came before the wizard was shown; the set-up ends as its Cancel "
                 "would.");
        options.keepInstallationFiles = false;
        options.installResult = kResultFailed;
        return false;
    }
    if (!EnsureGui()) {
        WriteLog(options, "The wizard needs a display, and none can be reached.");
        std::fprintf(stderr, "%s: the wizard needs a display, and none can be reached.\n",
                     options.LabelProductName().c_str());
        options.installResult = kResultFailed;
        return false;
    }
    CSFXParentWindow frame(options);
    SetMainWindow(&frame);
    // Logout, shutdown and a terminal's Ctrl+C end the wizard as its Cancel does, so it cleans up:
    // by default they would end it at once and leave the working folder behind.
    // A box or dialog open then ends first as its cancel answer would, and the close follows once
    // the code that asked has gone on: the wizard never ends under a box that waits.
    TrackDialogs();
    OnCloseSignal([] {
        if (wxTheApp)
            wxTheApp->CallAfter([] {
                EndDialogsForClose([] {
                    if (auto* wizard = dynamic_cast<CSFXParentWindow*>(GetMainWindow()))
                        wizard->CloseBySignal();
                });
            });
    });
    frame.ShowWizard();
    OnCloseSignal(nullptr);
    SetMainWindow(nullptr);
    return frame.CurrentPage() == kPageEnd;
}

}  // namespace quenby
