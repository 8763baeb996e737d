// The sash control: press, drag with a tracking line inside the limits, report on release.
#include "ui/framework/docking/sash_control.h"

#include "ui/framework/model/sash_id_pool.h"

#include <wx/dcclient.h>
#include <wx/popupwin.h>
#include <wx/settings.h>

#include <algorithm>

namespace tarvo::ui::layout {

namespace {

// Runs a sash drag as a small state machine in OnMouse. A press captures the mouse and sets state
// 2, the first move with a button held sets state 1 and shows the tracking line, and a release
// sends the sash event only from state 1, so a plain click reports nothing. The line and the
// reported offset are clamped to the same limits. TSashControl takes its window id from the one
// pool kept here and gives it back when destroyed.
SashIdPool& LayoutSashIds() {
    static SashIdPool pool(TSashControl::kFirstId, TSashControl::kLastId);
    return pool;
}

constexpr int kTrackLineWidth = 2;

}  // namespace

wxBEGIN_EVENT_TABLE(SashControl, wxWindow) EVT_PAINT(SashControl::OnPaint)
    EVT_MOUSE_EVENTS(SashControl::OnMouse) EVT_MOUSE_CAPTURE_LOST(SashControl::OnCaptureLost)
        wxEND_EVENT_TABLE()

            SashControl::SashControl(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxCLIP_SIBLINGS | wxBORDER_NONE, "sashControl"),
      sizeWE_(wxCURSOR_SIZEWE),
      sizeNS_(wxCURSOR_SIZENS),
      light3d_(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT)),
      shadow_(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)),
      darkShadow3d_(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW)),
      highlight_(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)),
      face_(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)) {}

SashControl::~SashControl() {
    // wxWidgets requires a window to give up the mouse capture before it is destroyed.
    ReleaseCapture();
    if (trackLine_)
        trackLine_->Destroy();
}

wxRect SashControl::GetTrackLineRect() const {
    return trackLine_ && trackLine_->IsShown() ? trackLine_->GetScreenRect() : wxRect();
}

void SashControl::OnPaint(wxPaintEvent&) {
    // Nothing is drawn: the bar shows its window background.
    wxPaintDC dc(this);
}

void SashControl::SetSizingCursor() {
    currentCursor_ = vertical ? &sizeWE_ : &sizeNS_;
    SetCursor(*currentCursor_);
}

void SashControl::ReleaseCapture() {
    // ReleaseMouse may only be called by the window that has the capture, hence the check of the
    // real state besides the flag.
    if (captured_ && HasCapture())
        ReleaseMouse();
    captured_ = false;
}

void SashControl::DrawTrackLine(int x, int y, bool show) {
    if (!show) {
        if (trackLine_)
            trackLine_->Hide();
        return;
    }
    const wxSize size = GetClientSize();
    wxRect line;
    if (vertical) {
        const int cx = std::clamp(x, lowerLimit, upperLimit);
        line = wxRect(ClientToScreen(wxPoint(cx, 2)), wxSize(kTrackLineWidth, std::max(1, size.y - 4)));
    } else {
        const int cy = std::clamp(y, lowerLimit, upperLimit);
        line = wxRect(ClientToScreen(wxPoint(2, cy)), wxSize(std::max(1, size.x - 4), kTrackLineWidth));
    }
    // Made on the first drag, then hidden and reused.
    if (!trackLine_) {
        trackLine_ = new wxPopupWindow(this, wxBORDER_NONE);
        trackLine_->SetBackgroundColour(*wxBLACK);
    }
    trackLine_->SetSize(line);
    if (!trackLine_->IsShown())
        trackLine_->Show();
}

void SashControl::OnMouse(wxMouseEvent& event) {
    // A counter, so nested mouse events keep it above zero. It also covers the sash event sent
    // below: a handler that deleted the bar there would leave the final decrement writing to freed
    // memory.
    ++handlingMouse_;
    const int x = event.GetX();
    const int y = event.GetY();
    const wxEventType type = event.GetEventType();
    // GTK turns a second press soon after a first into a double click alone: it starts a drag too.
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
        if (!HasCapture())
            CaptureMouse();
        captured_ = true;
        dragState_ = 2;
        pressX_ = x;
        pressY_ = y;
        SetSizingCursor();
    } else if (type == wxEVT_LEFT_UP) {
        // The state is reset before the event goes out, so its handler already sees an idle bar
        // without capture.
        const int state = dragState_;
        dragState_ = 0;
        ReleaseCapture();
        if (state == 1) {
            DrawTrackLine(lastX_, lastY_, false);
            // Only the drag axis is clamped: with vertical set and limits -40 and 60, a release at
            // (75, 3) reports (60, 3).
            const int rx = vertical ? std::clamp(x, lowerLimit, upperLimit) : x;
            const int ry = vertical ? y : std::clamp(y, lowerLimit, upperLimit);
            wxSashEvent sash(GetId(), wxSASH_NONE);
            sash.SetEventObject(this);
            sash.SetDragStatus(wxSASH_STATUS_OK);
            sash.SetDragRect(wxRect(rx, ry, 0, 0));
            GetEventHandler()->ProcessEvent(sash);
        }
    } else if (type == wxEVT_MOTION) {
        // In state 0 a move with a button held does nothing, so a drag begun in another window
        // does not start one here.
        if (!event.LeftIsDown() && !event.MiddleIsDown() && !event.RightIsDown()) {
            SetSizingCursor();
        } else if (dragState_ == 1 || dragState_ == 2) {
            SetSizingCursor();
            dragState_ = 1;
            DrawTrackLine(x, y, true);
            lastX_ = x;
            lastY_ = y;
        }
    }
    // Every other mouse event is consumed without effect.
    --handlingMouse_;
}

void SashControl::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture is already gone, so it is not released again. The drag is dropped without a sash
    // event.
    captured_ = false;
    if (dragState_ == 1)
        DrawTrackLine(lastX_, lastY_, false);
    dragState_ = 0;
}

TSashControl* TSashControl::Create(wxWindow* parent) {
    // A negative id means the pool is empty, and no window is made.
    const int id = LayoutSashIds().Take();
    return id < 0 ? nullptr : new TSashControl(parent, id);
}

TSashControl::TSashControl(wxWindow* parent, int id) : SashControl(parent, id) {}

TSashControl::~TSashControl() {
    LayoutSashIds().Give(GetId());
}

std::size_t TSashControl::Tests_FreeIds() {
    return LayoutSashIds().FreeCount();
}

}  // namespace tarvo::ui::layout
