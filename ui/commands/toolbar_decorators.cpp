// Grip and chevron of a toolbar.
#include "ui/commands/toolbar_decorators.h"

#include "ui/commands/command.h"
#include "ui/commands/command_container.h"
#include "ui/commands/toolbar_item.h"
#include "ui/framework/gradient.h"

#include <wx/dcbuffer.h>
#include <wx/menu.h>

#include <vector>

namespace tarvo::ui::toolbars::decorators {

namespace {
const wxColour kDecoratorLight(250, 250, 250);
const wxColour kDecoratorDark(160, 160, 160);
const wxColour kDotColour(110, 110, 110);
const wxColour kChevronFill(120, 130, 160);
const wxColour kChevronMark(255, 255, 255);

void PaintDecoratorBackground(wxDC& dc, const wxSize& size, bool vertical) {
    FillGradient(dc, wxRect(0, 0, size.x, size.y), kDecoratorLight, kDecoratorDark,
                 vertical ? kGradientHorizontal : kGradientVertical, 0);
}
}  // namespace

// ---- Grip ----------------------------------------------------------------------------------

Grip::Grip(wxWindow* parent) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxSize(kGripWidth, 32));
    SetCursor(wxCursor(wxCURSOR_SIZING));
    Bind(wxEVT_PAINT, &Grip::OnPaint, this);
}

void Grip::SetVertical(bool vertical) {
    if (vertical_ != vertical) {
        vertical_ = vertical;
        Refresh();
    }
}

void Grip::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    PaintDecoratorBackground(dc, size, vertical_);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kDotColour));
    // A line of dots along the middle, across the toolbar.
    const int length = vertical_ ? size.x : size.y;
    for (int along = 4; along + 2 <= length - 4; along += 4) {
        if (vertical_)
            dc.DrawRectangle(along, size.y / 2 - 1, 2, 2);
        else
            dc.DrawRectangle(size.x / 2 - 1, along, 2, 2);
    }
}

// ---- Chevron -------------------------------------------------------------------------------

Chevron::Chevron(wxWindow* parent, CommandContainer* container) : container_(container) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxSize(kChevronWidth, 32));
    Bind(wxEVT_PAINT, &Chevron::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &Chevron::OnLeftDown, this);
}

void Chevron::SetOverflow(bool overflow) {
    if (overflow_ != overflow) {
        overflow_ = overflow;
        Refresh();
    }
}

void Chevron::SetVertical(bool vertical) {
    if (vertical_ != vertical) {
        vertical_ = vertical;
        Refresh();
    }
}

void Chevron::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    PaintDecoratorBackground(dc, size, vertical_);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kChevronFill));
    dc.DrawRoundedRectangle(1, 1, std::max(0, size.x - 2), std::max(0, size.y - 2), 2);
    dc.SetPen(wxPen(kChevronMark, 1));
    // The options arrow at the far end; the double mark when buttons are behind the chevron.
    const int ax = vertical_ ? size.x - 10 : (size.x - 5) / 2;
    const int ay = vertical_ ? (size.y - 3) / 2 : size.y - 8;
    for (int row = 0; row < 3; ++row)
        dc.DrawLine(ax + row, ay + row, ax + 5 - row, ay + row);
    if (!overflow_)
        return;
    // Two small ">" marks (pointing down in a column).
    for (int part = 0; part < 2; ++part) {
        if (vertical_) {
            const int x = (size.x - 5) / 2;
            const int y = 4 + part * 4;
            dc.DrawLine(x, y, x + 2, y + 2);
            dc.DrawLine(x + 2, y + 2, x + 5, y - 1);
        } else {
            const int x = (size.x - 7) / 2 + part * 4;
            const int y = 4;
            dc.DrawLine(x, y, x + 2, y + 2);
            dc.DrawLine(x + 2, y + 2, x - 1, y + 5);
        }
    }
}

void Chevron::OnLeftDown(wxMouseEvent&) {
    ShowOverflowMenu();
}

void Chevron::ShowOverflowMenu() {
    if (!container_)
        return;
    std::vector<wxString> names;
    wxMenu menu;
    for (items::Item* item : container_->GetOverflowItems()) {
        commands::Command* command = item->GetCommand();
        if (!command)
            continue;
        names.push_back(item->GetCommandName());
        wxMenuItem* entry = menu.Append(static_cast<int>(names.size()), command->GetMenuText());
        entry->Enable(command->IsEnabled());
    }
    if (names.empty())
        return;
    const int chosen = GetPopupMenuSelectionFromUser(menu, wxPoint(0, GetClientSize().y));
    if (chosen >= 1 && chosen <= static_cast<int>(names.size()))
        commands::ExecuteCommandByName(names[static_cast<size_t>(chosen - 1)]);
}

}  // namespace tarvo::ui::toolbars::decorators
