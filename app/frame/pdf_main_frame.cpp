// The program's main window.
#include "app/frame/pdf_main_frame.h"

#include "app/frame/main_frame_host.h"
#include "app/transfer/clipboard.h"
#include "libs/ostrel/window_message.h"
#include "ui/commands/accelerator_table.h"
#include "ui/commands/external_command.h"

#include "brenwick/parameters.h"

namespace {
PdfMainFrame* g_mainFrame = nullptr;
}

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
}

PdfMainFrame::~PdfMainFrame() {
    tarvo::ui::commands::DetachAcceleratorTable(this);
    // The clipboard target and selection set must not outlive the windows they track.
    tarvo::ui::clipboard::DataExchange::StopTracking();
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
