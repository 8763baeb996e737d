// The user's drag of a toolbar between rows, dock bars and floating frames, and docking and
// floating it.
#include "ui/commands/toolbars/toolbar.h"

#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/model/command_container_layout.h"
#include "ui/commands/toolbars/toolbar_frame.h"
#include "ui/commands/model/toolbar_workspace_model.h"

#include <wx/utils.h>

namespace tarvo::ui::layout {

toolbars::Frame* ToolBar::GetFloatingFrame() const {
    return dynamic_cast<toolbars::Frame*>(GetParent());
}

void ToolBar::DockTo(DockBar* bar, const wxPoint& screenPoint) {
    if (!bar)
        return;
    if (toolbars::Frame* frame = GetFloatingFrame()) {
        floatingWidth_ = GetSize().x;
        frame->Hide();
    }
    SetOrientation(bar->IsVertical() ? toolbars::kOrientationColumn : toolbars::kOrientationRow);
    LayoutControls();
    lastDockBar_ = bar;
    // The dock bar deletes the frame the toolbar leaves.
    bar->DockAt(this, screenPoint);
}

void ToolBar::DockToLast() {
    DockBar* bar = nullptr;
    // The bar remembered may be gone with its main frame.
    for (int orientation = 0; orientation <= 3; ++orientation)
        if (lastDockBar_ && DockBar::FromOrientation(orientation) == lastDockBar_)
            bar = lastDockBar_;
    if (!bar)
        bar = DockBar::GetDefault();
    if (!bar)
        return;
    DockTo(bar, bar->ClientToScreen(wxPoint(0, 0)));
    wxPanel::Show(true);
    bar->RecalcLayout();
}

void ToolBar::Float() {
    if (GetFloatingFrame())
        return;
    if (DockBar* bar = GetDockBar())
        bar->RemoveToolbar(this);
    SetOrientation(toolbars::kOrientationWrapped);
    const toolbars::ItemSize size = container_->CalcSize(floatingWidth_);
    SetClientSize(size.width, size.height);
    LayoutControls();
    new toolbars::Frame(this, wxPoint(0, 0));
}

void ToolBar::FloatInFrame(toolbars::Frame* frame) {
    if (!frame)
        return;
    if (DockBar* bar = GetDockBar())
        bar->RemoveToolbar(this);
    SetOrientation(toolbars::kOrientationWrapped);
    const toolbars::ItemSize size = container_->CalcSize(floatingWidth_);
    SetClientSize(size.width, size.height);
    LayoutControls();
    toolbars::Frame* previous = GetFloatingFrame();
    frame->AttachToolbar(this);
    if (previous && previous != frame) {
        previous->DetachToolbar();
        previous->Destroy();
    }
    frame->Refresh();
    wxPanel::Show(frame->IsShown());
}

void ToolBar::DragStep() {
    const wxMouseState state = wxGetMouseState();
    const wxPoint mouse = state.GetPosition();
    if (!dragging_) {
        SetCursor(wxCursor(wxCURSOR_SIZING));
        wxWindow* reference = GetFloatingFrame() ? static_cast<wxWindow*>(GetFloatingFrame()) : this;
        dragOffset_ = mouse - reference->ClientToScreen(wxPoint(0, 0));
        dragging_ = true;
        // No pointer grab: the toolbar changes its top-level window on the way, a grab does not
        // follow it there, and a frame the window manager has not mapped yet cannot take one.
        // The drag follows the pointer's state instead, wherever the events go.
        dragTimer_.Start(kDragPollMs);
        lastDragPoint_ = wxPoint(-1, -1);
    } else if (!state.LeftIsDown()) {
        // Released: a last step where the button came up, which the polls may not have seen.
        if (mouse != lastDragPoint_) {
            lastDragPoint_ = mouse;
            MoveDragTo(mouse);
        }
        EndDrag();
        return;
    }
    if (mouse == lastDragPoint_)
        return;
    lastDragPoint_ = mouse;
    MoveDragTo(mouse);
}

void ToolBar::MoveDragTo(const wxPoint& mouse) {
    DockBar* bar = DockBar::FindAtPoint(mouse, toolbars::kDockMargin);
    if (!bar) {
        // Away from every bar the toolbar floats in a frame that follows the pointer.
        if (!GetFloatingFrame()) {
            // The keyboard stays in the main window, not in a toolbar that leaves it.
            if (wxWindow* focus = FindFocus(); focus && (focus == this || IsDescendant(focus)))
                if (wxWindow* top = wxGetTopLevelParent(this))
                    top->SetFocus();
            Float();
        }
        toolbars::Frame* frame = GetFloatingFrame();
        if (!frame)
            return;
        // The frame stops at the work area's edges rather than going under a panel or off the
        // screen, where its caption could not be reached.
        frame->MoveInWorkArea(mouse - dragOffset_);
        if (!frame->IsShown()) {
            wxPanel::Show(true);
            // The keyboard stays with the main window, as it does for the other tool windows.
            frame->ShowWithoutActivating();
        }
        return;
    }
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
    DockTo(bar, point);
    wxPanel::Show(true);
}

void ToolBar::EndDrag() {
    if (!dragging_)
        return;
    dragging_ = false;
    dragTimer_.Stop();
    dragOffset_ = wxPoint();
    SetCursor(wxNullCursor);
}

}  // namespace tarvo::ui::layout
