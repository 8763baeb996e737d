// Desktop children and the shared tooltip.
#include "ui/framework/controls/tooltip.h"

#include "ui/framework/controls/framework_utils.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

namespace tarvo::ui::widgets {

namespace {

// Created on first use, so it is ready whenever the first desktop child registers itself.
std::set<DesktopChild*>& LiveSet() {
    static std::set<DesktopChild*> live;
    return live;
}

// Set by Instance and cleared by the destructor of Impl, which lets Instance build a new tooltip
// after DestroyAll.
ToolTip::Impl* g_toolTip = nullptr;

}  // namespace

DesktopChild::DesktopChild() : wxPopupWindow(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxBORDER_NONE) {
    LiveSet().insert(this);
    wxPopupWindow::Hide();
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &DesktopChild::OnPaint, this);
}

DesktopChild::~DesktopChild() {
    LiveSet().erase(this);
}

void DesktopChild::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    DrawContents(dc);
}

void DesktopChild::DestroyAll() {
    auto& live = LiveSet();
    // Each destructor erases its own entry, which would invalidate a running iterator, so the loop
    // starts again from the first entry until the set is empty.
    while (!live.empty())
        delete *live.begin();
}

const std::set<DesktopChild*>& DesktopChild::Live() {
    return LiveSet();
}

wxPoint PlaceToolTip(const wxPoint& point, const wxSize& size, bool centre, const wxRect* workArea) {
    if (!workArea)
        return point;
    int x = point.x, y = point.y;
    if (centre)
        x -= size.x / 2;
    // With a work area of 1920 by 1080 at the origin, a tooltip of 80 by 20 centred on (100, 1060)
    // gets x = 60 and y = 1082. It would end at 1102, so y becomes 1080 - 20 - 33 = 1027, above
    // the point.
    y += 22;
    const int right = workArea->x + workArea->width, bottom = workArea->y + workArea->height;
    // The left and top limits come first, so a tooltip larger than the area overflows on those
    // sides.
    x = std::max(x, workArea->x);
    y = std::max(y, workArea->y);
    if (x + size.x > right)
        x = right - size.x - 1;
    if (y + size.y > bottom)
        y = bottom - size.y - 33;
    return wxPoint(x, y);
}

ToolTip::Impl::Impl() : timer_(this, 1) {
    Bind(wxEVT_TIMER, &Impl::OnTimer, this, 1);
    Display(false);
}

ToolTip::Impl::~Impl() {
    timer_.Stop();
    if (g_toolTip == this)
        g_toolTip = nullptr;
}

void ToolTip::Impl::Display(bool show) {
    if (show && !GetLabel().empty()) {
        wxPopupWindow::Show();
        Refresh(true);
        return;
    }
    // Reached for empty text as well, so a request to show nothing also cancels a pending delay.
    timer_.Stop();
    wxPopupWindow::Hide();
}

void ToolTip::Impl::UpdateText(const wxString& text) {
    wxString label = text;
    label.Trim(true).Trim(false);
    label.Replace("\t", " ");
    SetLabel(label);
    wxScreenDC dc;
    // The same font as in DrawContents; measuring with another would make the window misfit its
    // text.
    dc.SetFont(GetMenuHFont(0));
    const int width = label.empty() ? 0 : dc.GetTextExtent(label).GetWidth();
    SetSize(width + 7, GetMenuFontHeight() + 8);
}

void ToolTip::Impl::PlaceAt(int x, int y, bool centre) {
    const gdi::Monitor* monitor = gdi::Monitor::FromPoint(wxPoint(x, y));
    wxRect area;
    if (monitor)
        area = monitor->GetWorkArea();
    // Uses the size set by the last UpdateText, so the text has to be set before the tooltip is
    // placed.
    Move(PlaceToolTip(wxPoint(x, y), GetSize(), centre, monitor ? &area : nullptr));
    Display(true);
}

void ToolTip::Impl::DrawContents(wxDC& dc) {
    const wxRect rect(GetClientSize());
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(rect);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    dc.SetFont(GetMenuHFont(0));
    dc.DrawLabel(GetLabel(), rect, wxALIGN_CENTER);
}

void ToolTip::Impl::OnTimer(wxTimerEvent&) {
    timer_.Stop();
    Display(true);
}

ToolTip::Impl* ToolTip::Instance() {
    if (!g_toolTip)
        g_toolTip = new Impl;
    return g_toolTip;
}

void ToolTip::SetText(const wxString& text) {
    Impl* tip = Instance();
    const bool visible = tip->IsShown();
    // Hides the window directly, since Display(false) would also stop a pending delayed show. The
    // Display(true) below keeps it hidden if the new text is empty.
    if (visible)
        tip->wxPopupWindow::Hide();
    tip->UpdateText(text);
    if (visible)
        tip->Display(true);
}

void ToolTip::MoveToCursor(bool centre) {
    const wxPoint at = wxGetMousePosition();
    Instance()->PlaceAt(at.x, at.y, centre);
}

void ToolTip::Show(int delayMs) {
    Impl* tip = Instance();
    // A new request replaces a pending one, so the delay counts from the latest call.
    tip->timer_.Stop();
    if (delayMs != 0)
        tip->timer_.StartOnce(delayMs);
    else
        tip->Display(true);
}

bool ToolTip::IsShown() {
    // Reads the pointer instead of calling Instance, so asking does not create the window.
    return g_toolTip && g_toolTip->IsShown();
}

void ToolTip::Hide() {
    if (g_toolTip && g_toolTip->IsShown())
        g_toolTip->Display(false);
}

}  // namespace tarvo::ui::widgets
