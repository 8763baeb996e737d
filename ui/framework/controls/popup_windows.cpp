// The docking pop-ups: shaped picture window, preview rectangle and plain picture window.
#include "ui/framework/controls/popup_windows.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/image.h>

namespace tarvo::ui {

// Both window classes that shape themselves with the result test it for emptiness before SetShape,
// because an empty list of rectangles gives an empty region.
wxRegion RegionFromRects(const std::vector<layout::LayoutRect>& rects) {
    wxRegion region;
    for (const layout::LayoutRect& r : rects)
        region.Union(r.x, r.y, r.width, r.height);
    return region;
}

wxRegion CreateRegionFromBitmap(const wxBitmap& bitmap, const wxColour& key, int tolerance) {
    if (!bitmap.IsOk())
        return wxRegion();
    const wxImage image = bitmap.ConvertToImage();
    PixelRows pixels;
    pixels.width = image.GetWidth();
    pixels.height = image.GetHeight();
    pixels.bytesPerPixel = 3;
    // wxImage stores packed RGB rows without padding, so a row is exactly three bytes per pixel:
    // 264 bytes for a picture 88 wide.
    pixels.stride = image.GetWidth() * 3;
    // The pointer refers to the image's own buffer, so the image has to stay alive until the
    // region has been computed.
    pixels.data = image.GetData();
    return RegionFromRects(
        CreateRegionFromBitmap(tolerance, key.Red(), key.Green(), key.Blue(), pixels, true));
}

// ---- DockPopupWindow -----------------------------------------------------------------------

DockPopupWindow::DockPopupWindow(wxWindow* parent)
    : wxPopupWindow(parent ? parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr),
                    wxBORDER_NONE | wxFRAME_SHAPED) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void DockPopupWindow::ShowWithoutFocus() {
    // An override-redirect pop-up is never activated by showing it.
    if (!IsShown())
        Show();
    // Runs for a window that is already visible too, so a repeated call brings it back to the
    // front.
    Raise();
}

// ---- ImageWindow ---------------------------------------------------------------------------

ImageWindow::ImageWindow(wxWindow* parent) : DockPopupWindow(parent) {
    Bind(wxEVT_PAINT, &ImageWindow::OnPaint, this);
    // No picture is loaded yet, so this stores the docked position and sets the size to 0 by 0
    // without showing the window.
    ApplyStyles();
}

void ImageWindow::ApplyStyles() {
    // Has to come first, since it fills in position_; the 150-pixel width it sets is replaced by
    // the SetSize below.
    DockToScreenEdge();
    // Only the width gets the extra 10 pixels here: an 88 by 88 picture gives 98 by 88. ApplyShape
    // later adds them to the height as well.
    const wxSize size = bitmap_.IsOk() ? wxSize(bitmap_.GetWidth() + 10, bitmap_.GetHeight()) : wxSize(0, 0);
    SetSize(position_.x, position_.y, size.x, size.y);
    // A window without a picture has nothing to show (and no size a toolkit accepts).
    if (bitmap_.IsOk())
        ShowWithoutFocus();
}

void ImageWindow::DockToScreenEdge() {
    const wxRect screen = wxDisplay(0u).GetGeometry();
    // GetRight is the last column inside the screen, hence the + 1. A 1920-pixel-wide screen
    // starting at 0 gives 1919 + 1 - 150 = 1770.
    const int x = screen.GetRight() + 1 - 150;
    SetSize(x, 50, 150, std::max(1, screen.height - 50));
    position_ = wxPoint(x, 50);
}

// The name is stored and the old picture dropped before the lookup, so a failed load leaves the
// new name with no picture. Window size, region and shape stay as they were until ApplyShape runs.
bool ImageWindow::LoadBitmap(const wxString& name) {
    name_ = name;
    bitmap_ = wxNullBitmap;
    const wxBitmap loaded = LoadDockBitmap(name);
    if (!loaded.IsOk())
        return false;
    // Integer division rounds down: a scale of 50 turns 29 by 32 into 14 by 16. A side that comes
    // out as 0 is refused below, as an image cannot be scaled to it.
    const int w = scale * loaded.GetWidth() / 100;
    const int h = scale * loaded.GetHeight() / 100;
    if (w <= 0 || h <= 0)
        return false;
    // Nearest-neighbour scaling copies pixels without blending them, so the key colour stays
    // exact. Blended edge pixels would no longer match it at tolerance 0 and would become part of
    // the shape.
    if (w == loaded.GetWidth() && h == loaded.GetHeight())
        bitmap_ = loaded;
    else
        bitmap_ = wxBitmap(loaded.ConvertToImage().Scale(w, h, wxIMAGE_QUALITY_NEAREST), 24);
    return true;
}

bool ImageWindow::ApplyShape() {
    if (!bitmap_.IsOk())
        return true;
    SetSize(bitmap_.GetWidth() + 10, bitmap_.GetHeight() + 10);
    region_ = CreateRegionFromBitmap(bitmap_, keyColour, tolerance);
    // A region that cannot be made leaves the window rectangular.
    if (!region_.IsEmpty())
        SetShape(region_);
    ShowWithoutFocus();
    // OnPaint draws nothing while this is 0 by 0, so the picture first appears after the shape has
    // been worked out.
    shapedSize_ = bitmap_.GetSize();
    Refresh();
    return true;
}

void ImageWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (shapedSize_.x > 0 && shapedSize_.y > 0 && bitmap_.IsOk())
        dc.DrawBitmap(bitmap_, 0, 0);
}

// ---- PatternWindow -------------------------------------------------------------------------

bool UseTranslucentPreview(bool canSetTransparent) {
    return canSetTransparent;
}

PatternWindow::PatternWindow(wxWindow* parent) : DockPopupWindow(parent) {
    Bind(wxEVT_PAINT, &PatternWindow::OnPaint, this);
    Hide();
}

// Records the outcome in translucent_, which PlaceAt reads to choose the shape, so call this
// before PlaceAt. SetAlpha on its own leaves that flag unchanged.
bool PatternWindow::SetTransparency(unsigned char value) {
    translucent_ = SetAlpha(value);
    return translucent_;
}

bool PatternWindow::SetAlpha(unsigned char value) {
    alpha = value;
    if (!UseTranslucentPreview(CanSetTransparent()))
        return false;
    return SetTransparent(value);
}

void PatternWindow::PlaceAt(const wxRect& rect) {
    SetSize(rect);
    const wxRegion shape = RegionFromRects(layout::PreviewShape(translucent_, rect.width, rect.height));
    if (!shape.IsEmpty())
        SetShape(shape);
    Refresh();
}

void PatternWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetPen(*wxTRANSPARENT_PEN);
    // The whole client area is filled; the shape set by PlaceAt decides which part of it is
    // visible.
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
}

// ---- SimpleImageWindow ---------------------------------------------------------------------

SimpleImageWindow::SimpleImageWindow(wxWindow* parent) : DockPopupWindow(parent) {
    Bind(wxEVT_PAINT, &SimpleImageWindow::OnPaint, this);
    Hide();
}

void SimpleImageWindow::LoadBitmap(const wxString& name) {
    name_ = name;
    SetBitmap(LoadDockBitmap(name));
}

// Neither changes name_ nor requests a repaint, so a visible window shows the new picture only at
// its next paint event.
void SimpleImageWindow::SetBitmap(const wxBitmap& bitmap) {
    bitmap_ = bitmap;
}

void SimpleImageWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (bitmap_.IsOk())
        dc.DrawBitmap(bitmap_, 0, 0);
}

}  // namespace tarvo::ui
