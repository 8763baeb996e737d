/*
 * Keeps the registry of live controls and implements the two kinds a container can list: child
 * windows, which leave geometry, visibility and painting requests to wxWidgets, and drawn ones,
 * which hold these as fields and repaint through their container. Construction registers the
 * address with a fresh serial before the control joins the list, and destruction undoes both.
 * Mouse notifications change a drawn control's state bits, and a changed value asks for a repaint.
 */
#include "ui/framework/controls/control.h"

#include "ui/framework/controls/control_container.h"

#include <wx/dcclient.h>

#include <map>

namespace tarvo::ui::widgets {

namespace {

// Live control addresses with the serial number each got when it was made. Never destroyed:
// controls that static objects own may outlive any static set.
std::map<const void*, std::uint64_t>& LiveControls() {
    static auto* live = new std::map<const void*, std::uint64_t>;
    return *live;
}

std::uint64_t g_nextSerial = 1;

}  // namespace

// ---- Control -------------------------------------------------------------------------------

Control::Control(ControlContainer* container) : container_(container) {
    LiveControls()[this] = g_nextSerial++;
}

Control::~Control() {
    LiveControls().erase(this);
    if (container_)
        container_->RemoveControl(this);
}

wxString Control::GetToolTip() const {
    return {};
}

void Control::Draw(wxDC&) {}

wxSize Control::GetSize() const {
    const wxRect r = GetRect();
    return r.GetSize();
}

void Control::SetSize(int width, int height) {
    const wxRect r = GetRect();
    SetBounds(r.x, r.y, width, height);
}

void Control::SetPosition(int x, int y) {
    const wxRect r = GetRect();
    SetBounds(x, y, r.width, r.height);
}

// The pointer is looked up, not dereferenced, so it may dangle. It must come from a Control*: in a
// WinControl the wxWindow base comes first, so its address as a window is a different one.
bool Control::IsAlive(const void* p) {
    return p && LiveControls().count(p) != 0;
}

// If a control with serial 7 is deleted and a new one at the same address gets 8, asking for 7
// answers false although the address is live.
bool Control::IsAlive(const void* p, std::uint64_t serial) {
    const auto it = LiveControls().find(p);
    return it != LiveControls().end() && it->second == serial;
}

std::uint64_t Control::GetLiveSerial() const {
    const auto it = LiveControls().find(this);
    return it == LiveControls().end() ? 0 : it->second;
}

// ---- WinControl ----------------------------------------------------------------------------

WinControl::WinControl(ControlContainer* container) : Control(container) {
    wxWindow* host = container ? container->GetHost() : nullptr;
    if (host)
        Create(host, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxASCII_STR(wxPanelNameStr));
    Bind(wxEVT_PAINT, &WinControl::OnPaint, this);
    Bind(wxEVT_SIZE, &WinControl::OnSize, this);
    if (container)
        container->AddControl(this);
}

// Leaves the container while the window is still whole; ~Control finds nothing left to do.
WinControl::~WinControl() {
    if (container_)
        container_->RemoveControl(this);
}

wxRect WinControl::GetRect() const {
    return wxRect(wxWindow::GetPosition(), wxWindow::GetSize());
}

void WinControl::SetBounds(int x, int y, int width, int height) {
    wxWindow::SetSize(x, y, width, height, wxSIZE_AUTO);
}

bool WinControl::IsEnabled() const {
    return wxWindow::IsEnabled();
}

bool WinControl::Enable(bool enable) {
    return wxWindow::Enable(enable);
}

void WinControl::Move(int x, int y) {
    wxWindow::Move(x, y);
    Refresh();
}

bool WinControl::IsShown() const {
    return wxWindow::IsShown();
}

bool WinControl::Show(bool show) {
    return wxWindow::Show(show);
}

void WinControl::Refresh() {
    // Without a container or host the constructor created no window, so there is nothing to
    // repaint.
    if (!GetHandle())
        return;
    wxWindow::Refresh(true, nullptr);
    Update();
}

void WinControl::Refresh(bool eraseBackground, const wxRect* rect) {
    wxWindow::Refresh(eraseBackground, rect);
}

void WinControl::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    Draw(dc);
}

void WinControl::OnSize(wxSizeEvent&) {
    OnSizeChanged();
}

// ---- WindowlessControl ---------------------------------------------------------------------

WindowlessControl::WindowlessControl(ControlContainer* container) : Control(container) {
    // Joining waits until this constructor because AddControl may call IsShown and GetRect, which
    // are still pure virtual while Control is being constructed.
    if (container)
        container->AddControl(this);
}

wxRect WindowlessControl::GetRect() const {
    return wxRect(left, top, right - left, bottom - top);
}

void WindowlessControl::SetBounds(int x, int y, int width, int height) {
    left = x;
    top = y;
    right = x + width;
    bottom = y + height;
}

bool WindowlessControl::Enable(bool enable) {
    const bool changed = enabled != enable;
    enabled = enable;
    return changed;
}

void WindowlessControl::Move(int x, int y) {
    // The place it leaves is repainted too, or the old picture would stay there.
    Refresh();
    SetBounds(x, y, right - left, bottom - top);
    Refresh();
}

// Nothing is repainted here. After hiding, Refresh does nothing because it tests shown, so
// clearing the old picture takes a repaint of the area, such as the container's Invalidate.
bool WindowlessControl::Show(bool show) {
    const bool changed = shown != show;
    shown = show;
    return changed;
}

void WindowlessControl::Refresh() {
    if (shown && container_)
        container_->RedrawControl(this);
}

// Sets hot as well, since the container reports a press without a preceding OnMouseEnter. State 0
// becomes 3, and the release leaves 1, still hot.
void WindowlessControl::OnMouseDown() {
    SetState(static_cast<std::uint16_t>(state | hot | pressed));
}

void WindowlessControl::OnMouseUp() {
    SetState(static_cast<std::uint16_t>(state & ~pressed));
}

void WindowlessControl::OnMouseEnter() {
    SetState(static_cast<std::uint16_t>(state | hot));
}

void WindowlessControl::OnMouseLeave() {
    SetState(static_cast<std::uint16_t>(state & ~hot));
}

void WindowlessControl::SetState(std::uint16_t bits) {
    // When the mouse leaves the window, a control both hot and pressed gets OnMouseLeave twice;
    // the second call ends here without another repaint.
    if (bits == state)
        return;
    state = bits;
    Refresh();
}

}  // namespace tarvo::ui::widgets
