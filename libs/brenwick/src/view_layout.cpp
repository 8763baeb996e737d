/*
 * Turns page sizes into pixel boxes for a scrolled view and finds pages in the result. Both the
 * fitting scale and the layout group pages through the same row helper, so a scale found for an
 * arrangement suits the boxes laid out with it. Nothing is kept between calls. Boxes are indexed
 * from 0, while the lookups answer page numbers from 1.
 */
#include "view_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace brenwick {
namespace {

constexpr std::array<double, 9> kZoomSteps = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

// The page indexes of each row.
std::vector<std::vector<size_t>> Rows(size_t count, PageArrangement arrangement) {
    std::vector<std::vector<size_t>> rows;
    size_t i = 0;
    // The first page stands alone here, so five pages give the rows {0}, {1, 2}, {3, 4}.
    if (arrangement == PageArrangement::TwoPagesOddRight && count > 0)
        rows.push_back({i++});
    const size_t perRow = arrangement == PageArrangement::OnePage ? 1 : 2;
    while (i < count) {
        std::vector<size_t> row;
        for (size_t k = 0; k < perRow && i < count; ++k)
            row.push_back(i++);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

double FitScale(const std::vector<PageSize>& pages, PageArrangement arrangement, ZoomMode mode, double zoom,
                int clientWidth, int clientHeight) {
    double scale = kPixelsPerPoint;
    double widest = 0, tallest = 0;
    for (const auto& row : Rows(pages.size(), arrangement)) {
        double w = 0, h = 0;
        for (size_t i : row) {
            w += pages[i].width;
            h = std::max(h, pages[i].height);
        }
        widest = std::max(widest, w);
        tallest = std::max(tallest, h);
    }
    // One gap on either side, plus one between the pages of a pair; a row with a single page is
    // charged the same.
    const double gapsX = kPageGap * (arrangement == PageArrangement::OnePage ? 2 : 3);
    const double byWidth = widest > 0 ? (clientWidth - gapsX) / widest : scale;
    const double byHeight = tallest > 0 ? (clientHeight - 2.0 * kPageGap) / tallest : scale;
    switch (mode) {
        case ZoomMode::Custom:
            scale = zoom * kPixelsPerPoint;
            break;
        case ZoomMode::Actual:
            break;
        case ZoomMode::Width:
            scale = byWidth;
            break;
        case ZoomMode::Height:
            scale = byHeight;
            break;
        case ZoomMode::Page:
            scale = std::min(byWidth, byHeight);
            break;
    }
    // A client area smaller than its gaps makes the fitted scale negative; the lower bound keeps
    // it positive. Custom zoom is bounded here too.
    return std::clamp(scale, 0.02, 16 * kPixelsPerPoint);
}

ViewLayout LayOutPages(const std::vector<PageSize>& pages, PageArrangement arrangement, double scale,
                       int clientWidth) {
    ViewLayout layout;
    layout.scale = scale;
    layout.pages.resize(pages.size());
    const auto rows = Rows(pages.size(), arrangement);
    int widest = 0;
    for (const auto& row : rows) {
        int w = kPageGap;
        for (size_t i : row) {
            PageBox& box = layout.pages[i];
            // A tiny page could round to 0 pixels, and PageAt could then never find it.
            box.width = std::max(1, static_cast<int>(std::lround(pages[i].width * scale)));
            box.height = std::max(1, static_cast<int>(std::lround(pages[i].height * scale)));
            w += box.width + kPageGap;
        }
        widest = std::max(widest, w);
    }
    // At least the client width, so that narrower rows are centred in the window.
    layout.documentWidth = std::max(widest, clientWidth);
    int top = kPageGap;
    for (const auto& row : rows) {
        // Starts one gap short because only gaps between pages count: widths 100 and 120 give 220
        // plus one gap.
        int w = -kPageGap, h = 0;
        for (size_t i : row) {
            w += layout.pages[i].width + kPageGap;
            h = std::max(h, layout.pages[i].height);
        }
        int left = std::max(kPageGap, (layout.documentWidth - w) / 2);
        for (size_t i : row) {
            PageBox& box = layout.pages[i];
            box.left = left;
            box.top = top;
            left += box.width + kPageGap;
        }
        top += h + kPageGap;
    }
    layout.documentHeight = rows.empty() ? 0 : top;
    return layout;
}

size_t PageAt(const ViewLayout& layout, int x, int y) {
    for (size_t i = 0; i < layout.pages.size(); ++i) {
        const PageBox& b = layout.pages[i];
        if (x >= b.left && x < b.Right() && y >= b.top && y < b.Bottom())
            return i + 1;
    }
    return 0;
}

// Answers the first page whose bottom edge plus gap lies below y, so a gap belongs to the page
// above it. Past the end it is the last page, and 0 without pages.
size_t PageAtHeight(const ViewLayout& layout, int y) {
    for (size_t i = 0; i < layout.pages.size(); ++i)
        if (y < layout.pages[i].Bottom() + kPageGap)
            return i + 1;
    return layout.pages.size();
}

// The slack makes a factor a hair off a step count as that step: 0.9999999 goes up to 1.25, not
// 1.0. Beyond the last step the factor comes back unchanged, so 5.0 stays going up but drops to
// 4.0 going down.
double NextZoomStep(double factor, bool up) {
    constexpr double kSlack = 1e-6;
    if (up) {
        for (double step : kZoomSteps)
            if (step > factor + kSlack)
                return step;
    } else {
        for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
            if (*it < factor - kSlack)
                return *it;
    }
    return factor;
}

}  // namespace brenwick
