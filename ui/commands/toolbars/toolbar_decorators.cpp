// Grip and chevron of a toolbar.
#include "ui/commands/toolbars/toolbar_decorators.h"

#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/model/toolbar_options_layout.h"
#include "ui/commands/toolbars/toolbar_options_prompt.h"
#include "ui/framework/controls/gradient.h"
#include "ui/framework/controls/tooltip.h"
#include "ui/framework/controls/translation.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace tarvo::ui::toolbars::decorators {

namespace {
// Paints a toolbar's grip and chevron from small pictures that are drawn in memory on first use
// and shared by all toolbars. The mouse handlers change state flags and ask for a repaint; the
// chevron's paint handler turns its flags into a picture index, and DrawPicture transposes the
// bitmap for a vertical toolbar. A press on the grip is handed to onPress, while a press on the
// chevron opens the options popup of the parent toolbar.
const wxColour kDecoratorLight(250, 250, 250);
const wxColour kDecoratorDark(160, 160, 160);
const wxColour kDotColour(110, 110, 110);
// Indexed by MakeChevronPicture's state, so the order must stay normal, hover, clicked.
const wxColour kChevronFill[3] = {{120, 130, 160}, {133, 146, 181}, {90, 100, 130}};
const wxColour kChevronMark(255, 255, 255);

// The pictures are drawn once here; the program carries no bitmap files for them.
wxBitmap MakeGripPicture() {
    wxBitmap bitmap(kGripWidth, kDecoratorHeight, 24);
    wxMemoryDC dc(bitmap);
    FillGradient(dc, wxRect(0, 0, kGripWidth, kDecoratorHeight), kDecoratorLight, kDecoratorDark,
                 kGradientVertical, 0);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kDotColour));
    // With a height of 32 this puts six dots at 4, 8, 12, 16, 20 and 24, each two pixels square
    // and starting at x 2. The limit keeps the last four rows free of dots.
    for (int along = 4; along + 2 <= kDecoratorHeight - 4; along += 4)
        dc.DrawRectangle(kGripWidth / 2 - 1, along, 2, 2);
    return bitmap;
}

// State 0 normal, 1 hover, 2 clicked (two pixels shorter); marked: the double arrow of hidden
// buttons.
wxBitmap MakeChevronPicture(int state, bool marked) {
    // OnPaint clears the window first, so the two rows a clicked picture lacks show the dark
    // background.
    const int height = state == 2 ? kDecoratorHeight - 2 : kDecoratorHeight;
    wxBitmap bitmap(kChevronWidth, height, 24);
    wxMemoryDC dc(bitmap);
    FillGradient(dc, wxRect(0, 0, kChevronWidth, height), kDecoratorLight, kDecoratorDark, kGradientVertical,
                 0);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kChevronFill[state]));
    dc.DrawRoundedRectangle(1, 1, kChevronWidth - 2, height - 2, 2);
    dc.SetPen(wxPen(kChevronMark, 1));
    // An arrow pointing down, centred in the width: ax is 5, and ay is 24, or 22 when clicked.
    // DrawLine leaves out its end point, so the rows are 5, 3 and 1 pixels long.
    const int ax = (kChevronWidth - 5) / 2;
    const int ay = height - 8;
    for (int row = 0; row < 3; ++row)
        dc.DrawLine(ax + row, ay + row, ax + 5 - row, ay + row);
    if (marked) {
        // Two angle marks four pixels apart, starting at x 4 and x 8; each runs two pixels right
        // and then three back to the left.
        for (int part = 0; part < 2; ++part) {
            const int x = (kChevronWidth - 7) / 2 + part * 4;
            dc.DrawLine(x, 4, x + 2, 6);
            dc.DrawLine(x + 2, 6, x - 1, 9);
        }
    }
    return bitmap;
}

// The pictures never change: every toolbar draws the same ones, each made when first painted.
const wxBitmap& GripPicture() {
    static const wxBitmap picture = MakeGripPicture();
    return picture;
}

// The index holds two facts: its remainder by 3 is the state, and 3 or more means marked. Index 4
// is thus the hover picture with the double arrow. It must be below kChevronPictures, as it is not
// checked here.
const wxBitmap& ChevronPictureAt(int index) {
    static wxBitmap pictures[kChevronPictures];
    wxBitmap& picture = pictures[index];
    if (!picture.IsOk())
        picture = MakeChevronPicture(index % 3, index >= 3);
    return picture;
}

void DrawPicture(wxDC& dc, const wxBitmap& bitmap, bool vertical) {
    if (!bitmap.IsOk())
        return;
    // Pixels can be exchanged only in a wxImage, so a vertical toolbar converts the shared bitmap
    // there and back at each paint and leaves the cached one as it is.
    if (vertical)
        dc.DrawBitmap(wxBitmap(TransposeBitmap(bitmap.ConvertToImage())), 0, 0);
    else
        dc.DrawBitmap(bitmap, 0, 0);
}
}  // namespace

wxImage TransposeBitmap(const wxImage& image) {
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    // Width and height change places: 7 by 32 becomes 32 by 7. The new image is not cleared,
    // because the loop writes every pixel.
    wxImage result(h, w, false);
    // The result needs its own alpha channel before SetAlpha may be used on it.
    if (image.HasAlpha())
        result.InitAlpha();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            result.SetRGB(y, x, image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            if (image.HasAlpha())
                result.SetAlpha(y, x, image.GetAlpha(x, y));
        }
    return result;
}

// ---- Grip ----------------------------------------------------------------------------------

Grip::Grip(wxWindow* parent) {
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxSize(kGripWidth, kDecoratorHeight));
    Bind(wxEVT_PAINT, &Grip::OnPaint, this);
    // The sizing cursor is made when the pointer first comes over the grip.
    Bind(wxEVT_ENTER_WINDOW, &Grip::OnPointerOver, this);
    Bind(wxEVT_MOTION, &Grip::OnPointerOver, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        event.Skip();
        // The callback is optional; without one a press has no effect here.
        if (onPress)
            onPress();
    });
}

void Grip::SetVertical(bool vertical) {
    if (vertical_ != vertical) {
        vertical_ = vertical;
        Refresh();
    }
}

int Grip::GetGripSize() const {
    return IsShown() ? kGripWidth : 0;
}

void Grip::OnPointerOver(wxMouseEvent& event) {
    event.Skip();
    // Motion events arrive constantly, and this check lets the cursor be made just once.
    if (!GetCursor().IsOk())
        SetCursor(wxCursor(wxCURSOR_SIZING));
}

void Grip::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // The picture has a fixed size, so any part of the window beyond it gets this colour.
    dc.SetBackground(wxBrush(kDecoratorDark));
    dc.Clear();
    DrawPicture(dc, GripPicture(), vertical_);
}

// ---- Chevron -------------------------------------------------------------------------------

Chevron::Chevron(wxWindow* parent, CommandContainer* container) : container_(container) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxSize(kChevronWidth, kDecoratorHeight));
    Bind(wxEVT_PAINT, &Chevron::OnPaint, this);
    Bind(wxEVT_MOTION, &Chevron::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &Chevron::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &Chevron::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &Chevron::OnLeftUp, this);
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

int Chevron::GetPicture() const {
    return ChevronPicture(overflow_, pressed_, hover_);
}

void Chevron::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(kDecoratorDark));
    dc.Clear();
    DrawPicture(dc, ChevronPictureAt(GetPicture()), vertical_);
}

void Chevron::OnMotion(wxMouseEvent& event) {
    // Taken from the button's actual state, so a pointer that left with the button held and comes
    // back shows the clicked picture again.
    pressed_ = event.LeftIsDown();
    // The check for a tooltip already on screen keeps each small movement from placing and
    // starting it anew.
    if (showToolTips && !pressed_ && !widgets::ToolTip::IsShown()) {
        widgets::ToolTip::SetText(res::Translate("Toolbar Options"));
        widgets::ToolTip::MoveToCursor(false);
        widgets::ToolTip::Show(0);
    }
    hover_ = true;
    Refresh();
    event.Skip();
}

void Chevron::OnLeave(wxMouseEvent& event) {
    hover_ = false;
    // A release outside the window may not arrive here, so leaving ends the clicked look too.
    pressed_ = false;
    widgets::ToolTip::Hide();
    Refresh();
    event.Skip();
}

void Chevron::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    pressed_ = true;
    Refresh();
    const wxSize size = GetClientSize();
    // The popup is anchored at the chevron's bottom right corner, in screen coordinates.
    const wxPoint anchor = ClientToScreen(wxPoint(size.x, size.y));
    widgets::ToolTip::Hide();
    // Under a parent of another type, a press changes only the picture and hides the tooltip.
    if (auto* toolbar = dynamic_cast<layout::ToolBar*>(GetParent()))
        layout::ShowOptionsPopup(toolbar, anchor);
}

void Chevron::OnLeftUp(wxMouseEvent& event) {
    pressed_ = false;
    Refresh();
    event.Skip();
}

}  // namespace tarvo::ui::toolbars::decorators
