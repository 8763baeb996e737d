// The program's main window.
#include "app/frame/pdf_main_frame.h"

#include "app/document/aux_pane.h"
#include "app/frame/main_frame_host.h"
#include "app/settings/app_settings.h"
#include "app/transfer/clipboard.h"
#include "app/transfer/drop_target.h"
#include "app/transfer/dropped_file_dispatch.h"
#include "libs/ostrel/window_message.h"
#include "ui/commands/accelerator_table.h"
#include "ui/commands/menu_bar.h"
#include "ui/commands/external_command.h"

#include "brenwick/parameters.h"

#include "brenwick/session.h"
#include "brenwick/session_info.h"

namespace {
PdfMainFrame* g_mainFrame = nullptr;

// Files dropped anywhere on the frame go to the dropped-file dispatch, unless the engine is busy.
class MainFrameDropTarget final : public shared::dnd::DropTarget {
public:
    explicit MainFrameDropTarget(wxWindow* window) { RegisterDragDrop(window); }

protected:
    void OnDragOver(DWORD keyState, int x, int y, DWORD* effect) override {
        if (Blocked())
            *effect = shared::dnd::DROPEFFECT_NONE;
        else
            DropTarget::OnDragOver(keyState, x, y, effect);
    }
    HRESULT OnDrop(DWORD, int x, int y, DWORD* effect) override {
        if (Blocked()) {
            *effect = shared::dnd::DROPEFFECT_NONE;
            return S_OK;
        }
        // The commands may ask questions: they run once the toolkit has finished the drop.
        shared::dnd::DataObject* data = GetDraggedData();
        if (data && GetRegisteredWindow()) {
            data->AddRef();
            GetRegisteredWindow()->CallAfter([data, x, y] {
                shared::dnd::DispatchDroppedFiles(data, x, y);
                data->Release();
            });
        }
        *effect = shared::dnd::DROPEFFECT_COPY;
        return S_OK;
    }

private:
    static bool Blocked() {
        ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
        return session && session->isDropBlocked() != 0;
    }
};
}  // namespace

PdfMainFrame::PdfMainFrame(const wxString& title, MainFrameHost& host)
    : MainFrame(title, wxDefaultPosition, wxSize(1024, 720)), host_(host) {
    g_mainFrame = this;
    // GTK hands key presses only to a window that can take the focus, which a bare frame cannot:
    // without this client area no key would reach the accelerator table, which the toolkit
    // consults from the focused window up to the frame.
    keyTarget_ = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_NONE,
                              "mainClient");
    // It only takes the keys: a pixel under the top dock bar.
    keyTarget_->SetSize(0, 0, 1, 1);
    keyTarget_->Lower();
    Bind(wxEVT_ACTIVATE, &PdfMainFrame::OnActivate, this);
    Centre(wxBOTH);
    Bind(wxEVT_WINDOW_MESSAGE, &PdfMainFrame::OnWindowMessage, this);
    // The menu bar comes after the program's own commands, which its items name.
    tarvo::ui::menu::InstallMainMenuBar(this, IsAlternateWindowsLayout());
    dropTarget_ = new MainFrameDropTarget(this);
    dropTarget_->AddRef();
}

PdfMainFrame::~PdfMainFrame() {
    tarvo::ui::commands::DetachAcceleratorTable(this);
    // The clipboard target and selection set must not outlive the windows they track.
    tarvo::ui::clipboard::DataExchange::StopTracking();
    if (dropTarget_)
        dropTarget_->Release();
    tarvo::ui::document::ClearAuxPaneTypes();
    // Cleared so nothing reaches a destroyed frame through it.
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

PdfMainFrame* PdfMainFrame::Instance() {
    return g_mainFrame;
}

LPARAM PdfMainFrame::HandleWindowMessage(UINT message, WPARAM, LPARAM lParam) {
    if (message != kStartupMessage)
        return 0;
    if ((lParam & 0xFFFF) == 1) {
        host_.CloseApplication();
    } else {
        host_.ShowMainFrame();
        host_.RunPostStartWork();
    }
    return 0;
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

void PdfMainFrame::OnWindowMessage(WindowMessageEvent& event) {
    HandleWindowMessage(event.GetMessage(), event.GetWParam(), event.GetLParam());
}

void PdfMainFrame::ExecuteCommandId(int id) {
    tarvo::ui::commands::DispatchCommandId(id);
}

bool PdfMainFrame::CloseApplicationFromFrame() {
    host_.CloseFromFrame();
    return false;
}

void PdfMainFrame::OpenFile(const wxString& fileName, bool pdfA) {
    tarvo::ui::commands::ExternalCommand* command = tarvo::ui::commands::FindFileOpenCommand();
    if (!command)
        return;
    std::vector<CTarvoParameterBase*> parameters;
    command->GetParameters(parameters);
    for (CTarvoParameterBase* p : parameters) {
        const wxString name(p->getName());
        if (name.IsSameAs("FileName", false) && p->getType() == tarvo::engine::param::kString)
            static_cast<CTarvoStringParameter*>(p)->setValue(fileName);
        else if (name.IsSameAs("PdfA", false) && p->getType() == tarvo::engine::param::kBoolean)
            static_cast<CTarvoBooleanParameter*>(p)->setValue(pdfA);
    }
    std::vector<TarvoParameter*> list(parameters.begin(), parameters.end());
    command->ExecuteWithArguments(list.data(), static_cast<uint32_t>(list.size()));
    for (CTarvoParameterBase* p : parameters)
        delete p;
}
