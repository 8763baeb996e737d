#pragma once

// What the docking drag asks of the windows a dragged object can be dropped on. GUI thread only.

#include "ui/framework/docking/palette_interfaces.h"

class wxPoint;

namespace tarvo::ui::layout {

// A window that takes dragged objects. Sites tell what is dragged by its run-time type. No
// virtual destructor: sites are deleted through their window class.
class DockingSite {
public:
    // Whether the site takes this object; a site that does not is passed over for its parents.
    virtual bool CanDock(DraggedObject* dragged) = 0;
    // The drop code (see dock_geometry.h) a drop at the screen point would give; 0 for none.
    virtual int HitTest(DraggedObject* dragged, const wxPoint& screenPoint) = 0;
    // Shows where a drop with the code would put the object.
    virtual void ShowDockPreview(DraggedObject* dragged, int code) = 0;
    virtual void HideDockPreview(DraggedObject* dragged) = 0;
    // Drops with the code of the last preview; the site removes its own preview. It may delete
    // the dragged window.
    virtual void Dock(DraggedObject* dragged) = 0;
    // The pointer came over the site, or its code over the site changed.
    virtual void EnterSite(DraggedObject*) {}
    virtual void LeaveSite(DraggedObject*) {}

protected:
    ~DockingSite() = default;
};

}  // namespace tarvo::ui::layout
