// Toolbar strip geometry without windows.
#include "ui/commands/model/command_container_layout.h"

#include <algorithm>

namespace tarvo::ui::toolbars {

namespace {

int Length(const LayoutItem& item, int orientation) {
    return orientation == kOrientationColumn ? item.height : item.width;
}

int RowCount(const std::vector<LayoutItem>& items, int limit) {
    return RowBreaks(items, limit).count;
}

// The size of the wrapped rows at a limit: no row counts the gap after its last item nor a
// separator that closes it.
ItemSize MeasureRows(const std::vector<LayoutItem>& items, int limit) {
    const RowEnds rows = RowBreaks(items, limit);
    ItemSize size;
    int running = 0;
    int rowHeight = 0;
    int lastShownWidth = 0;
    bool lastShownSeparator = false;
    std::size_t next = 0;
    for (std::size_t i = 0; i < items.size() && next < rows.ends.size(); ++i) {
        const LayoutItem& item = items[i];
        if (item.shown) {
            running += item.width + 1;
            rowHeight = std::max(rowHeight, item.height);
            lastShownWidth = item.width;
            lastShownSeparator = item.separator;
        }
        if (static_cast<int>(i) + 1 == rows.ends[next]) {
            const int separatorWidth = lastShownSeparator ? lastShownWidth : 0;
            // Widths 20, 20 and a closing separator of 6 make running 21 + 21 + 7 = 49; 49 - 1 - 6
            // leaves 42, so the gap in front of the separator still counts.
            size.width = std::max(size.width, running - 1 - separatorWidth);
            size.height += rowHeight + 1;
            running = 0;
            rowHeight = 0;
            lastShownWidth = 0;
            lastShownSeparator = false;
            ++next;
        }
    }
    return size;
}

}  // namespace

// Fills rows greedily and returns the index one past each row's last item. Widths 20, 20, 20 at
// limit 50 reach 20, 41, then 62, so the ends are 2 and 3. With a separator of 6 behind the first
// item, the fourth item overflows at 69 and the row falls back to the separator: ends 2 and 4.
RowEnds RowBreaks(const std::vector<LayoutItem>& items, int limit) {
    limit = std::max(limit, 0);
    RowEnds rows;
    const int n = static_cast<int>(items.size());
    int rowStart = 0;
    int running = 0;
    int i = 0;
    const auto endRow = [&rows](int end) {
        rows.ends.push_back(end);
        ++rows.count;
    };
    while (i < n) {
        const LayoutItem& item = items[i];
        if (!item.shown) {
            ++i;
            continue;
        }
        running += item.width;
        if (running <= limit) {
            running += 1;
            ++i;
            continue;
        }
        // Overflow at i: the row ends at the nearest shown separator after the row's start.
        int separator = -1;
        // Starts at the overflowing item itself, so a separator that does not fit closes its row
        // instead of opening the next. A separator at rowStart is not taken as a break.
        for (int j = i; j > rowStart; --j) {
            if (items[j].shown && items[j].separator) {
                separator = j;
                break;
            }
        }
        running = 0;
        if (separator >= 0) {
            endRow(separator + 1);
            rowStart = separator + 1;
            i = separator + 1;  // the items behind the separator are measured again
        } else if (i == rowStart) {
            // An item wider than the limit still gets a row of its own, or the loop would never
            // get past it.
            endRow(i + 1);
            rowStart = i + 1;
            ++i;
        } else {
            endRow(i);
            rowStart = i;
        }
    }
    // running is zero right after a break, so hidden items left at the end add no row.
    if (running > 0)
        endRow(n);
    return rows;
}

ItemSize CalcSize(const std::vector<LayoutItem>& items, int orientation, int limit) {
    ItemSize size;
    switch (orientation) {
        case kOrientationRow: {
            int tallest = 0;
            for (const LayoutItem& item : items) {
                if (!item.shown)
                    continue;
                size.width += item.width + 1;
                tallest = std::max(tallest, item.height);
            }
            size.height = tallest + 1;
            return size;
        }
        case kOrientationColumn: {
            int widest = 0;
            for (const LayoutItem& item : items) {
                if (!item.shown)
                    continue;
                size.height += item.height + 1;
                widest = std::max(widest, item.width);
            }
            size.width = widest + 1;
            return size;
        }
        case kOrientationWrapped: {
            limit = std::max(limit, 0);
            const int target = RowCount(items, limit);
            const int narrow = RowCount(items, 0);
            int high = limit;
            // Bisects for a smaller limit with the same row count, so the strip is no wider than
            // its rows need. high gives the target count throughout, low a different one. Three
            // items of 20 at limit 50 make two rows; the search tries 25, 37, 43, 40, 41 and ends
            // with high at 41.
            if (narrow != target && limit > 0) {
                int low = 0;
                while (low < high) {
                    const int mid = (low + high) / 2;
                    if (RowCount(items, mid) == target) {
                        high = mid;
                    } else {
                        // With high at low + 1 the middle rounds down to low, and the loop would
                        // not end.
                        if (low == mid)
                            break;
                        low = mid;
                    }
                }
            }
            return MeasureRows(items, high);
        }
        default:
            return size;
    }
}

// Bisects the limit towards the widest one whose rows are still at least wanted high; orientations
// other than wrapped ignore wanted. For three items of 20 by 16 and wanted 30, limit 61 still
// gives two rows, 34 high, while 62 gives one, 17 high. The result is measured at 61 and comes out
// 41 by 34.
ItemSize CalcSizeForHeight(const std::vector<LayoutItem>& items, int orientation, int wanted) {
    if (orientation != kOrientationWrapped)
        return CalcSize(items, orientation, 0);
    int a = CalcSize(items, orientation, 0).width;
    // b is exclusive; the extra pixel lets the one-row width itself be tried.
    int b = CalcSize(items, orientation, kOneRowWidth).width + 1;
    int mid = 0;
    while (a < b) {
        mid = (a + b) / 2;
        const ItemSize s = CalcSize(items, orientation, mid);
        if (s.height < wanted) {
            b = mid;
        } else {
            if (a == mid)
                break;
            a = mid;
        }
    }
    return CalcSize(items, orientation, mid);
}

std::vector<ItemRect> LayoutItemRects(const std::vector<LayoutItem>& items, int orientation, int width,
                                      int height) {
    // Hidden items keep their slot, so an index means the same item here and in items.
    std::vector<ItemRect> rects(items.size());
    switch (orientation) {
        case kOrientationRow: {
            int x = 0;
            for (std::size_t i = 0; i < items.size(); ++i) {
                const LayoutItem& item = items[i];
                if (!item.shown)
                    continue;
                rects[i] = {x, (height - item.height) / 2, item.width, item.height, true};
                x += item.width + 1;
            }
            break;
        }
        case kOrientationColumn: {
            int y = 0;
            for (std::size_t i = 0; i < items.size(); ++i) {
                const LayoutItem& item = items[i];
                if (!item.shown)
                    continue;
                rects[i] = {0, y, item.width, item.height, true};
                y += item.height + 1;
            }
            break;
        }
        case kOrientationWrapped: {
            const RowEnds rows = RowBreaks(items, width);
            int x = 0;
            int y = 0;
            int rowHeight = 0;
            std::size_t next = 0;
            for (std::size_t i = 0; i < items.size(); ++i) {
                const LayoutItem& item = items[i];
                if (item.shown) {
                    rects[i] = {x, y, item.width, item.height, true};
                    x += item.width + 1;
                    rowHeight = std::max(rowHeight, item.height);
                }
                // At a break x is already past the closing separator; its empty rectangle is one
                // that ItemAt passes over.
                if (next < rows.ends.size() && static_cast<int>(i) + 1 == rows.ends[next]) {
                    // A separator that closes a row is not drawn.
                    if (item.separator && item.shown)
                        rects[i] = {x, y, 0, 0, true};
                    y += rowHeight + 1;
                    x = 0;
                    rowHeight = 0;
                    ++next;
                }
            }
            break;
        }
        default:
            break;
    }
    return rects;
}

int RequiredLength(const std::vector<LayoutItem>& items, int orientation) {
    int length = 1;
    for (const LayoutItem& item : items)
        if (item.shown)
            length += Length(item, orientation) + 1;
    return length;
}

// Takes off the gap behind the last item: a row strip 42 wide leaves 41, just what OverflowStart
// needs for 20 + 1 + 20.
int AvailableLength(int orientation, int width, int height) {
    return (orientation == kOrientationColumn ? height : width) - 1;
}

// Returns the first shown item that does not fit; the caller gets a start index, so a narrower
// item behind it is not tried. items.size() means nothing overflows, as for wrapped strips.
std::size_t OverflowStart(const std::vector<LayoutItem>& items, int orientation, int length) {
    if (orientation != kOrientationRow && orientation != kOrientationColumn)
        return items.size();
    int position = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const LayoutItem& item = items[i];
        if (!item.shown)
            continue;
        const int itemLength = Length(item, orientation);
        if (position + itemLength > length)
            return i;
        position += itemLength + 1;
    }
    return items.size();
}

// Right and bottom edges are exclusive: with items 20 wide at 0 and 21, x = 20 lies in the gap and
// gives -1.
int ItemAt(const std::vector<ItemRect>& rects, int x, int y) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const ItemRect& r = rects[i];
        if (r.placed && r.width > 0 && r.height > 0 && x >= r.x && y >= r.y && x < r.x + r.width &&
            y < r.y + r.height)
            return static_cast<int>(i);
    }
    return -1;
}

std::size_t InsertPosition(const std::vector<std::wstring>& names, const std::wstring& reference,
                           bool before) {
    if (reference.empty())
        return before ? 0 : names.size();
    const auto it = std::find(names.begin(), names.end(), reference);
    // An unknown reference means the end, even when before is set.
    if (it == names.end())
        return names.size();
    const auto index = static_cast<std::size_t>(it - names.begin());
    return before ? index : index + 1;
}

ItemRect PlaceDropDown(const ItemRect& combo, int workAreaBottom, int listHeight) {
    const int below = combo.y + combo.height;
    // A combo at y 700, 20 high, with a list of 100 would reach 820; if the work area ends at 800,
    // the list opens upwards from 600.
    const int top = workAreaBottom < below + listHeight ? combo.y - listHeight : below;
    return {combo.x, top, combo.width, listHeight, true};
}

// Has to agree with the panel length in LayoutToolbar, where this value decides whether the strip
// is cut.
int NaturalToolbarLength(int orientation, ItemSize strip, int grip, int chevron) {
    if (orientation == kOrientationRow)
        return grip + strip.width + chevron - 2;
    if (orientation == kOrientationColumn)
        return grip + strip.height + chevron - 3;
    return strip.width;
}

ToolbarGeometry LayoutToolbar(int orientation, ItemSize strip, int grip, int chevron, int length) {
    ToolbarGeometry g;
    const int natural = NaturalToolbarLength(orientation, strip, grip, chevron);
    // A length of zero or less means unlimited. Only the strip shrinks, at most to zero; grip and
    // chevron keep their size, so a very small length still gives a longer panel.
    const bool cut = length > 0 && length < natural;
    if (orientation == kOrientationRow) {
        // Neighbours overlap by a pixel; the panel's last row cuts off the strip's extra one.
        const int w = cut ? std::max(0, length - grip - chevron + 2) : strip.width;
        const int h = strip.height;
        g.grip = {0, 0, grip + 1, h, true};
        g.strip = {grip, 0, w, h, true};
        g.chevron = {grip + w - 1, 0, chevron, h, true};
        // Grip 8, strip 42 and chevron 10 put the chevron at 49 and its end at 59; the panel of 58
        // hides the last pixel. Cut to length 40, the strip keeps 24 and the panel is 40.
        g.panel = {std::max(0, grip + w + chevron - 2), std::max(0, h - 1)};
    } else if (orientation == kOrientationColumn) {
        const int w = strip.width;
        // Adds 3 where a row adds 2, because the column's grip is not widened: the strip starts at
        // grip - 1 instead.
        const int h = cut ? std::max(0, length - grip - chevron + 3) : strip.height;
        g.grip = {0, 0, w, grip, true};
        g.strip = {0, grip - 1, w, h, true};
        g.chevron = {0, grip + h - 2, w, chevron, true};
        g.panel = {std::max(0, w - 1), std::max(0, grip + h + chevron - 3)};
    } else {
        // A wrapped strip has neither grip nor chevron, and cut does not apply to it.
        g.decorators = false;
        g.strip = {0, 0, strip.width, strip.height, true};
        g.panel = {strip.width, strip.height};
    }
    return g;
}

}  // namespace tarvo::ui::toolbars
