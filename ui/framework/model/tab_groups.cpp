// Document tab groups: shares, sash drags and tab shapes, free of windows so they are tested
// headless.
#include "ui/framework/model/tab_groups.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tarvo::ui::layout {

std::vector<double> NormalizeGroupFractions(std::vector<double> fractions) {
    if (fractions.empty())
        return fractions;
    // A bad share counts as 1 / count before the division by the sum: {3, 0} becomes {3, 0.5} and
    // ends as about 0.86 and 0.14.
    const double equal = 1.0 / static_cast<double>(fractions.size());
    for (double& f : fractions) {
        // NaN and infinities from a damaged file count as "no share" too.
        if (!(f > 0) || !std::isfinite(f))
            f = equal;
    }
    // Each share is above 0 by now, so the sum is too and the division is defined.
    const double sum = std::accumulate(fractions.begin(), fractions.end(), 0.0);
    for (double& f : fractions)
        f /= sum;
    return fractions;
}

std::vector<LayoutRect> LayoutTabGroups(const std::vector<double>& fractions, int splitting, int w, int h) {
    std::vector<LayoutRect> rects;
    int offset = 0;
    for (double f : NormalizeGroupFractions(fractions)) {
        if (splitting == kGroupsStacked) {
            const int extent = static_cast<int>(std::trunc(f * h + 0.5));
            rects.push_back({0, offset, w, extent});
            // Both branches advance by the rounded extent, so neighbours touch without a gap:
            // three equal shares of 100 pixels start at 0, 33 and 66.
            offset += extent;
        } else {
            const int extent = static_cast<int>(std::trunc(f * w + 0.5));
            rects.push_back({offset, 0, extent, h});
            offset += extent;
        }
    }
    return rects;
}

FractionPair SashDraggedFractions(double f1, double f2, int e1, int e2, int e) {
    // Before the first layout (or after a collapse) an extent is 0: nothing to scale by.
    if (e1 <= 0 || e2 <= 0)
        return {f1, f2};
    // A drag below 10 stops at 10, or at half the pair when that is less: extents 6 and 8 give 7.
    if (e < 10)
        e = std::min((e1 + e2) / 2, 10);
    else
        e = std::min(e, e1 + e2 - 10);
    // Each fraction scales with its extent: 0.4 and 0.6 at 40 and 60 pixels, dragged to 50, both
    // become 0.5. Multiplying first keeps the division in double.
    return {f1 * e / e1, f2 * (e1 + e2 - e) / e2};
}

int AdjacentTabGroupIndex(int index, int count, int direction) {
    if (index < 0 || index >= count)
        return count;
    if (direction == 2 && index > 0)
        return index - 1;
    if (direction == 1 && index + 1 < count)
        return index + 1;
    return count;
}

double NewTabGroupFraction(int initialExtent, int extent, int countAfter) {
    if (countAfter <= 1)
        return 1.0;
    if (initialExtent != 0 && extent > 0)
        return static_cast<double>(initialExtent) / extent;
    // A third group gets 1/2, as much as each of two others that share 1 equally; normalising then
    // makes all three a third.
    return 1.0 / (countAfter - 1);
}

int GroupSizeAttr(double fraction) {
    if (!std::isfinite(fraction))
        return 0;
    // The clamp comes before the cast because a double outside the int range has no defined
    // conversion.
    return static_cast<int>(std::clamp(std::trunc(fraction * 100), -1e9, 1e9));
}

wxString ShortenTitleMiddle(const wxString& title, int max) {
    if (static_cast<int>(title.length()) <= max)
        return title;
    // For a max of 25 this is 11, and 11 + 3 + 11 fills the limit.
    const int k = std::max(0, (max - 2) / 2);
    return title.Left(k) + "..." + title.Right(k);
}

LayoutRect DocTabRect(int x, int stripHeight, int labelWidth) {
    return {x, 1, stripHeight + std::max(0, labelWidth) + 4, stripHeight - 1};
}

std::vector<LayoutRect> LayoutDocTabs(const std::vector<int>& labelWidths, int stripHeight) {
    std::vector<LayoutRect> rects;
    int x = kFirstDocTabX;
    for (int w : labelWidths) {
        rects.push_back(DocTabRect(x, stripHeight, w));
        x = rects.back().x + rects.back().width;
    }
    return rects;
}

std::vector<bool> DocTabsVisible(const std::vector<LayoutRect>& tabs, int right) {
    std::vector<bool> visible;
    for (std::size_t i = 0; i < tabs.size(); ++i)
        visible.push_back(i == 0 || tabs[i].x + tabs[i].width < right);
    return visible;
}

std::vector<LayoutPoint> DocTabOutline(const LayoutRect& tab, bool slanted) {
    const int l = tab.x;
    const int t = tab.y;
    const int r = tab.x + tab.width;
    const int b = tab.y + tab.height;
    // The slanted side runs at 45 degrees: from (l, t + 6) to the bottom it goes as far left as
    // down, 17 pixels each for a tab 23 high.
    const int x6 = slanted ? l - (b - t) + 6 : l;
    return {{r, b}, {r, t + 2}, {r - 2, t}, {l + 8, t}, {l + 4, t + 2}, {l, t + 6}, {x6, b}, {r, b}};
}

DocStripLayout LayoutDocStrip(int w) {
    const int right = w - 18;
    return {{right, 2}, {right - 17, 2}, std::max(0, right - 19)};
}

std::vector<int> ActiveFilesOrder(const std::vector<wxString>& titles) {
    std::vector<int> order(titles.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices, not titles: {"b", "a", "B"} gives {2, 1, 0}.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return titles[a].Cmp(titles[b]) < 0; });
    return order;
}

}  // namespace tarvo::ui::layout
