// Grip and chevron of a toolbar.
#include "ui/commands/toolbar_decorators.h"

#include "ui/commands/toolbar.h"
#include "ui/commands/toolbar_options_layout.h"
#include "ui/commands/toolbar_options_prompt.h"
#include "ui/framework/gradient.h"
#include "ui/framework/tooltip.h"
#include "ui/framework/translation.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace tarvo::ui::toolbars::decorators {

namespace {
const wxColour kDecoratorLight(250, 250, 250);
const wxColour kDecoratorDark(160, 160, 160);
const wxColour kDotColour(110, 110, 110);
const wxColour kChevronFill[3] = {{120, 130, 160}, {133, 146, 181}, {90, 100, 130}};
const wxColour kChevronMark(255, 255, 255);

// The pictures are drawn once here; the program carries no bitmap files for them.
wxBitmap MakeGripPicture() {
    wxBitmap bitmap(kGripWidth, 32, 24);
    wxMemoryDC dc(bitmap);
    FillGradient(dc, wxRect(0, 0, kGripWidth, 32), kDecoratorLight, kDecoratorDark, kGradientVertical, 0);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kDotColour));
    // Dots start at 4, 8, 12, 16, 20 and 24; one at 28 would end at 30, inside the 4 pixel margin
    // kept at the bottom.
    for (int along = 4; along + 2 <= 32 - 4; along += 4)
        dc.DrawRectangle(kGripWidth / 2 - 1, along, 2, 2);
    return bitmap;
}

// State 0 normal, 1 hover, 2 clicked (two pixels shorter); marked: the double arrow of hidden
// buttons.
wxBitmap MakeChevronPicture(int state, bool marked) {
    const int height = state == 2 ? 30 : 32;
    wxBitmap bitmap(kChevronWidth, height, 24);
    wxMemoryDC dc(bitmap);
    FillGradient(dc, wxRect(0, 0, kChevronWidth, height), kDecoratorLight, kDecoratorDark, kGradientVertical,
                 0);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kChevronFill[state]));
    dc.DrawRoundedRectangle(1, 1, kChevronWidth - 2, height - 2, 2);
    dc.SetPen(wxPen(kChevronMark, 1));
    // The rows of the arrow are 5, 3 and 1 pixels long, as DrawLine leaves out its end point, so
    // it points down. Its place is measured from the bottom and moves up with the shorter clicked
    // picture.
    const int ax = (kChevronWidth - 5) / 2;
    const int ay = height - 8;
    for (int row = 0; row < 3; ++row)
        dc.DrawLine(ax + row, ay + row, ax + 5 - row, ay + row);
    if (marked) {
        for (int part = 0; part < 2; ++part) {
            // The two marks start at x 4 and 8. The second stroke aims one pixel past the visible
            // tip because its end point is not drawn: the mark runs from (x, 4) over (x + 2, 6) to
            // (x, 8).
            const int x = (kChevronWidth - 7) / 2 + part * 4;
            dc.DrawLine(x, 4, x + 2, 6);
            dc.DrawLine(x + 2, 6, x - 1, 9);
        }
    }
    return bitmap;
}

// Pictures are stored for a horizontal toolbar and turned while painting, so a change of direction
// needs a repaint but no second set of pictures.
void DrawPicture(wxDC& dc, const wxBitmap& bitmap, bool vertical) {
    if (!bitmap.IsOk())
        return;
    if (vertical)
        dc.DrawBitmap(wxBitmap(TransposeBitmap(bitmap.ConvertToImage())), 0, 0);
    else
        dc.DrawBitmap(bitmap, 0, 0);
}
}  // namespace

// Swaps x and y, which mirrors the picture along its diagonal instead of rotating it: the 7 by 32
// grip becomes 32 by 7, and its top end becomes the left end.
wxImage TransposeBitmap(const wxImage& image) {
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    // The new image is left uncleared because the loops below set each of its pixels. Its alpha
    // channel has to exist before SetAlpha is called.
    wxImage result(h, w, false);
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

Grip::Grip(wxWindow* parent) : bitmap_(MakeGripPicture()) {
    // With this style OnPaint draws the whole background itself, which wxAutoBufferedPaintDC
    // requires.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxSize(kGripWidth, 32));
    SetCursor(wxCursor(wxCURSOR_SIZING));
    Bind(wxEVT_PAINT, &Grip::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        // Skipping lets the default handling of the press go on; `onPress` may be left unset.
        event.Skip();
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

// The length the grip takes along the toolbar, the same in both directions because the picture is
// turned with the bar. A hidden grip takes no room.
int Grip::GetGripSize() const {
    return IsShown() ? bitmap_.GetWidth() : 0;
}

void Grip::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(kDecoratorDark));
    dc.Clear();
    DrawPicture(dc, bitmap_, vertical_);
}

// ---- Chevron -------------------------------------------------------------------------------

Chevron::Chevron(wxWindow* parent, CommandContainer* container) : container_(container) {
    for (int i = 0; i < kChevronPictures; ++i)
        pictures_[i] = MakeChevronPicture(i % 3, i >= 3);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, pictures_[0].GetSize());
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
    // The clicked picture is two pixels shorter than the normal one that sized the window, so the
    // background must be filled first or old pixels would show beside it.
    dc.Clear();
    DrawPicture(dc, pictures_[GetPicture()], vertical_);
}

void Chevron::OnMotion(wxMouseEvent& event) {
    // Taken from the event rather than kept from the last press, so a release that did not reach
    // this window is noticed at the next move.
    pressed_ = event.LeftIsDown();
    // Motion events come in a stream; the test for a shown tip keeps them from placing and showing
    // it again at each move.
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
    // The press is dropped too, so the picture returns to normal even when the button is let go
    // elsewhere.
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
    // The anchor is the chevron's bottom right corner on the screen, taken before anything opens.
    const wxPoint anchor = ClientToScreen(wxPoint(size.x, size.y));
    widgets::ToolTip::Hide();
    // Opening the popup is the last step, and no member is used after it. Under a parent that is
    // not a ToolBar, the press changes the picture but opens nothing.
    if (auto* toolbar = dynamic_cast<layout::ToolBar*>(GetParent()))
        layout::ShowOptionsPopup(toolbar, anchor);
}

void Chevron::OnLeftUp(wxMouseEvent& event) {
    pressed_ = false;
    Refresh();
    event.Skip();
}

}  // namespace tarvo::ui::toolbars::decorators
