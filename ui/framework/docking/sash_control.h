#pragma once

// The thin splitter bar between two neighbouring panes. The user drags it with the left button;
// a tracking line follows the pointer within the limits its owner set, and on release the bar
// reports the final offset in a wxEVT_SASH_DRAGGED event instead of moving itself. GUI thread only.

#include <wx/cursor.h>
#include <wx/sashwin.h>
#include <wx/window.h>

class wxPopupWindow;

namespace tarvo::ui::layout {

class SashControl : public wxWindow {
public:
    SashControl(wxWindow* parent, wxWindowID id);
    ~SashControl() override;

    // Set by the owner before it places the bar. vertical: the bar separates children side by
    // side and is dragged horizontally. The limits are offsets along the drag axis from the bar's
    // own origin.
    bool vertical = true;
    int lowerLimit = -10000;
    int upperLimit = 10000;

    // 0 idle, 2 pressed but not moved yet, 1 dragging with a tracking line.
    int GetDragState() const { return dragState_; }
    // Whether the bar is inside one of its mouse handlers (it must not be deleted then).
    bool IsHandlingMouse() const { return handlingMouse_ > 0; }
    // The screen rectangle of the tracking line; empty when none is shown.
    wxRect GetTrackLineRect() const;

protected:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

private:
    // Shows the tracking line at the point (clamped along the drag axis), or hides it with show false.
    void DrawTrackLine(int x, int y, bool show);
    void SetSizingCursor();
    void ReleaseCapture();

    int dragState_ = 0;
    int lastX_ = 0;
    int lastY_ = 0;
    int pressX_ = 0;
    int pressY_ = 0;
    wxCursor sizeWE_;
    wxCursor sizeNS_;
    wxColour light3d_;
    wxColour shadow_;
    wxColour darkShadow3d_;
    wxColour highlight_;
    wxColour face_;
    bool captured_ = false;
    const wxCursor* currentCursor_ = nullptr;
    // GTK draws nothing inverted on the screen: the tracking line is a thin pop-up moved along.
    wxPopupWindow* trackLine_ = nullptr;
    int handlingMouse_ = 0;

    wxDECLARE_EVENT_TABLE();
};

// A sash whose window id comes from the process-wide pool of the layout sashes (ids 100..199), so
// the layout's event handler tells sash events by the id range.
class TSashControl : public SashControl {
public:
    static constexpr int kFirstId = 100;
    static constexpr int kLastId = 200;  // not handed out

    // A new sash with the smallest free id, or null when all ids are in use.
    static TSashControl* Create(wxWindow* parent);
    ~TSashControl() override;

    // Free ids of the pool.
    static std::size_t Tests_FreeIds();

private:
    TSashControl(wxWindow* parent, int id);
};

}  // namespace tarvo::ui::layout
