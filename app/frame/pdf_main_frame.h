#pragma once
// The program's main window. Created hidden during start-up; shown when the start-up message
// arrives; closed only through the application's orderly close.

#include "platform/ipc/messages.h"
#include "platform/base/wintypes.h"

#include "ui/framework/frame/main_frame.h"

#include <wx/eventfilter.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <span>

class MainFrameHost;
namespace tarvo::objects {
class MainFrameDropTarget;
}
class WindowMessageEvent;
class HandOverDesk;

class PdfMainFrame : public tarvo::ui::layout::MainFrame, private wxEventFilter {
public:
    // The host is the application object that makes the frame; it outlives the frame.
    PdfMainFrame(const wxString& title, MainFrameHost& host);
    ~PdfMainFrame() override;

    // The main frame while it exists; null before and after.
    static PdfMainFrame* Instance();

    // The program's own window messages: the single-instance probe, a handed-over command line,
    // a remote-command record (WM_COPYDATA with `data`) and the start-up message. Answers the
    // message's result. Other processes of the user reach it through the frame's endpoint.
    LRESULT HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                std::span<const std::uint8_t> data = {});

    // Runs the engine's "FileOpen.command" for one file: S_OK when it opened (or was open),
    // E_NOTIMPL when the command or the session is missing, else the engine's failure.
    static HRESULT OpenFile(const wxString& fileName, bool pdfA);

    // The address other processes send the frame's messages to; empty when it could not open.
    std::string GetEndpointAddress() const { return endpoint_.Address(); }

    // Re-translates the titles of the menu bar's menus from their keys.
    void RelabelMenus();

    // The document engine places its items in the menus (through the client application):
    // HRESULT-style answers, S_FALSE (1) where the item or submenu is there already.
    HRESULT InsertMenuCommand(const wchar_t* itemName, const wchar_t* commandName, const wchar_t* menuName,
                              const wchar_t* relativeName, bool before);
    HRESULT InsertCommandlessItem(const wchar_t* label, const wchar_t* itemName, const wchar_t* menuName,
                                  const wchar_t* relativeName, bool before);
    HRESULT InsertCommandlessItemWithSubMenu(const wchar_t* label, const wchar_t* itemName,
                                             const wchar_t* menuName, const wchar_t* relativeName,
                                             bool before);
    HRESULT AttachNamedSubMenu(const wchar_t* subMenuName, const wchar_t* menuName, const wchar_t* itemName);

    // Gives the keyboard focus to the frame's client area unless a child of the frame has it.
    void FocusKeyTarget();

protected:
    // Menu and accelerator ids run their command when it is enabled.
    void ExecuteCommandId(int id) override;
    // The close box leads to the application's orderly close, which destroys the frame itself.
    bool CloseApplicationFromFrame() override;

private:
    void OnActivate(wxActivateEvent& event);
    // Editing keys for the active tool palette skip the accelerators (see editing_keys.h): the
    // char hook notes the key, the filter keeps the accelerator's command from running, and the
    // key goes on to the focused window. The filter also runs the orderly close before a close
    // that cannot be refused.
    // Whether the key skips the accelerators for the focused control of the active palette.
    static bool KeyGoesToFocusedControl(const wxKeyEvent& event, wxWindow* focus);
    void OnCharHook(wxKeyEvent& event);
    int FilterEvent(wxEvent& event) override;
    // Runs the main window's accelerator of a key pressed in a floating tool window or toolbar
    // frame; false when the key is none of them or goes to the focused control.
    bool RunAcceleratorOfFloatingWindow(wxKeyEvent& event);
    void OnWindowMessage(WindowMessageEvent& event);
    // A remote-command record: runs the named engine command once with the record's parameters.
    // 1 when it ran, 0 when the record is not one, is malformed, or the command is missing or
    // failed.
    LRESULT RunRemoteCommand(std::span<const std::uint8_t> data);
    // Restores and raises the frame when a second start asked for it.
    void ComeForward();
    // Gives the frame the program's icon, once.
    void SetProgramIcons();

    MainFrameHost& host_;
    wxWindow* keyTarget_ = nullptr;                              // owned by the frame as its child
    tarvo::objects::MainFrameDropTarget* dropTarget_ = nullptr;  // one reference held
    bool keyForPalette_ = false;
    UINT probeMessage_ = 0;
    std::unique_ptr<HandOverDesk> handOverDesk_;
    platform::messages::Endpoint endpoint_;
    bool iconsSet_ = false;
    wxTimer iconTimer_;  // gives the icon to a frame shown but not painted (another desktop)
};
