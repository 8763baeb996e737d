#pragma once

// A rectangle of a host window that holds a list of controls: it paints them, finds the one
// under the mouse, and tracks which one is hot (under the mouse) and which one is pressed.
// The mouse logic needs no display: a container without a host routes events all the same.
// A host that is not the container itself calls PaintBackground and PaintControls from its paint
// handler and passes its mouse events to HandleMouseEvent. GUI thread only.

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <vector>

class wxDC;

namespace tarvo::ui::widgets {

class Control;

class ControlContainer {
public:
    // `host` is the window in whose client area the container lies (not owned; may be null).
    explicit ControlContainer(wxWindow* host);
    // Deletes the controls still listed.
    virtual ~ControlContainer();
    ControlContainer(const ControlContainer&) = delete;
    ControlContainer& operator=(const ControlContainer&) = delete;

    // The container's rectangle in host client coordinates; nothing is repainted.
    virtual void SetBounds(int x, int y, int width, int height);
    // A value the container keeps for its users (toolbars keep their orientation there).
    virtual void SetUserValue(int value);
    // Fills the container's rectangle (host coordinates) with the host's background colour.
    virtual void PaintBackground(wxDC& dc);
    // Draws every shown windowless control through DrawControl, with the DC's origin moved to
    // the container's top-left corner. Each control is drawn over the background into a buffer
    // that is copied to the DC only when DrawControl answers true.
    virtual void PaintControls(wxDC& dc);
    // Draws one control; the answer tells whether the drawing is to be shown.
    virtual bool DrawControl(wxDC& dc, Control* control);
    virtual void ExtraHook() {}

    // Appends the control unless it is listed already, or it is a child window and this
    // container is not a window.
    void AddControl(Control* control);
    // Takes the control out of the list and forgets it as hot or pressed; repaints the container.
    void RemoveControl(Control* control);
    // Repaints the whole container rectangle.
    void Invalidate();
    // Repaints one control's rectangle (during the host's next paint).
    void RedrawControl(Control* control);
    // Copies `rect` (container coordinates) of the container's background to the same place of `dc`.
    void PaintBackgroundBuffered(wxDC& dc, const wxRect& rect);
    // The first listed shown control whose rectangle holds the point (host coordinates).
    Control* ControlAt(const wxPoint& point) const;
    // Routes a mouse event (position in host coordinates) to the controls. A control may be
    // deleted by the notification it gets on a left-button release; the container touches
    // nothing after that call.
    void HandleMouseEvent(wxMouseEvent& event);

    wxWindow* GetHost() const { return host; }
    wxRect GetBounds() const { return wxRect(x, y, width, height); }
    int GetUserValue() const { return userValue; }
    const std::vector<Control*>& GetControls() const { return controls; }
    Control* GetHot() const { return hot; }
    Control* GetPressed() const { return pressed; }

    // Whether hot controls show their tooltips; the toolbar options write it directly.
    bool showToolTips = true;

protected:
    // Deletes every listed control; derived windows call it while they are still whole.
    void DeleteControls();

    wxWeakRef<wxWindow> host;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int userValue = 0;
    std::vector<Control*> controls;
    Control* hot = nullptr;
    Control* pressed = nullptr;

private:
    bool HostCanPaint() const;
    void DrawControlBuffered(wxDC& dc, Control* control);
    void OnLeftDown(const wxPoint& pos);
    void OnLeftUp(const wxPoint& pos);
    void OnLeave();
    void OnMotion(const wxPoint& pos);

    bool deleting_ = false;
};

// A container that is a window of its own: it paints its controls in its paint handler and
// takes its mouse input itself.
class WindowBasedControlContainer : public wxWindow, public ControlContainer {
public:
    explicit WindowBasedControlContainer(wxWindow* parent);
    ~WindowBasedControlContainer() override;

protected:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
};

}  // namespace tarvo::ui::widgets
