#pragma once

// The geometry of palette tab strips, docked palette groups with their thin title bar, and the
// caption drag of tool windows, without windows. Coordinates are the caller's (client
// coordinates of the strip, group or title bar; screen coordinates for tool windows).

#include "ui/framework/model/layout_tree.h"

#include <wx/string.h>

#include <functional>
#include <vector>

namespace tarvo::ui::layout {

struct LayoutPoint {
    int x = 0;
    int y = 0;
    bool operator==(const LayoutPoint&) const = default;
};

// ---- Tab strips ----------------------------------------------------------------------------

// The widths that fit: while the sum is not below `available`, every width becomes at most the
// largest one minus one (the widest shrink first, together). No width goes below one pixel, so a
// strip narrower than its tabs keeps one-pixel tabs instead of empty ones.
std::vector<int> FitTabWidths(std::vector<int> widths, int available);

// The size a tab needs for an icon and a title text: both side by side with 9 pixels of margins,
// as high as the higher of the two.
LayoutSize MeasureTab(LayoutSize icon, LayoutSize text);

// The height a docked strip needs: the highest tab plus 9 (9 without tabs).
int TabStripHeight(const std::vector<LayoutSize>& measured);

// The tab rectangles of a docked strip: side by side from x 0, 5 pixels from the top, as high as
// the highest tab, with the widths FitTabWidths gives for `available` pixels.
std::vector<LayoutRect> LayoutTabRects(const std::vector<LayoutSize>& measured, int available);

// The selection after the tab at `removed` leaves a strip of `count` tabs that had `selection`
// selected: none when the only tab goes; the first when the selected last tab goes; one less when
// a tab before the selected one goes, so the selection stays on the same palette.
int SelectionAfterRemove(int count, int selection, int removed);

// Where preview tabs go when the pointer is over tab `hit` (-1: over none) and `count` tabs are
// left without them: at the hit tab, or at the end.
int PreviewInsertIndex(int hit, int count);

// The title cut with an ellipsis at its end so that it fits `width` pixels as `measure` measures
// texts; the whole title when it fits, the ellipsis alone when nothing more fits.
wxString ShortenTitle(const wxString& title, int width, const std::function<int(const wxString&)>& measure);

// ---- Docked palette groups -----------------------------------------------------------------

constexpr int kThinTitleBarHeight = 20;

struct DockedHolderLayout {
    LayoutRect titleBar;  // empty when not shown
    LayoutRect strip;     // empty when not shown
    LayoutRect content;   // below the title bar, above the strip
    LayoutRect palette;   // the content inset by one pixel on every side
};

// The parts of a group of cw by ch client pixels: the title bar at the top when shown, the strip
// of `stripHeight` at the bottom when the group has more than one palette.
DockedHolderLayout LayoutDockedHolder(int cw, int ch, bool titleShown, bool stripShown, int stripHeight);

// The tongue-shaped outline of a drop preview that joins a group as a tab: the group's area above
// its strip plus a tab from x 7 to 51 reaching down to the bottom.
std::vector<LayoutPoint> TabPreviewOutline(int width, int height, int stripHeight);

// Where a window of dw by dh goes to stand centred on a rectangle (divisions truncate).
LayoutPoint CentreOn(const LayoutRect& area, int dw, int dh);

struct TitleBarLayout {
    LayoutRect buttons;   // the button area in title-bar coordinates
    LayoutPoint options;  // the options button inside the button area
    LayoutPoint close;    // the close button inside the button area
    LayoutRect caption;   // where the title text goes
};

// The title bar of cw by ch with an options button of ow by oh and a close button of xw by xh:
// the buttons flush right and centred vertically, 4 pixels apart; the caption from 4 pixels in to
// the button area.
TitleBarLayout LayoutTitleBar(int cw, int ch, int ow, int oh, int xw, int xh);

// ---- Tool windows --------------------------------------------------------------------------

// Where a tool window whose caption strip is `caption` (screen rectangle from the window's
// top-left corner) must move so that the cursor lies on its caption: unchanged when the cursor is
// already on it; otherwise shifted right by as much as the cursor lies beyond the right edge, or
// to the cursor when it lies left of it, and, when the cursor lies above or below the caption,
// moved so that the cursor stands at the caption's middle height.
LayoutPoint CaptionUnderCursor(const LayoutRect& caption, LayoutPoint cursor);

// Resize edges of an undecorated tool window: bits of the edges a point of a window of w by h
// pixels lies on, within `border` pixels of them.
constexpr int kEdgeLeft = 1;
constexpr int kEdgeTop = 2;
constexpr int kEdgeRight = 4;
constexpr int kEdgeBottom = 8;
int ResizeEdgesAt(int w, int h, int x, int y, int border);

// The rectangle after the pointer moved by (dx, dy) from the press on `edges` of `start`: the
// pressed edges follow the pointer, the others stay, and no side goes below the minimum.
LayoutRect ResizeByEdges(const LayoutRect& start, int edges, int dx, int dy, int minWidth, int minHeight);

}  // namespace tarvo::ui::layout
