#pragma once

// Pop-ups that float above every window without belonging to a frame, and the one shared
// tooltip of the owner-drawn controls.

#include <wx/popupwin.h>
#include <wx/timer.h>

#include <set>

class wxDC;

namespace tarvo::ui::widgets {

// Base of the top-most pop-ups. X11 cannot turn a child window into a desktop window, so a
// desktop child is a popup: override-redirect, never in the task bar, above other windows.
// Every desktop child is in a process-wide set until its destructor runs.
class DesktopChild : public wxPopupWindow {
public:
    DesktopChild();
    ~DesktopChild() override;

    // Paints the contents; called from the paint handler with a paint DC.
    virtual void DrawContents(wxDC& dc) = 0;

    // Deletes every desktop child (the main frame's destructor calls it).
    static void DestroyAll();
    static const std::set<DesktopChild*>& Live();

private:
    void OnPaint(wxPaintEvent& event);
};

// Where the tooltip goes for a screen point: 22 pixels below it (centred on it with `centre`),
// kept on the work area, ending one pixel inside its right edge and 33 pixels above its bottom.
// Without a work area (no monitor at the point) it stands at the point.
wxPoint PlaceToolTip(const wxPoint& point, const wxSize& size, bool centre, const wxRect* workArea);

// The one tooltip of the process; all operations on the GUI thread.
class ToolTip {
public:
    class Impl : public DesktopChild {
    public:
        Impl();
        ~Impl() override;

        // Shows the tooltip when `show` and the text is not empty; otherwise hides it and stops
        // the delay timer.
        void Display(bool show);
        // Trims the text, turns tabs into blanks, and sizes the window to it.
        void UpdateText(const wxString& text);
        // Places the tooltip below the screen point and shows it.
        void PlaceAt(int x, int y, bool centre);
        void DrawContents(wxDC& dc) override;
        bool IsTimerRunning() const { return timer_.IsRunning(); }

    private:
        friend class ToolTip;
        void OnTimer(wxTimerEvent& event);
        wxTimer timer_;
    };

    // The tooltip window, made on first use (again after DestroyAll deleted it).
    static Impl* Instance();
    static void SetText(const wxString& text);
    // Places the tooltip at the mouse position and shows it.
    static void MoveToCursor(bool centre);
    // Shows the tooltip after `delayMs`, or at once for 0.
    static void Show(int delayMs);
    static bool IsShown();
    // Hides a visible tooltip; a pending delayed show is left as it is.
    static void Hide();
};

}  // namespace tarvo::ui::widgets
