#pragma once

// The arithmetic of the documents area without windows: the shares of the document tab groups,
// their sash drags, neighbour lookups, the geometry of document tabs and of the strip owner.
// Coordinates are client coordinates of the pane, the strip or its owner.

#include "ui/framework/model/tab_geometry.h"

#include <wx/string.h>

#include <vector>

namespace tarvo::ui::layout {

// How the groups are arranged.
constexpr int kGroupsNotSplit = 0;
constexpr int kGroupsSideBySide = 1;
constexpr int kGroupsStacked = 2;

// The most groups the pane holds at once (one sash window id each).
constexpr int kMaxTabGroups = 100;

// Fractions that are not above 0 become an equal share (1 / count); then all are divided by their
// sum, so they add up to 1.
std::vector<double> NormalizeGroupFractions(std::vector<double> fractions);

// The rectangles of the groups in a pane of w by h: each extent along the split is its
// normalised fraction of the pane rounded on its own; groups follow each other from offset 0.
std::vector<LayoutRect> LayoutTabGroups(const std::vector<double>& fractions, int splitting, int w, int h);

// The fractions of a group and its following neighbour after their sash was dragged to `e`
// pixels (the first group's new extent). e1 and e2 are the groups' current extents. Each keeps at
// least 10 pixels when together they have 20; extents of 0 leave the fractions as they are.
struct FractionPair {
    double first = 0;
    double second = 0;
};
FractionPair SashDraggedFractions(double f1, double f2, int e1, int e2, int e);

// The neighbour of group `index` among `count` groups: direction 1 the next, 2 the previous.
// `count` (none) when there is no such neighbour, the index is not a group, or the direction is
// neither.
int AdjacentTabGroupIndex(int index, int count, int direction);

// The fraction of a new group that starts `initialExtent` pixels wide in a pane `extent` pixels
// along the split, when it is group number `countAfter`: the whole pane when it is alone, the
// extent's share when both are known, else an equal share of the others.
double NewTabGroupFraction(int initialExtent, int extent, int countAfter);

// The stored "Size" of a group: its fraction in percent, truncated toward zero (0 for a fraction
// that is not finite).
int GroupSizeAttr(double fraction);

// ---- Document tabs ------------------------------------------------------------------------

// Titles longer than `max` characters keep their first and last (max - 2) / 2 characters around
// "...". The document strip uses 25.
constexpr int kDocTitleMax = 25;
wxString ShortenTitleMiddle(const wxString& title, int max);

// The first document tab starts this far from the strip's left edge.
constexpr int kFirstDocTabX = 11;

// The rectangle of a document tab for a label `labelWidth` wide on a strip `stripHeight` high,
// placed at x: (x, 1) to (x + stripHeight + labelWidth + 4, stripHeight).
LayoutRect DocTabRect(int x, int stripHeight, int labelWidth);

// The tab rectangles side by side from kFirstDocTabX, each starting where the previous ends.
std::vector<LayoutRect> LayoutDocTabs(const std::vector<int>& labelWidths, int stripHeight);

// Which tabs are shown on a strip whose client area ends at `right`: the first always, the others
// when their right edge lies left of it.
std::vector<bool> DocTabsVisible(const std::vector<LayoutRect>& tabs, int right);

// The outline of a document tab: the selected and the first tab reach left under their
// neighbour with a slanted side.
std::vector<LayoutPoint> DocTabOutline(const LayoutRect& tab, bool slanted);

// ---- Strip owner --------------------------------------------------------------------------

struct DocStripLayout {
    LayoutPoint close;    // the close button
    LayoutPoint windows;  // the Active Files button
    int tabsWidth = 0;    // the tab control's width, from x 0
};

// The buttons at the right end of a strip of width w: close 18 pixels from the edge, the Active
// Files button 17 further left, both 2 from the top; the tabs take the rest.
DocStripLayout LayoutDocStrip(int w);

// The order in which the Active Files menu lists titles: ascending by code units, so upper case
// comes before lower case. Answers the indices of `titles` in that order (stable).
std::vector<int> ActiveFilesOrder(const std::vector<wxString>& titles);

}  // namespace tarvo::ui::layout
