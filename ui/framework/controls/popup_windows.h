#pragma once

// Borderless pop-up windows of the docking feedback: a window shaped like its picture (the
// central docker derives from it), a coloured preview rectangle that is translucent where the
// display can blend windows, and a plain picture window (the dock arrows). They float above the
// program's windows and never take the focus. GUI thread only.

#include "ui/framework/model/dock_geometry.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/popupwin.h>
#include <wx/region.h>

#include <vector>

namespace tarvo::ui {

// The region of a picture's pixels that are not the key colour (tolerance 0: exactly; else a
// squared colour distance up to the tolerance counts as key). Empty for an invalid bitmap.
wxRegion CreateRegionFromBitmap(const wxBitmap& bitmap, const wxColour& key, int tolerance);
// A region made of the rectangles.
wxRegion RegionFromRects(const std::vector<layout::LayoutRect>& rects);

// The base of the three: an override-redirect pop-up (placed exactly where it is put, unmanaged
// by the window manager) parented to the given window, or to the application's top window when
// none is given.
class DockPopupWindow : public wxPopupWindow {
public:
    explicit DockPopupWindow(wxWindow* parent);
    // Shows the window where it is without activating it.
    void ShowWithoutFocus();
};

class ImageWindow : public DockPopupWindow {
public:
    explicit ImageWindow(wxWindow* parent);

    // Replaces the picture with the named docking picture, scaled by the scale in per cent;
    // false when there is no picture of that name (the window keeps none).
    bool LoadBitmap(const wxString& name);
    // Sizes the window to the picture plus 10 pixels each way, shapes it to the picture's non-key
    // pixels and shows it. Always true.
    bool ApplyShape();
    // Places the window at the top of the screen's right edge, 150 pixels wide.
    void DockToScreenEdge();

    int scale = 100;
    int tolerance = 0;
    bool topmost = true;
    wxColour keyColour{255, 0, 255};

    const wxBitmap& GetBitmap() const { return bitmap_; }
    const wxString& GetBitmapName() const { return name_; }
    // The region last applied; empty until ApplyShape.
    const wxRegion& GetShapeRegion() const { return region_; }

protected:
    // Sets the stored position and shows the window at the picture's size (not while it has none).
    void ApplyStyles();

private:
    void OnPaint(wxPaintEvent& event);

    wxPoint position_{0, 0};
    wxString name_;
    wxBitmap bitmap_;
    wxRegion region_;
    wxSize shapedSize_{0, 0};
};

// Whether a preview can be translucent: the display must blend windows.
bool UseTranslucentPreview(bool canSetTransparent);

class PatternWindow : public DockPopupWindow {
public:
    // Born hidden and black; the caller sets the colour, the transparency, size and shows it.
    explicit PatternWindow(wxWindow* parent);

    // Makes the window translucent with the alpha (0..255) where the display can; false where it
    // cannot, and the window is then an opaque frame instead (see PreviewShape).
    bool SetTransparency(unsigned char alpha);
    bool SetAlpha(unsigned char alpha);
    // Sizes and places the window and shapes it for the way it is drawn.
    void PlaceAt(const wxRect& screenRect);
    bool IsTranslucent() const { return translucent_; }

    unsigned char alpha = 255;
    wxColour colour{0, 0, 0};

private:
    void OnPaint(wxPaintEvent& event);

    bool translucent_ = false;
};

class SimpleImageWindow : public DockPopupWindow {
public:
    explicit SimpleImageWindow(wxWindow* parent);

    // The named docking picture; the window is neither sized nor shown.
    void LoadBitmap(const wxString& name);
    void SetBitmap(const wxBitmap& bitmap);
    const wxBitmap& GetBitmap() const { return bitmap_; }
    const wxString& GetBitmapName() const { return name_; }

private:
    void OnPaint(wxPaintEvent& event);

    wxBitmap bitmap_;
    wxString name_;
};

// The pictures of the docking drag, drawn by the program: "IDB_DOCK_CENTRAL" and its five
// highlighted forms (88 by 88, magenta outside the docker's cross), the arrows "IDB_DOCK_UP",
// "IDB_DOCK_DOWN" (29 by 32), "IDB_DOCK_LEFT", "IDB_DOCK_RIGHT" (32 by 29) and their "_HI" forms.
// An invalid bitmap for any other name.
wxBitmap LoadDockBitmap(const wxString& name);

}  // namespace tarvo::ui
