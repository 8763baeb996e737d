// Dock-bar rows without windows: row layout, thickness, the row a drop joins, frame placement.
#include "ui/framework/model/dock_bar_layout.h"

#include <algorithm>

namespace tarvo::ui::layout {

namespace {

// Places the first shown item as near its wanted position as the others allow, then lays out the
// items on each side within the space left. Example with lo 0 and hi 99: A wants 50 with length
// 40, B wants 10 with length 30, C wants 60 with length 20. A must leave 20 for C, so it goes to
// 39; B then has 0 to 39 and goes to 9; C starts after A at 79.
void LayoutRow(const std::vector<DockRowItem>& items, std::vector<int> order, int lo, int hi,
               std::vector<int>& out) {
    while (!order.empty() && !items[order.front()].shown)
        order.erase(order.begin());
    if (order.empty())
        return;
    const DockRowItem& first = items[order.front()];
    std::vector<int> before;
    std::vector<int> after;
    int sumBefore = 0;
    int sumAfter = 0;
    for (size_t i = 1; i < order.size(); ++i) {
        const DockRowItem& e = items[order[i]];
        if (!e.shown)
            continue;
        // An item wanting the same position as the first one goes after it.
        if (e.position < first.position) {
            before.push_back(order[i]);
            sumBefore += e.length;
        } else {
            after.push_back(order[i]);
            sumAfter += e.length;
        }
    }
    const int p = first.position;
    const int n = first.length;
    // The lowest offset that leaves room for everything before this item. It wins over the upper
    // limit, so items in a row that is too full run past the end rather than overlap.
    const int g = lo + sumBefore;
    int f;
    if (p < g)
        f = g;
    else if (hi - sumAfter >= p + n)
        f = p;
    else
        f = std::max(g, hi - sumAfter - n);
    if (!before.empty())
        LayoutRow(items, before, lo, f, out);
    if (!after.empty())
        LayoutRow(items, after, f + n, hi, out);
    out[order.front()] = f;
}

}  // namespace

std::vector<int> LayoutDockBarRow(const std::vector<DockRowItem>& items, int lo, int length) {
    // Hidden items are never written by LayoutRow and so keep the -1.
    std::vector<int> out(items.size(), -1);
    std::vector<int> order(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        order[i] = static_cast<int>(i);
    LayoutRow(items, order, lo, lo + length - 1, out);
    return out;
}

int DockRowThickness(const std::vector<DockRowItem>& items) {
    int t = 0;
    for (const DockRowItem& e : items)
        if (e.shown)
            t = std::max(t, e.thickness);
    return t;
}

DockBarPlacement PlaceDockBarRows(const std::vector<std::vector<DockRowItem>>& rows) {
    DockBarPlacement placement;
    int offset = 0;
    for (const auto& row : rows) {
        int d = 0;
        for (const DockRowItem& e : row)
            if (e.shown)
                d += e.length;
        const int t = d > 0 ? DockRowThickness(row) : 0;
        // Rows without shown length are recorded too, which keeps both lists indexed like the
        // input. Rows 24 and 30 thick get offsets 0 and 24, and the bar is 54 thick.
        placement.rowOffsets.push_back(offset);
        placement.rowThickness.push_back(t);
        offset += t;
    }
    placement.thickness = std::max(offset, kMinDockBarThickness);
    return placement;
}

LayoutRect PlaceDockBar(int orientation, int thickness, int w, int h, int topBarHeight) {
    const int t = std::max(thickness, kMinDockBarThickness);
    switch (orientation) {
        case kDockBarTop:
            return {0, 0, w, t};
        case kDockBarBottom:
            return {0, h - t, w, t};
        case kDockBarLeft:
            return {0, topBarHeight, t, h};
        default:
            return {w - t, topBarHeight, t, h};
    }
}

LayoutRect ClientRectBetweenBars(const int (&thickness)[4], int w, int h) {
    const int top = thickness[kDockBarTop];
    const int bottom = thickness[kDockBarBottom];
    const int left = thickness[kDockBarLeft];
    const int right = thickness[kDockBarRight];
    // A frame smaller than its bars leaves an empty client window, never a negative one.
    return {left, top, std::max(0, w - right - left), std::max(0, h - bottom - top)};
}

int DockBarRows::RowOf(const void* item) const {
    for (size_t r = 0; r < rows_.size(); ++r)
        for (const Entry& e : rows_[r])
            if (e.item == item)
                return static_cast<int>(r);
    return -1;
}

bool DockBarRows::Remove(const void* item) {
    const int r = RowOf(item);
    if (r < 0)
        return false;
    Row& row = rows_[r];
    row.erase(std::find_if(row.begin(), row.end(), [item](const Entry& e) { return e.item == item; }));
    if (row.empty())
        rows_.erase(rows_.begin() + r);
    return true;
}

// With rows {A}, {B}, {C}, inserting A at row 2 empties and drops row 0, so the index becomes 1
// and A lands in front of C. If A's own emptied row is the target, it is kept and refilled.
void DockBarRows::Insert(const void* item, int row, int position) {
    const int old = RowOf(item);
    if (old >= 0) {
        Row& from = rows_[old];
        from.erase(std::find_if(from.begin(), from.end(), [item](const Entry& e) { return e.item == item; }));
        // The index was taken before the removal: it must not go stale when the old row goes.
        if (from.empty() && old != row) {
            rows_.erase(rows_.begin() + old);
            if (old < row)
                --row;
        }
    }
    row = std::clamp(row, 0, static_cast<int>(rows_.size()));
    if (row == static_cast<int>(rows_.size()))
        rows_.emplace_back();
    rows_[row].insert(rows_[row].begin(), Entry{position, item});
}

// Each row is split across its thickness: up to an eighth means a new row before it, up to three
// quarters joins it, and the rest means a new row after it. For a first row 24 thick, c up to 3
// gives a new row 0, 4 to 18 joins row 0, and 19 to 24 gives a new row 1. A row without a known
// thickness counts as 0 and cannot be joined.
int DockBarRows::RowAt(const std::vector<int>& rowThickness, int c, int movingRow) {
    if (rows_.empty()) {
        rows_.emplace_back();
        return 0;
    }
    int wanted = static_cast<int>(rows_.size());
    int sum = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const int t = i < rowThickness.size() ? rowThickness[i] : 0;
        if (c <= sum + t / 8) {
            wanted = static_cast<int>(i);
            break;
        }
        if (c <= sum + 3 * t / 4)
            return static_cast<int>(i);
        if (i + 1 == rows_.size() || c <= sum + t) {
            wanted = static_cast<int>(i) + 1;
            break;
        }
        sum += t;
    }
    // A new row right beside the old one would end in the same arrangement once the old row goes,
    // so none is made.
    if (movingRow != -1 && (wanted == movingRow || wanted == movingRow + 1))
        return movingRow;
    rows_.insert(rows_.begin() + wanted, Row{});
    return wanted;
}

void DockBarRows::Move(const void* item, const std::vector<int>& rowThickness, int c, int position) {
    int r = RowOf(item);
    if (r < 0)
        return;
    // Only a toolbar alone in its row may claim that row as its own; otherwise a drop beside the
    // row splits the toolbar off into a new one.
    const int moving = rows_[r].size() == 1 ? r : -1;
    int target = RowAt(rowThickness, c, moving);
    // A new row before the old one shifted it.
    r = RowOf(item);
    Row& from = rows_[r];
    from.erase(std::find_if(from.begin(), from.end(), [item](const Entry& e) { return e.item == item; }));
    // Dropping the emptied row shifts later targets down. With {A}, {B}, {C}, moving A past the
    // end makes row 3, which becomes row 2 once row 0 is gone. If the target is the emptied row
    // itself, it stays.
    if (from.empty() && r != target) {
        rows_.erase(rows_.begin() + r);
        if (r < target)
            --target;
    }
    rows_[target].insert(rows_[target].begin(), Entry{position, item});
}

void DockBarRows::DropEmptyRows() {
    std::erase_if(rows_, [](const Row& row) { return row.empty(); });
}

}  // namespace tarvo::ui::layout
