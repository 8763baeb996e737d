#include "ui/framework/controls/control_container.h"

#include "ui/framework/controls/control.h"
#include "ui/framework/controls/control_tooltip.h"

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>

namespace tarvo::ui::widgets {

// ---- ControlContainer ----------------------------------------------------------------------

ControlContainer::ControlContainer(wxWindow* hostWindow) : host(hostWindow) {}

namespace {
// The container whose control the shared tooltip speaks for, or null.
const ControlContainer* g_toolTipOwner = nullptr;
}  // namespace

ControlContainer::~ControlContainer() {
    // A tooltip of a window that goes (a document closed or handed over) must not stay behind.
    if (g_toolTipOwner == this) {
        g_toolTipOwner = nullptr;
        ControlToolTip::Get().Hide();
    }
    DeleteControls();
}

void ControlContainer::DeleteControls() {
    deleting_ = true;
    hot = nullptr;
    pressed = nullptr;
    while (!controls.empty()) {
        Control* control = controls.front();
        delete control;  // its destructor takes it out of the list
        // A control that did not leave the list (it was taken out of our care) is not
        // deleted twice.
        if (!controls.empty() && controls.front() == control) {
            controls.erase(controls.begin());
        }
    }
    deleting_ = false;
}

void ControlContainer::SetBounds(int newX, int newY, int newWidth, int newHeight) {
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
}

void ControlContainer::SetUserValue(int value) {
    userValue = value;
}

void ControlContainer::PaintBackground(wxDC& dc) {
    if (!host)
        return;
    const wxColour colour = host->GetBackgroundColour();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, width, height);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

void ControlContainer::PaintControls(wxDC& dc) {
    const wxPoint previous = dc.GetDeviceOrigin();
    dc.SetDeviceOrigin(previous.x + x, previous.y + y);
    // Child-window controls paint themselves in their own paint events.
    for (Control* control : std::vector<Control*>(controls)) {
        if (Control::IsAlive(control) && control->IsShown() && !control->IsWindowBased())
            DrawControlBuffered(dc, control);
    }
    dc.SetDeviceOrigin(previous.x, previous.y);
}

void ControlContainer::DrawControlBuffered(wxDC& dc, Control* control) {
    const wxRect r = control->GetRect();
    if (r.width <= 0 || r.height <= 0)
        return;
    wxBitmap buffer(r.width, r.height);
    if (!buffer.IsOk())
        return;
    wxMemoryDC memory(buffer);
    // The background in host coordinates, then the control in container coordinates, both moved
    // so that the buffer's corner is the control's.
    memory.SetDeviceOrigin(-(x + r.x), -(y + r.y));
    PaintBackground(memory);
    memory.SetDeviceOrigin(-r.x, -r.y);
    // An answer of false keeps the drawing off the screen (a hidden caption bar draws nothing).
    if (!DrawControl(memory, control) || !Control::IsAlive(control))
        return;
    memory.SetDeviceOrigin(0, 0);
    dc.Blit(r.x, r.y, r.width, r.height, &memory, 0, 0);
}

bool ControlContainer::DrawControl(wxDC& dc, Control* control) {
    control->Draw(dc);
    return true;
}

void ControlContainer::AddControl(Control* control) {
    if (!control)
        return;
    if (dynamic_cast<wxWindow*>(control) && !dynamic_cast<wxWindow*>(this)) {
        // A child-window control lives only in a container that is a window.
        if (control->container_ == this)
            control->container_ = nullptr;
        return;
    }
    if (std::find(controls.begin(), controls.end(), control) != controls.end())
        return;
    controls.push_back(control);
    control->container_ = this;
    if (host && host->IsShown())
        RedrawControl(control);
}

void ControlContainer::RemoveControl(Control* control) {
    const auto it = std::find(controls.begin(), controls.end(), control);
    if (it == controls.end())
        return;
    if (hot == control)
        hot = nullptr;
    if (pressed == control)
        pressed = nullptr;
    controls.erase(it);
    control->container_ = nullptr;
    Invalidate();
}

bool ControlContainer::HostCanPaint() const {
    return !deleting_ && host && host->GetHandle() && !host->IsBeingDeleted();
}

void ControlContainer::Invalidate() {
    if (!HostCanPaint())
        return;
    // The whole rectangle, right and bottom edges included.
    host->RefreshRect(wxRect(x, y, width, height), true);
}

void ControlContainer::RedrawControl(Control* control) {
    if (!control || !HostCanPaint() || !host->IsShown() || !control->IsShown())
        return;
    const wxRect r = control->GetRect();
    if (r.width <= 0 || r.height <= 0)
        return;
    // GTK draws only in paint events: the host paints the control in its next paint.
    host->RefreshRect(wxRect(r.x + x, r.y + y, r.width, r.height), true);
}

void ControlContainer::PaintBackgroundBuffered(wxDC& dc, const wxRect& rect) {
    if (width <= 0 || height <= 0)
        return;
    wxBitmap buffer(width, height);
    if (!buffer.IsOk())
        return;
    wxMemoryDC memory(buffer);
    // PaintBackground works in host coordinates; the buffer starts at the container's corner.
    memory.SetDeviceOrigin(-x, -y);
    PaintBackground(memory);
    memory.SetDeviceOrigin(0, 0);
    dc.Blit(rect.x, rect.y, rect.width, rect.height, &memory, rect.x, rect.y);
}

Control* ControlContainer::ControlAt(const wxPoint& point) const {
    const wxPoint local(point.x - x, point.y - y);
    for (Control* control : controls) {
        if (control->IsShown() && control->GetRect().Contains(local))
            return control;
    }
    return nullptr;
}

void ControlContainer::HandleMouseEvent(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    const wxPoint pos = event.GetPosition();
    if (type == wxEVT_LEFT_DOWN)
        OnLeftDown(pos);
    else if (type == wxEVT_LEFT_UP)
        OnLeftUp(pos);
    else if (type == wxEVT_LEAVE_WINDOW)
        OnLeave();
    else if (type == wxEVT_MOTION)
        OnMotion(pos);
    // Middle and right buttons, double clicks, entering and the wheel change nothing.
}

void ControlContainer::OnLeftDown(const wxPoint& pos) {
    Control* c = ControlAt(pos);
    if (!c)
        return;
    // A press without a motion before it must not leave the old hot control lit.
    if (hot && hot != c) {
        Control* old = hot;
        hot = nullptr;
        old->OnMouseLeave();
    }
    hot = c;
    pressed = c;
    if (!c->IsWindowBased())
        c->OnMouseDown();
}

void ControlContainer::OnLeftUp(const wxPoint& pos) {
    Control* c = ControlAt(pos);
    Control* p = pressed;
    if (!p)
        return;
    if (p == c) {
        pressed = nullptr;
        // The click may delete the control, this container or its host: nothing here is
        // touched after this call.
        if (!p->IsWindowBased())
            p->OnMouseUp();
        return;
    }
    pressed = nullptr;
    p->OnMouseLeave();
}

void ControlContainer::OnLeave() {
    if (Control* h = hot) {
        hot = nullptr;
        h->OnMouseLeave();
    }
    if (Control* p = pressed) {
        pressed = nullptr;
        p->OnMouseLeave();
    }
    ControlToolTip::Get().Hide();
}

void ControlContainer::OnMotion(const wxPoint& pos) {
    ControlToolTip& toolTip = ControlToolTip::Get();
    Control* c = ControlAt(pos);
    const bool changed = c != hot;
    if (changed)
        toolTip.Hide();
    // Dragging off a pressed control abandons the press for good.
    if (pressed && pressed != c) {
        Control* p = pressed;
        pressed = nullptr;
        p->OnMouseLeave();
    }
    if (hot && hot != c) {
        Control* h = hot;
        hot = nullptr;
        h->OnMouseLeave();
    }
    if (!c) {
        toolTip.Hide();
        return;
    }
    if (!hot) {
        hot = c;
        c->OnMouseEnter();
    }
    if (!changed)
        return;
    const wxString text = hot->GetToolTip();
    if (showToolTips && !text.empty()) {
        g_toolTipOwner = this;
        toolTip.ShowText(text);
    } else {
        toolTip.Hide();
    }
}

// ---- WindowBasedControlContainer -----------------------------------------------------------

WindowBasedControlContainer::WindowBasedControlContainer(wxWindow* parent)
    : wxWindow(), ControlContainer(this) {
    // Painted whole in the paint handler; no separate erase.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxASCII_STR(wxPanelNameStr));
    Bind(wxEVT_PAINT, &WindowBasedControlContainer::OnPaint, this);
    Bind(wxEVT_SIZE, &WindowBasedControlContainer::OnSize, this);
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_RIGHT_DOWN,
          wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DCLICK,
          wxEVT_LEAVE_WINDOW, wxEVT_ENTER_WINDOW, wxEVT_MOUSEWHEEL}) {
        Bind(type, &WindowBasedControlContainer::OnMouse, this);
    }
}

// The controls go while this is still a whole window (child-window controls are its children).
WindowBasedControlContainer::~WindowBasedControlContainer() {
    DeleteControls();
}

void WindowBasedControlContainer::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintBackground(dc);
    PaintControls(dc);
}

void WindowBasedControlContainer::OnSize(wxSizeEvent&) {
    const wxSize client = GetClientSize();
    SetBounds(0, 0, client.x, client.y);
}

void WindowBasedControlContainer::OnMouse(wxMouseEvent& event) {
    // A click may destroy this window: nothing of it is used after the call.
    HandleMouseEvent(event);
}

}  // namespace tarvo::ui::widgets
