#pragma once
// The program's main window. Created hidden during start-up; shown when the start-up message
// arrives; closed only through the application's orderly close.

#include "platform/wintypes.h"

#include "ui/framework/main_frame.h"

class MainFrameHost;
namespace shared::dnd {
class DropTarget;
}
class WindowMessageEvent;

class PdfMainFrame : public tarvo::ui::layout::MainFrame {
public:
    // The host is the application object that makes the frame; it outlives the frame.
    PdfMainFrame(const wxString& title, MainFrameHost& host);
    ~PdfMainFrame() override;

    // The main frame while it exists; null before and after.
    static PdfMainFrame* Instance();

    // The program's own window messages (start-up message, ...). Answers the message's result.
    LPARAM HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Gives the keyboard focus to the frame's client area unless a child of the frame has it.
    void FocusKeyTarget();

    // Runs the engine's "FileOpen.command" for the file; nothing when the engine has none.
    void OpenFile(const wxString& fileName, bool pdfA);

protected:
    // Menu and accelerator ids run their command when it is enabled.
    void ExecuteCommandId(int id) override;
    // The close box leads to the application's orderly close, which destroys the frame itself.
    bool CloseApplicationFromFrame() override;

private:
    void OnActivate(wxActivateEvent& event);
    void OnWindowMessage(WindowMessageEvent& event);

    MainFrameHost& host_;
    wxWindow* keyTarget_ = nullptr;                  // owned by the frame as its child
    shared::dnd::DropTarget* dropTarget_ = nullptr;  // one reference
};
