#pragma once
// A window message addressed to one of the program's windows: what the original's window
// procedures receive as (message, wParam, lParam). Queue it with wxQueueEvent from any thread.

#include "platform/base/wintypes.h"

#include <wx/event.h>

// The start-up message: shows the main window, or closes the application when the low 16 bits
// of lParam are 1.
constexpr UINT kStartupMessage = WM_APP + 0x47;

class WindowMessageEvent : public wxEvent {
public:
    WindowMessageEvent(UINT message = 0, WPARAM wParam = 0, LPARAM lParam = 0);
    wxEvent* Clone() const override { return new WindowMessageEvent(*this); }

    UINT GetMessage() const { return message_; }
    WPARAM GetWParam() const { return wParam_; }
    LPARAM GetLParam() const { return lParam_; }

private:
    UINT message_;
    WPARAM wParam_;
    LPARAM lParam_;
};

wxDECLARE_EVENT(wxEVT_WINDOW_MESSAGE, WindowMessageEvent);
