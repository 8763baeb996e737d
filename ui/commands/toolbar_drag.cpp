// The user's drag of a docked toolbar between rows and dock bars.
#include "ui/commands/toolbar.h"

#include "ui/commands/command_container_layout.h"
#include "ui/commands/toolbar_workspace_model.h"

#include <wx/utils.h>

namespace tarvo::ui::layout {

void ToolBar::DragStep() {
    const wxPoint mouse = wxGetMousePosition();
    if (!dragging_) {
        if (!HasCapture())
            CaptureMouse();
        SetCursor(wxCursor(wxCURSOR_SIZING));
        dragOffset_ = mouse - ClientToScreen(wxPoint(0, 0));
        dragging_ = true;
    }
    if (!HasCapture()) {
        EndDrag();
        return;
    }
    DockBar* bar = DockBar::FindAtPoint(mouse, toolbars::kDockMargin);
    if (!bar)
        return;
    wxPoint point = mouse;
    if (bar->IsVertical())
        point.y -= dragOffset_.y;
    else
        point.x -= dragOffset_.x;
    DockBar* current = GetDockBar();
    if (bar == current) {
        bar->MoveToolbar(this, point);
        return;
    }
    if (current) {
        current->RemoveToolbar(this);
        current->RecalcLayout();
    }
    SetOrientation(bar->IsVertical() ? toolbars::kOrientationColumn : toolbars::kOrientationRow);
    LayoutControls();
    lastDockBar_ = bar;
    // A pointer grab does not survive the reparenting on GTK: it is taken again afterwards.
    ReleaseMouse();
    bar->DockAt(this, point);
    if (!HasCapture())
        CaptureMouse();
}

void ToolBar::EndDrag() {
    if (!dragging_)
        return;
    dragging_ = false;
    dragOffset_ = wxPoint();
    SetCursor(wxNullCursor);
    if (HasCapture())
        ReleaseMouse();
}

}  // namespace tarvo::ui::layout
