/*
 * Implements push buttons that have no window of their own and paint into a DC passed to them. The
 * mouse handlers keep hot and pressed bits in the state, and those bits select the highlight drawn
 * beneath the picture. A click fires on release, and only if the pressed bit is still set, so
 * leaving the button while holding it down cancels the click. Since a click may destroy the button
 * or its window, the release handler checks that the button is alive, and RunAfterClick postpones
 * work until the current event is over.
 */
#include "ui/framework/controls/tool_button.h"

#include "ui/framework/controls/translation.h"
#include "ui/framework/controls/control_tooltip.h"

#include <wx/app.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>

namespace tarvo::ui::widgets::windowless {

namespace {
constexpr std::uint16_t kHotPressed = WindowlessControl::hot | WindowlessControl::pressed;
}

// ---- ToolButton ----------------------------------------------------------------------------

ToolButton::ToolButton(ControlContainer* container) : WindowlessControl(container) {}

void ToolButton::Draw(wxDC& dc) {
    DrawBackground(dc);
    DrawForeground(dc);
}

void ToolButton::OnMouseDown() {
    SetState(static_cast<std::uint16_t>(state & ~kHotPressed));
    SetState(static_cast<std::uint16_t>(state | kHotPressed));
}

void ToolButton::OnMouseUp() {
    if (state & pressed) {
        ControlToolTip::Get().Hide();
        // Must be read before OnClick, as the button's members may be gone afterwards.
        const std::uint64_t serial = GetLiveSerial();
        OnClick();
        // The click may have deleted the button: then nothing of it is touched.
        if (!Control::IsAlive(this, serial))
            return;
    }
    // Only the pressed bit is dropped; a hot button falls back to the hot colour.
    SetState(static_cast<std::uint16_t>(state & ~pressed));
}

void ToolButton::OnMouseLeave() {
    ControlToolTip::Get().Hide();
    SetState(static_cast<std::uint16_t>(state & ~kHotPressed));
}

wxColour ToolButton::GetBackgroundColour() const {
    // Pressed is tested first because OnMouseDown sets both bits; the other order would never show
    // the pressed colour after a press.
    if (state & pressed)
        return kToolButtonPressedColour;
    if (state & hot)
        return kToolButtonHotColour;
    return wxColour();
}

void ToolButton::DrawBackground(wxDC& dc) {
    const wxColour colour = GetBackgroundColour();
    if (!colour.IsOk())
        return;
    const wxRect r = GetRect();
    // Corners a quarter of the width and of the height across; the DC has one radius, so the
    // smaller quarter decides.
    const int cornerWidth = static_cast<int>(0.25 * r.width);
    const int cornerHeight = static_cast<int>(0.25 * r.height);
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    dc.SetPen(wxPen(kToolButtonFrameColour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(colour));
    // The quarter is the full width of a corner, so half of it is the radius: a 40 by 20 button
    // has quarters 10 and 5, giving a radius of 2.5.
    dc.DrawRoundedRectangle(r, std::min(cornerWidth, cornerHeight) / 2.0);
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
}

// ---- GlyphButton ---------------------------------------------------------------------------

GlyphButton::GlyphButton(ControlContainer* container) : ToolButton(container) {
    shown = true;
}

void GlyphButton::DrawForeground(wxDC& dc) {
    const wxRect r = GetRect();
    // Integer division: an odd pixel of free space stays on the right or at the bottom.
    glyph.Draw(dc, r.x + (r.width - glyph.GetWidth()) / 2, r.y + (r.height - glyph.GetHeight()) / 2);
}

// ---- CloseGlyphButton ----------------------------------------------------------------------

CloseGlyphButton::CloseGlyphButton(ControlContainer* container) : GlyphButton(container) {
    glyph.InitCross();
}

wxString CloseGlyphButton::GetToolTipText() const {
    return tarvo::ui::res::Translate("Close");
}

// ---- Deferred actions ----------------------------------------------------------------------

void RunAfterClick(wxWindow* window, std::function<void()> action) {
    wxCHECK_RET(wxTheApp, "no application to run the action");
    if (!window) {
        wxTheApp->CallAfter(std::move(action));
        return;
    }
    // The weak reference becomes null when the window is destroyed, so the queued call can test it
    // without touching freed memory. IsBeingDeleted also rules out a window that still exists but
    // is already being torn down.
    wxWeakRef<wxWindow> guard(window);
    wxTheApp->CallAfter([guard, action = std::move(action)] {
        if (guard && !guard->IsBeingDeleted())
            action();
    });
}

}  // namespace tarvo::ui::widgets::windowless
