#pragma once

// The docking drag: the one process-wide DragManager moves a dragged object over the screen,
// finds the docking site under the pointer, shows the dock arrows round the arrows' target, the
// central docker and the drop preview through the sites, and docks on release. DragSource turns
// a press and a move beyond the drag threshold into the start of a drag. GUI thread only.
//
// X11: the mouse is captured by a small mapped pop-up (a hidden window cannot hold a pointer
// grab), releasing the capture sends no event here so the end of the capture is handled at once,
// and the top-level windows are searched in the order they were last activated (the most recent
// first), then the others from the newest.

#include "ui/framework/docking/docking_site.h"
#include "ui/framework/controls/popup_windows.h"

#include <wx/eventfilter.h>
#include <wx/gdicmn.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <array>
#include <memory>
#include <vector>

namespace tarvo::ui::layout {

class DragManager;

// The five-way docker shown over a docking site: a picture window shaped like its cross.
class CentralDocker : public ImageWindow {
public:
    CentralDocker();
    // Lights the zone of the code (1 middle, 2 up, 3 down, 4 left, 5 right); none for any other.
    void Highlight(int code);
    // The code of the zone under the screen point; 0 outside and in the corners.
    int HitTest(const wxPoint& screenPoint) const;
    int GetHighlighted() const { return highlighted_; }

private:
    int highlighted_ = 0;
};

// The window's rectangle in screen coordinates.
wxRect GetScreenRect(const wxWindow* window);

class DragManager {
public:
    static DragManager& Get();

    // Maps the window that holds the pointer during a drag, so that it can take the grab when the
    // drag starts (a drag source calls it on the press).
    void PrepareForDrag();
    // Starts dragging the object whose window (when it is one) sits at `rect` on the screen.
    void BeginDrag(DraggedObject* dragged, const wxRect& rect);
    // Ends a running drag; with drop true the object moves to the tracked rectangle.
    void EndDrag(bool drop);
    bool IsDragging() const { return dragging_; }

    CentralDocker* GetCentralDocker() const { return centralDocker_; }
    // Creates the docker on first use and shows it; the caller places it.
    void ShowCentralDocker(DockingSite* site);
    // Hides the docker, or deletes it with destroy.
    void HideCentralDocker(bool destroy);

    PatternWindow* GetPreviewWindow() const { return preview_; }
    // A preview window without parent unless there is one; the caller colours, sizes and shows it.
    PatternWindow* CreatePreviewWindow();
    void DestroyPreviewWindow();

    // The window round which the arrows stand (unset: the application's top window).
    void SetDockIndicatorsTarget(wxWindow* target);
    wxWindow* GetDockIndicatorsTarget() const;
    void ShowDockIndicators();
    // The code of the arrow under the screen point (2 up, 3 down, 4 left, 5 right), lighting it;
    // 0 when none.
    int HitTestDockIndicators(const wxPoint& screenPoint);
    void HideDockArrows();
    SimpleImageWindow* GetDockArrow(int index) const;
    int GetHighlightedArrow() const { return highlightedArrow_; }

    // The site under the screen point that takes the dragged object, or null.
    DockingSite* FindSiteAt(const wxPoint& screenPoint);
    // The top-level windows from the top: the most recently activated first.
    std::vector<wxWindow*> GetTopLevelOrder() const;

    // One step of the drag with the pointer at the screen point (what a motion does).
    void Track(const wxPoint& screenPoint);
    // The end of the capture: docks when a site with a code is current, then ends the drag.
    void OnCaptureEnded();

    wxRect GetTrackedRect() const { return trackedRect_; }
    DockingSite* GetCurrentSite() const;
    int GetCurrentCode() const { return currentCode_; }
    wxWindow* GetControllingWindow() const { return controlling_; }

    // Deletes the docker, the preview and the controlling window, and stops watching activations
    // (the main frame calls it before it goes, and the end of the program).
    void Shutdown();

    // Watches window activations for the top-level order; Get() starts it.
    void WatchActivations();

    ~DragManager();

private:
    DragManager() = default;
    class ControllingWindow;
    class Filter;
    friend class ControllingWindow;
    friend class Filter;

    DraggedObject* Dragged() const;
    wxWindow* DraggedWindow() const { return draggedWindow_.get(); }
    void MoveDraggedWindow(const wxPoint& position);
    void SetCurrentSite(DockingSite* site);
    void OnEscape();
    void NoteActivation(wxWindow* window);

    wxWindow* controlling_ = nullptr;
    wxWeakRef<wxWindow> controllingRef_;
    DraggedObject* dragged_ = nullptr;
    bool draggedIsWindow_ = false;
    wxWeakRef<wxWindow> draggedWindow_;
    bool dragging_ = false;

    CentralDocker* centralDocker_ = nullptr;
    wxWeakRef<wxWindow> centralDockerRef_;
    PatternWindow* preview_ = nullptr;
    wxWeakRef<wxWindow> previewRef_;

    wxRect trackedRect_;
    wxPoint lastMouse_;
    bool frozen_ = false;

    DockingSite* currentSite_ = nullptr;
    bool currentSiteIsWindow_ = false;
    wxWeakRef<wxWindow> currentSiteWindow_;
    int currentCode_ = 0;

    std::array<wxWeakRef<SimpleImageWindow>, 4> arrows_{};
    int highlightedArrow_ = -1;
    wxWeakRef<wxWindow> arrowsTarget_;

    std::vector<wxWeakRef<wxWindow>> activationOrder_;
    std::unique_ptr<Filter> filter_;
};

// A window part that starts a drag when the left button is pressed on it and the pointer then
// moves further than the system's drag threshold.
class DragSource {
public:
    // `source` takes the pointer while the button is down (none: nothing is grabbed).
    explicit DragSource(wxWindow* source = nullptr);

    // Feed it the host's left-button presses, motions and releases; true when the event started
    // a drag (the host then lets the event go).
    bool HandleMouseEvent(const wxMouseEvent& event);
    // The host begins the real drag (DragManager::BeginDrag) and answers true.
    virtual bool StartDrag() = 0;
    virtual void EndDrag();

    bool IsPressed() const { return pressed_; }
    // The drag threshold in pixels, on either axis.
    static wxSize GetDragThreshold();

protected:
    ~DragSource() = default;

private:
    bool pressed_ = false;
    wxPoint press_{0, 0};
    wxWindow* source_;
};

}  // namespace tarvo::ui::layout
