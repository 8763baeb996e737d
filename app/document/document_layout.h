#pragma once
// The geometry of a document window, its navigation bar and its aux panes holder, apart from the
// windows: each function takes sizes and answers rectangles or positions. No size comes out
// negative, however small the window.

#include <wx/gdicmn.h>

#include <cstdint>
#include <vector>

namespace tarvo::ui::document {

// Width of the panes strip while it is closed (only the pane buttons show).
constexpr int kCollapsedStripWidth = 60;
// The narrowest panes strip the sash lets the user make.
constexpr int kMinPanesWidth = 70;
// The document window's sash.
constexpr int kSashWidth = 4;

struct DocumentLayout {
    int stripWidth = 0;
    wxRect holder;
    wxRect sash;
    wxRect canvas;
    wxRect navigationBar;
};

// Children of a document window of the given client size. The navigation bar keeps its height
// and spans the width along the bottom; the strip is the panes width (at most width - 10) while
// panes are open, else the collapsed width.
DocumentLayout ComputeDocumentLayout(int width, int height, int navigationHeight, int panesWidth,
                                     bool hasOpenPanes);

// The panes width after the sash was dragged by dragX pixels: at least kMinPanesWidth, at most
// clientWidth - 10 (the right limit wins on a window too narrow for both).
int ClampDraggedPanesWidth(int panesWidth, int dragX, int clientWidth);

struct NavigationPlacement {
    int navigationX = 0;
    int zoomX = 0;
};

// The navigation bar's groups: the layout group stays at the left, the zoom group goes to the
// right edge and the navigation group to the middle, or next to whichever it would overlap.
NavigationPlacement PlaceNavigationGroups(int width, int layoutWidth, int navigationWidth, int zoomWidth);

// Inclusive client coordinates of the holder's inner area.
struct InnerRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The holder's area inside its rounded frame: 10 pixels in from each side, or the centre line on
// a side too short for that.
InnerRect ComputeHolderInnerRect(const wxRect& client);

struct HolderLayout {
    wxRect topBar;
    wxRect captionBar;
    wxRect pane;
};

// The pane buttons' column at the inner area's left under the caption, the caption bar (close
// button) in its top right corner and every pane to the right of the buttons.
HolderLayout ComputeHolderLayout(const InnerRect& inner, const wxSize& topBar, const wxSize& captionBar,
                                 int margin);

// The grey levels of the holder's frame, from the outer ring inwards, for an inset of n pixels
// (at least one level).
std::vector<std::uint8_t> HolderShades(int n);

}  // namespace tarvo::ui::document
