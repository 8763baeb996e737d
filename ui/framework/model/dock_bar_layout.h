#pragma once

// The rows of a dock bar without windows: where the toolbars of a row go along the bar, how
// thick the rows and the bar are, which row a toolbar dropped at a cross coordinate joins, and
// where the bars and the client area go in the main frame. Items are opaque keys; lengths and
// thicknesses are the caller's (along and across the bar).

#include "ui/framework/model/layout_tree.h"

#include <vector>

namespace tarvo::ui::layout {

// An empty bar still takes this many pixels, so a toolbar can be dropped on it.
constexpr int kMinDockBarThickness = 5;

// Orientations: 0 top, 1 bottom, 2 left, 3 right; the dock code of a bar is its orientation + 2.
constexpr int kDockBarTop = 0;
constexpr int kDockBarBottom = 1;
constexpr int kDockBarLeft = 2;
constexpr int kDockBarRight = 3;
inline bool IsVerticalDockBar(int orientation) {
    return orientation == kDockBarLeft || orientation == kDockBarRight;
}

// One toolbar of a row as the layout sees it.
struct DockRowItem {
    int position = 0;  // wanted offset along the bar
    int length = 0;
    int thickness = 0;
    bool shown = true;
};

// The along offset of each item of a row laid out from lo over length pixels, in the items'
// order; earlier items keep their wanted positions first, later ones are pushed aside. Hidden
// items get -1.
std::vector<int> LayoutDockBarRow(const std::vector<DockRowItem>& items, int lo, int length);

// The largest thickness among the shown items; 0 when none is shown.
int DockRowThickness(const std::vector<DockRowItem>& items);

// The placed rows of a bar: each row's cross offset and thickness (a row with no shown length
// takes no space and gets thickness 0), and the bar's thickness (at least the minimum).
struct DockBarPlacement {
    std::vector<int> rowOffsets;
    std::vector<int> rowThickness;
    int thickness = kMinDockBarThickness;
};
DockBarPlacement PlaceDockBarRows(const std::vector<std::vector<DockRowItem>>& rows);

// Where a bar goes in a frame client area of w by h: top and bottom bars span the width, left
// and right bars span h (already reduced by the top and bottom bars) below the top bar.
LayoutRect PlaceDockBar(int orientation, int thickness, int w, int h, int topBarHeight);
// The client window between the four bars' thicknesses (indexed by orientation).
LayoutRect ClientRectBetweenBars(const int (&thickness)[4], int w, int h);

// The rows of one bar: entries of (wanted position, item), earlier entries take precedence.
class DockBarRows {
public:
    struct Entry {
        int position = 0;
        const void* item = nullptr;
    };
    using Row = std::vector<Entry>;

    const std::vector<Row>& Rows() const { return rows_; }
    int RowOf(const void* item) const;
    // Removes the item's first entry; a row left empty goes. False when the item is not here.
    bool Remove(const void* item);
    // Puts the item at the front of the row. An item already in the bar leaves its old row first;
    // the row index follows when that old row goes away (an index past the end appends a row).
    void Insert(const void* item, int row, int position);
    // The row a drop at cross coordinate c joins, given the rows' thicknesses; a new empty row is
    // made when the drop falls between rows. movingRow is the row holding only the toolbar being
    // moved (-1 for none): dropped just before or after its own row, it stays there.
    int RowAt(const std::vector<int>& rowThickness, int c, int movingRow);
    // Moves an item of the bar to the front of the row a drop at c chooses.
    void Move(const void* item, const std::vector<int>& rowThickness, int c, int position);
    void AppendRow() { rows_.emplace_back(); }
    // Drops every empty row (after a load).
    void DropEmptyRows();

private:
    std::vector<Row> rows_;
};

}  // namespace tarvo::ui::layout
