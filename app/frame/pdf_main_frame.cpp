// The program's main window.
#include "app/frame/pdf_main_frame.h"

#include "app/document/aux_pane.h"
#include "app/frame/editing_keys.h"
#include "app/frame/first_paint.h"
#include "app/frame/frame_drop_target.h"
#include "app/frame/instance_messages_desk.h"
#include "app/frame/main_frame_host.h"
#include "app/settings/app_settings.h"
#include "app/transfer/clipboard.h"
#include "app/transfer/drop_target.h"
#include "app/transfer/dropped_file_dispatch.h"
#include "libs/ostrel/window_message.h"
#include "resources/program_icon.h"
#include "ui/commands/core/accelerator_table.h"
#include "ui/commands/core/external_command.h"
#include "ui/commands/menus/menu_bar.h"
#include "ui/commands/toolbars/toolbar_frame.h"

#include "brenwick/parameters.h"

#include "brenwick/session.h"
#include "brenwick/session_info.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/tool_window.h"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/weakref.h>

namespace {
PdfMainFrame* g_mainFrame = nullptr;
// A look at the focus after a child window of the main frame went is queued.
bool g_focusCheckPending = false;
}  // namespace

PdfMainFrame::PdfMainFrame(const wxString& title, MainFrameHost& host)
    : MainFrame(title, wxDefaultPosition, wxSize(1024, 720)), host_(host) {
    g_mainFrame = this;
    // The help key of the program's start page.
    SetHelpText("@@HelpStartPage@@");
    // GTK hands key presses only to a window that can take the focus, which a bare frame cannot:
    // without this client area no key would reach the accelerator table, which the toolkit
    // consults from the focused window up to the frame.
    keyTarget_ = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_NONE,
                              "mainClient");
    // It only takes the keys: a pixel under the top dock bar.
    keyTarget_->SetSize(0, 0, 1, 1);
    keyTarget_->Lower();
    Bind(wxEVT_ACTIVATE, &PdfMainFrame::OnActivate, this);
    // A window that held the focus and went (the last document closed, say) leaves the keyboard
    // with nobody: the client area takes it back.
    Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() == this || g_focusCheckPending)
            return;
        g_focusCheckPending = true;
        CallAfter([this] {
            g_focusCheckPending = false;
            wxWindow* focus = FindFocus();
            if (keyTarget_ && IsActive() && (!focus || !focus->IsShownOnScreen()))
                keyTarget_->SetFocus();
        });
    });
    // The title bar and task switchers take the icon just after the window's first paint:
    // decoding its six sizes and handing them to the window manager as the window is realised
    // would otherwise hold the window back by some 6 ms. A window shown where it is not painted
    // (another desktop) gets it a second after it is shown.
    CallAfterFirstPaint(*this, [frame = wxWeakRef<PdfMainFrame>(this)] {
        if (frame)
            frame->SetProgramIcons();
    });
    iconTimer_.SetOwner(this, wxWindow::NewControlId());
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { SetProgramIcons(); }, iconTimer_.GetId());
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() && !iconsSet_ && !iconTimer_.IsRunning())
            iconTimer_.StartOnce(1000);
    });
    Centre(wxBOTH);
    Bind(wxEVT_WINDOW_MESSAGE, &PdfMainFrame::OnWindowMessage, this);
    Bind(wxEVT_CHAR_HOOK, &PdfMainFrame::OnCharHook, this);
    // Files dropped on the window go to the dropped-file dispatch.
    dropTarget_ = new tarvo::objects::MainFrameDropTarget(this);
    dropTarget_->AddRef();
    wxEvtHandler::AddFilter(this);
    probeMessage_ = platform::messages::RegisterWindowMessage(kInstanceProbeMessageName);
    // The probe and hand-overs are answered at once, even while a modal dialog runs; the other
    // messages of the user's processes run on the GUI thread.
    handOverDesk_ = std::make_unique<HandOverDesk>(HandOverDesk::Actions{
        [this] { ComeForward(); },
        [this](const wxString& commandLine) { return host_.RunHandedOverCommandLine(commandLine); },
        [this](const wxString& reason) { host_.ReportHandOverFailure(reason); },
    });
    endpoint_.Open(
        kMainFrameEndpointKind,
        [this](const platform::messages::Message& m) {
            return HandleWindowMessage(m.message, m.wParam, m.lParam, m.data);
        },
        [](std::function<void()> job) {
            if (wxTheApp)
                wxTheApp->CallAfter(std::move(job));
        },
        [desk = handOverDesk_.get(), probe = probeMessage_](const platform::messages::Message& m,
                                                            const platform::messages::Reply& reply) {
            return desk->AnswerAtOnce(m, probe, reply);
        });
    // The menu bar comes after the program's own commands, which its items name.
    tarvo::ui::menu::InstallMainMenuBar(this, IsAlternateWindowsLayout());
}

void PdfMainFrame::SetProgramIcons() {
    if (iconsSet_)
        return;
    iconsSet_ = true;
    iconTimer_.Stop();
    SetIcons(penvale::res::ProgramIcons());
}

PdfMainFrame::~PdfMainFrame() {
    wxEvtHandler::RemoveFilter(this);
    endpoint_.Close();
    tarvo::ui::commands::DetachAcceleratorTable(this);
    // The clipboard target and selection set must not outlive the windows they track.
    tarvo::ui::clipboard::DataExchange::StopTracking();
    dropTarget_->Release();
    tarvo::ui::document::ClearAuxPaneTypes();
    // Cleared so nothing reaches a destroyed frame through it.
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
    g_focusCheckPending = false;
}

PdfMainFrame* PdfMainFrame::Instance() {
    return g_mainFrame;
}

void PdfMainFrame::FocusKeyTarget() {
    wxWindow* focus = FindFocus();
    // Keep the focus where it is when a child of the frame holds it already.
    if (keyTarget_ && (!focus || focus == this || wxGetTopLevelParent(focus) != this))
        keyTarget_->SetFocus();
}

void PdfMainFrame::OnActivate(wxActivateEvent& event) {
    if (event.GetActive())
        FocusKeyTarget();
    event.Skip();
}

bool PdfMainFrame::KeyGoesToFocusedControl(const wxKeyEvent& event, wxWindow* focus) {
    using namespace tarvo::ui::layout;
    Palette* palette = focus ? FindAncestor<Palette>(focus, true) : nullptr;
    const tarvo::objects::KeyPress key{event.GetKeyCode(), event.ControlDown(), event.ShiftDown(),
                                       event.AltDown()};
    return tarvo::objects::KeyBypassesAccelerators(key, palette && palette == GetActivePalette(),
                                                   palette && IsDocumentWindow(palette));
}

void PdfMainFrame::OnCharHook(wxKeyEvent& event) {
    event.Skip();
    if (!KeyGoesToFocusedControl(event, FindFocus()))
        return;
    // The toolkit looks the accelerators up right after this hook, within the same key press.
    keyForPalette_ = true;
    CallAfter([this] { keyForPalette_ = false; });
}

bool PdfMainFrame::RunAcceleratorOfFloatingWindow(wxKeyEvent& event) {
    using namespace tarvo::ui;
    // The toolkit looks accelerators up only up to the focused window's own top-level window, and
    // the floating tool windows and toolbar frames have none: they use the main window's.
    wxWindow* focus = FindFocus();
    wxWindow* top = focus ? wxGetTopLevelParent(focus) : nullptr;
    if (!top || top == this ||
        (!dynamic_cast<layout::ToolWindow*>(top) && !dynamic_cast<toolbars::Frame*>(top)))
        return false;
    if (KeyGoesToFocusedControl(event, focus))
        return false;
    const wxAcceleratorTable* table = GetAcceleratorTable();
    const int id = table && table->IsOk() ? table->GetCommand(event) : -1;
    return id != -1 && commands::DispatchCommandId(id);
}

int PdfMainFrame::FilterEvent(wxEvent& event) {
    if (event.GetEventType() == wxEVT_CHAR_HOOK &&
        RunAcceleratorOfFloatingWindow(static_cast<wxKeyEvent&>(event)))
        return Event_Processed;
    // A close that cannot be refused (the session ends) still runs the orderly close first; the
    // frame then goes as the toolkit closes it.
    if (event.GetEventType() == wxEVT_CLOSE_WINDOW && event.GetEventObject() == this &&
        !static_cast<wxCloseEvent&>(event).CanVeto()) {
        host_.CloseApplication();
        return Event_Skip;
    }
    // Ignored, the accelerator counts as not handled and the key reaches the focused window. The
    // toolkit's accelerator event names no object: it is the command event of this key press.
    if (keyForPalette_ && (event.GetEventType() == wxEVT_MENU || event.GetEventType() == wxEVT_BUTTON)) {
        keyForPalette_ = false;
        return Event_Ignore;
    }
    return Event_Skip;
}

void PdfMainFrame::ExecuteCommandId(int id) {
    tarvo::ui::commands::DispatchCommandId(id);
}

bool PdfMainFrame::CloseApplicationFromFrame() {
    host_.CloseFromFrame();
    return false;
}
