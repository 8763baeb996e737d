// Geometry of document windows, navigation bars and aux panes holders.
#include "app/document/document_layout.h"

#include <algorithm>

namespace tarvo::ui::document {
namespace {

int NonNegative(int value) {
    return std::max(value, 0);
}

}  // namespace

DocumentLayout ComputeDocumentLayout(int width, int height, int navigationHeight, int panesWidth,
                                     bool hasOpenPanes) {
    width = NonNegative(width);
    height = NonNegative(height);
    // std::clamp needs height to be at least 0, which the line above ensures.
    const int n = std::clamp(navigationHeight, 0, height);
    const int h = height - n;
    int s = kCollapsedStripWidth;
    if (hasOpenPanes)
        s = panesWidth >= width - 10 ? width - 10 : panesWidth;
    // On a window narrower than 10 pixels, width - 10 is negative here.
    s = NonNegative(s);
    DocumentLayout layout;
    layout.stripWidth = s;
    // With width 800, height 600, a navigation height of 30 and open panes of 200, the holder is
    // 200 by 550 at (5, 10), the sash starts at x = 205 and the canvas at 209, 591 wide. The 9 is
    // the left margin of 5 plus kSashWidth.
    layout.holder = wxRect(5, 10, s, NonNegative(h - 20));
    layout.sash = wxRect(s + 5, 0, kSashWidth, h);
    layout.canvas = wxRect(s + 9, 0, NonNegative(width - (s + 9)), h);
    layout.navigationBar = wxRect(0, h, width, n);
    return layout;
}

int ClampDraggedPanesWidth(int panesWidth, int dragX, int clientWidth) {
    const int wanted = panesWidth + dragX;
    // A client width of 60 yields 50, not 70, since the right limit is applied to the minimum too.
    if (wanted <= kMinPanesWidth)
        return std::min(kMinPanesWidth, NonNegative(clientWidth - 10));
    if (wanted >= clientWidth - 10)
        return NonNegative(clientWidth - 10);
    return wanted;
}

NavigationPlacement PlaceNavigationGroups(int width, int layoutWidth, int navigationWidth, int zoomWidth) {
    NavigationPlacement p;
    p.zoomX = width - zoomWidth;
    p.navigationX = (width - navigationWidth) / 2;
    // With width 500 and groups of 100, 200 and 250, zoomX is 250 and the centred group would end
    // at 350. Moved left to 50 it would cover the layout group, so it goes to 101 and zoom to 302,
    // past the right edge if need be.
    if (p.navigationX + navigationWidth > p.zoomX) {
        p.navigationX = p.zoomX - navigationWidth;
        if (p.navigationX < layoutWidth) {
            p.navigationX = layoutWidth + 1;
            p.zoomX = layoutWidth + navigationWidth + 2;
        }
    }
    return p;
}

InnerRect ComputeHolderInnerRect(const wxRect& client) {
    const int x = client.x, y = client.y, w = client.width, h = client.height;
    InnerRect r{x, y, x + w - 1, y + h - 1};
    // Right and bottom are inclusive: x = 0 and width 100 give 10 to 89, while width 20 collapses
    // to 9.
    if (w - 1 > 20) {
        r.left += 10;
        r.right -= 10;
    } else {
        r.left = r.right = (w + 2 * x - 1) / 2;
    }
    if (h - 1 > 20) {
        r.top += 10;
        r.bottom -= 10;
    } else {
        r.top = r.bottom = (h + 2 * y - 1) / 2;
    }
    return r;
}

HolderLayout ComputeHolderLayout(const InnerRect& inner, const wxSize& topBar, const wxSize& captionBar,
                                 int margin) {
    HolderLayout l;
    // The button column and the pane share this top edge, below the caption bar.
    const int below = inner.top + captionBar.y + margin;
    l.topBar = wxRect(inner.left, below, topBar.x, topBar.y);
    l.captionBar = wxRect(inner.right - captionBar.x, inner.top, captionBar.x, captionBar.y);
    const int paneLeft = inner.left + topBar.x + margin;
    l.pane =
        wxRect(paneLeft, below, NonNegative(inner.right - paneLeft - 1), NonNegative(inner.bottom - below));
    return l;
}

std::vector<std::uint8_t> HolderShades(int n) {
    n = std::max(n, 1);
    std::vector<std::uint8_t> g(n);
    g[0] = 62;
    // The steps shrink inwards until the level stays at 86: n = 10 gives 62, 70, 76, 80, 83, 85,
    // 86 and then 86 throughout.
    for (int i = 1; i < n; ++i) {
        if (i >= 7)
            g[i] = 86;
        else if (i <= n / 3)
            g[i] = static_cast<std::uint8_t>(g[i - 1] + (n - 2 * i));
        else
            g[i] = static_cast<std::uint8_t>(g[i - 1] + (7 - i));
    }
    return g;
}

}  // namespace tarvo::ui::document
