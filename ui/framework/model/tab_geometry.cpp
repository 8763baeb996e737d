// Tab widths, strip and group geometry, title shortening and the caption drag's placement.
#include "ui/framework/model/tab_geometry.h"

#include <algorithm>
#include <numeric>

namespace tarvo::ui::layout {

std::vector<int> FitTabWidths(std::vector<int> widths, int available) {
    for (int& w : widths)
        w = std::max(w, 1);
    const auto sum = [&widths] { return std::accumulate(widths.begin(), widths.end(), 0LL); };
    // Widths 50, 30 and 20 with 90 available end as 39, 30 and 20: a sum of exactly 90 still
    // shrinks, so the result stays strictly below the limit. The break at one pixel ends the loop
    // when the tabs cannot fit at all.
    while (!widths.empty() && sum() >= available) {
        const int largest = *std::max_element(widths.begin(), widths.end());
        if (largest <= 1)
            break;
        for (int& w : widths)
            w = std::min(w, largest - 1);
    }
    return widths;
}

LayoutSize MeasureTab(LayoutSize icon, LayoutSize text) {
    return {icon.width + text.width + 9, std::max(text.height, icon.height)};
}

int TabStripHeight(const std::vector<LayoutSize>& measured) {
    int height = 0;
    for (const LayoutSize& s : measured)
        height = std::max(height, s.height);
    return height + 9;
}

std::vector<LayoutRect> LayoutTabRects(const std::vector<LayoutSize>& measured, int available) {
    std::vector<int> widths;
    int height = 0;
    for (const LayoutSize& s : measured) {
        widths.push_back(s.width);
        height = std::max(height, s.height);
    }
    widths = FitTabWidths(std::move(widths), available);
    std::vector<LayoutRect> rects;
    int x = 0;
    for (int w : widths) {
        rects.push_back({x, 5, w, height});
        x += w;
    }
    return rects;
}

// The order of the tests matters: the single-tab case must come before the last-tab case, which
// would otherwise return 0 for an empty strip. When a selected tab that is not the last goes, the
// index stays and now names the tab that followed it: with 3 tabs, removing selected tab 1 keeps
// 1.
int SelectionAfterRemove(int count, int selection, int removed) {
    if (removed < 0 || removed >= count)
        return selection;
    if (count == 1)
        return -1;
    if (removed == selection && selection == count - 1)
        return 0;
    if (removed < selection)
        return selection - 1;
    return selection;
}

int PreviewInsertIndex(int hit, int count) {
    return hit < 0 || hit >= count ? count : hit;
}

wxString ShortenTitle(const wxString& title, int width, const std::function<int(const wxString&)>& measure) {
    if (measure(title) <= width)
        return title;
    static const wxString kEllipsis = "...";
    // The longest beginning that fits with the ellipsis; widths grow with the length.
    std::size_t low = 0;
    std::size_t high = title.length();
    while (low < high) {
        // Rounding up guarantees progress. With low 3 and high 4, rounding down would give 3
        // again, and a fitting text would leave low unchanged forever.
        const std::size_t mid = (low + high + 1) / 2;
        if (measure(title.Left(mid) + kEllipsis) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return title.Left(low) + kEllipsis;
}

DockedHolderLayout LayoutDockedHolder(int cw, int ch, bool titleShown, bool stripShown, int stripHeight) {
    DockedHolderLayout layout;
    const int titleHeight = titleShown ? kThinTitleBarHeight : 0;
    if (titleShown)
        layout.titleBar = {0, 0, cw, kThinTitleBarHeight};
    if (stripShown)
        layout.strip = {0, ch - stripHeight, cw, stripHeight};
    // A 200 by 300 group with its title bar and a strip of 25 gets content at y 20 with height
    // 255, and a palette at (1, 21) of 198 by 253. Only the palette's size is held at zero or
    // above.
    layout.content = {0, titleHeight, cw, ch - titleHeight - (stripShown ? stripHeight : 0)};
    const LayoutRect& c = layout.content;
    layout.palette = {c.x + 1, c.y + 1, std::max(0, c.width - 2), std::max(0, c.height - 2)};
    return layout;
}

std::vector<LayoutPoint> TabPreviewOutline(int w, int h, int th) {
    return {{0, 0}, {w, 0}, {w, h - th}, {51, h - th}, {51, h}, {7, h}, {7, h - th}, {0, h - th}};
}

// For an area from x 100 to 400 and a window 200 wide, left is (100 + 400 - 200) / 2 = 150. A
// window larger than the area sticks out on both sides.
LayoutPoint CentreOn(const LayoutRect& area, int dw, int dh) {
    const int left = area.x;
    const int right = area.x + area.width;
    return {(left + right - dw) / 2, area.y + (area.height - dh) / 2};
}

TitleBarLayout LayoutTitleBar(int cw, int ch, int ow, int oh, int xw, int xh) {
    TitleBarLayout layout;
    const int m = std::max(oh, xh);
    // The 12 pixels are three gaps of 4: before the options button, between the two buttons and
    // after the close button. With both 16 wide, the area is 44 and the close button starts at 24.
    const int width = ow + xw + 12;
    layout.buttons = {cw - width, (ch - m) / 2, width, m};
    layout.options = {4, 0};
    layout.close = {ow + 8, 0};
    layout.caption = {4, 0, std::max(0, cw - 4 - width), ch};
    return layout;
}

// For a caption at (100, 50) of 200 by 20 and a cursor at (60, 90), x becomes 60 and y becomes 90
// - 10 = 80, so the cursor ends up at the caption's left end, halfway down.
LayoutPoint CaptionUnderCursor(const LayoutRect& caption, LayoutPoint c) {
    const int left = caption.x;
    const int top = caption.y;
    const int right = caption.x + caption.width;
    const int bottom = caption.y + caption.height;
    if (c.x >= left && c.x < right && c.y >= top && c.y < bottom)
        return {left, top};
    int x = left;
    if (c.x > right)
        x += c.x - right;
    else if (c.x < left)
        x = c.x;
    int y = top;
    if (c.y > bottom || c.y < top)
        y = c.y - (bottom - top) / 2;
    return {x, y};
}

// A corner sets two bits: in a 200 by 100 window with a border of 5, the point (2, 98) gives left
// and bottom, 9. Where a window is so small that opposite borders overlap, left wins over right
// and top over bottom.
int ResizeEdgesAt(int w, int h, int x, int y, int border) {
    if (x < 0 || y < 0 || x >= w || y >= h)
        return 0;
    int edges = 0;
    if (x < border)
        edges |= kEdgeLeft;
    else if (x >= w - border)
        edges |= kEdgeRight;
    if (y < border)
        edges |= kEdgeTop;
    else if (y >= h - border)
        edges |= kEdgeBottom;
    return edges;
}

// Each limit is measured from the opposite edge, so a drag past the minimum stops the pressed edge
// instead of pushing the window along. Dragging the left edge of a window spanning x 100 to 300 by
// 180 with a minimum of 50 stops at 250, not 280.
LayoutRect ResizeByEdges(const LayoutRect& start, int edges, int dx, int dy, int minWidth, int minHeight) {
    int left = start.x;
    int top = start.y;
    int right = start.x + start.width;
    int bottom = start.y + start.height;
    if (edges & kEdgeLeft)
        left = std::min(left + dx, right - minWidth);
    if (edges & kEdgeRight)
        right = std::max(right + dx, left + minWidth);
    if (edges & kEdgeTop)
        top = std::min(top + dy, bottom - minHeight);
    if (edges & kEdgeBottom)
        bottom = std::max(bottom + dy, top + minHeight);
    return {left, top, right - left, bottom - top};
}

}  // namespace tarvo::ui::layout
