#pragma once

// The geometry of a strip of toolbar items without windows: row breaking, the size a strip
// needs, where each item goes, which item lies under a point, which items a cut-short strip
// hides behind its chevron, and where a toolbar puts its grip, strip and chevron. Items are
// plain records; the caller resolves each item's size for the orientation first.

#include <cstddef>
#include <string>
#include <vector>

namespace tarvo::ui::toolbars {

// Orientations of a strip: one row, one column, wrapped rows.
constexpr int kOrientationRow = 0;
constexpr int kOrientationColumn = 1;
constexpr int kOrientationWrapped = 2;

// The widest limit the wrapped size search tries (one row in practice).
constexpr int kOneRowWidth = 32768;

struct LayoutItem {
    int width = 0;
    int height = 0;
    bool shown = true;
    bool separator = false;
};

struct ItemSize {
    int width = 0;
    int height = 0;
    bool operator==(const ItemSize&) const = default;
};

struct ItemRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool placed = false;  // false for hidden items (their rectangle is left alone)
    bool operator==(const ItemRect&) const = default;
};

// Row ends: for each row the number of items (hidden ones included) from the start of the list
// to the row's last item; they increase strictly.
struct RowEnds {
    int count = 0;
    std::vector<int> ends;
};

// Breaks the items into rows no wider than `limit` (a negative limit counts as 0); an item wider
// than the limit gets a row of its own; an overflow after a separator breaks behind it.
RowEnds RowBreaks(const std::vector<LayoutItem>& items, int limit);

// The size the items need: a row, a column, or the narrowest wrap that keeps the row count the
// limit gives.
ItemSize CalcSize(const std::vector<LayoutItem>& items, int orientation, int limit);
// The size of the narrowest wrap whose height is at least `wanted` (orientation 2); the other
// orientations answer CalcSize at 0.
ItemSize CalcSizeForHeight(const std::vector<LayoutItem>& items, int orientation, int wanted);

// Where each item goes in a strip of width by height (relative to the strip). In wrapped rows a
// separator that ends a row gets an empty rectangle.
std::vector<ItemRect> LayoutItemRects(const std::vector<LayoutItem>& items, int orientation, int width,
                                      int height);

// 1 + the sum over shown items of (length + 1), length being the height in a column.
int RequiredLength(const std::vector<LayoutItem>& items, int orientation);
// The strip's length − 1 along its orientation.
int AvailableLength(int orientation, int width, int height);

// The first shown item (of a row or column) that does not lie wholly inside a strip of
// `length` pixels, or the item count when all fit. Items from there on go behind the chevron.
std::size_t OverflowStart(const std::vector<LayoutItem>& items, int orientation, int length);

// The index of the item whose non-empty rectangle holds (x, y), or -1.
int ItemAt(const std::vector<ItemRect>& rects, int x, int y);

// Where an item goes in a list of command names: ahead of or behind the first item named
// `reference`, at the end when it is not there; an empty reference means the front (before)
// or the end.
std::size_t InsertPosition(const std::vector<std::wstring>& names, const std::wstring& reference,
                           bool before);

// Height of a combo box's drop-down list.
constexpr int kDropDownHeight = 200;
// Where a combo box's drop-down list opens (screen coordinates): below the box, or above it
// when the work area ends less than a list's height below the box.
ItemRect PlaceDropDown(const ItemRect& combo, int workAreaBottom, int listHeight = kDropDownHeight);

// The children of a toolbar panel and its size. `strip` is the strip's natural size, `grip` and
// `chevron` the decorators' bitmap widths. `length` is the panel's length along the bar when the
// bar cuts it short (0 or anything at least natural: not cut); the strip then shrinks so the
// chevron stays at the end, never below zero.
struct ToolbarGeometry {
    ItemRect grip;
    ItemRect strip;
    ItemRect chevron;
    ItemSize panel;
    bool decorators = true;
};
ToolbarGeometry LayoutToolbar(int orientation, ItemSize strip, int grip, int chevron, int length = 0);
// The panel's length along the bar at its natural size.
int NaturalToolbarLength(int orientation, ItemSize strip, int grip, int chevron);

}  // namespace tarvo::ui::toolbars
