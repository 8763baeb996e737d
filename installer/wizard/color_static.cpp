/*
 * Paints the wizard's header band and a framed text by hand, and draws the band's picture in code,
 * so no image has to be loaded. The band's colour and banner setters store a value and ask for a
 * repaint; the paint handler then passes a buffered device context to Paint, which works from the
 * stored banner and text. MakeBanner supplies that banner in two sizes, from which Paint takes the
 * one for the window's scale. The framed text leaves its wording to a child control and draws just
 * the outline itself.
 */
#include "installer/wizard/color_static.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace quenby {

namespace {

// Red goes into the lowest byte and blue into the third, so (36, 84, 150) gives 0x00965424. The
// top byte stays zero, so no result can equal kSystemColour.
COLORREF ToColorRef(const wxColour& colour) {
    return static_cast<COLORREF>(colour.Red()) | static_cast<COLORREF>(colour.Green()) << 8 |
           static_cast<COLORREF>(colour.Blue()) << 16;
}

constexpr int kBannerWidth = 500;
constexpr int kBannerHeight = 70;

wxBitmap DrawBanner(double scale) {
    const wxSize size(static_cast<int>(kBannerWidth * scale), static_cast<int>(kBannerHeight * scale));
    wxBitmap bitmap(size, 24);
    wxMemoryDC dc(bitmap);
    dc.GradientFillLinear(wxRect(size), wxColour(255, 255, 255), wxColour(36, 84, 150), wxEAST);
    dc.SetPen(*wxTRANSPARENT_PEN);
    const int unit = static_cast<int>(10 * scale);
    // The circles run leftwards and shrink. At scale 1 the unit is 10: the first has its centre 30
    // pixels from the right edge and radius 30, the fifth 190 pixels away and radius 10.
    for (int i = 0; i < 5; ++i) {
        const wxPoint centre(size.x - unit * (3 + 4 * i), size.y / 2);
        dc.SetBrush(wxBrush(wxColour(200 - 25 * i, 220 - 20 * i, 250)));
        dc.DrawCircle(centre, unit * (5 - i) / 2 + unit / 2);
    }
    // The bitmap has to leave the device context before it is handed out, as wxWidgets does not
    // allow other use of a selected bitmap.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

CColorStatic::CColorStatic(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size, wxFULL_REPAINT_ON_RESIZE),
      textColour_(ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT))),
      bkColour_(ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE))) {
    // wxAutoBufferedPaintDC requires this style. It also stops the background from being erased
    // separately, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCanFocus(false);
    Bind(wxEVT_PAINT, &CColorStatic::OnPaint, this);
}

void CColorStatic::SetTextColor(COLORREF colour) {
    // The system colour is looked up now, so the getter returns a real colour and not the marker.
    // A later theme change is not followed.
    textColour_ =
        colour == kSystemColour ? ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)) : colour;
    Refresh();
}

void CColorStatic::SetBkColor(COLORREF colour) {
    bkColour_ =
        colour == kSystemColour ? ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)) : colour;
    Refresh();
}

void CColorStatic::SetBitmap(const wxBitmapBundle& banner) {
    banner_ = banner;
    Refresh();
}

void CColorStatic::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Paint(dc);
}

void CColorStatic::Paint(wxDC& dc) {
    // Without a banner the parent's background shows through.
    if (!banner_.IsOk()) {
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        return;
    }
    const wxSize client = GetClientSize();
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxBitmap bitmap = banner_.GetBitmapFor(this);
    // Positions are in logical units, so the size must be too. With a logical width of 500, a
    // client width of 600 puts the banner at x = 100, and one of 400 at x = -100.
    const wxSize logical = bitmap.GetLogicalSize();
    // Aligned to the right edge: a banner wider than the control loses its left part.
    dc.DrawBitmap(bitmap, client.x - logical.x, client.y - logical.y);
    // Black text in the default font, centred on the band's height.
    dc.SetFont(GetFont());
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int height = dc.GetCharHeight();
    dc.DrawText(text_, FromDIP(10), client.y / 2 - height / 2);
}

CBorderedStatic::CBorderedStatic(wxWindow* parent, const wxString& text, int wrapWidth)
    : wxPanel(parent, wxID_ANY), wrapWidth_(wrapWidth) {
    text_ = new wxStaticText(this, wxID_ANY, text);
    text_->Wrap(wrapWidth_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text_, 1, wxEXPAND | wxALL, FromDIP(4));
    SetSizer(sizer);
    // The toolkit's own Tab order asks the widget, not AcceptsFocus(); set after the child, whose
    // adding decides it again.
    SetCanFocus(false);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        // The one-pixel black frame around the text.
        wxPaintDC dc(this);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(wxRect(GetClientSize()));
    });
    // The frame follows the client size, so a resize must repaint it. Skip lets the panel's own
    // size handling lay out the child.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh();
        event.Skip();
    });
}

void CBorderedStatic::SetLabelText(const wxString& text) {
    text_->SetLabel(text);
    // Wrap works by putting line breaks into the label, and a new label has none, so the wrapping
    // must be repeated before the layout.
    text_->Wrap(wrapWidth_);
    Layout();
}

wxBitmapBundle MakeBanner() {
    wxVector<wxBitmap> bitmaps;
    bitmaps.push_back(DrawBanner(1.0));
    bitmaps.push_back(DrawBanner(2.0));
    return wxBitmapBundle::FromBitmaps(bitmaps);
}

}  // namespace quenby
