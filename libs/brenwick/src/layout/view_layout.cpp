/*
 * Turns page sizes and a zoom into pixel positions, and answers which page lies at a position.
 * Page runs are first grouped into rows of equal shape; the fit scale is measured on those shapes,
 * and the layout gives each group a pixel size, a left edge and a top. Lookups then find the group
 * by binary search and the row by division, so they rely on groups being in page order with tops
 * that grow downwards. Single pages have no stored box: it is computed when asked for.
 */
#include "layout/view_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace brenwick {
namespace {

// Must stay in ascending order: the search for the next step takes the first match from either
// end.
constexpr std::array<double, 9> kZoomSteps = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

// Rows of the same page sizes in points: count rows of perRow pages each.
struct RowShape {
    size_t firstPage, rows;
    int perRow;
    PageSize size[2];
};

// Extends the last shape when the new rows look the same and follow it directly. Single pages of
// sizes A, B, A, B, two per row, give the row A|B at page 0 and again at page 2; as 0 + 1 * 2 = 2,
// they become one shape of two rows.
void AddRows(std::vector<RowShape>& shapes, size_t firstPage, size_t rows, int perRow, PageSize a,
             PageSize b) {
    if (rows == 0)
        return;
    if (!shapes.empty()) {
        RowShape& last = shapes.back();
        if (last.perRow == perRow && last.size[0] == a && (perRow == 1 || last.size[1] == b) &&
            last.firstPage + last.rows * perRow == firstPage) {
            last.rows += rows;
            return;
        }
    }
    shapes.push_back({firstPage, rows, perRow, {a, b}});
}

// The rows of the arrangement, walking the size runs rather than the pages.
std::vector<RowShape> Rows(const PageSizes& sizes, PageArrangement arrangement) {
    std::vector<RowShape> shapes;
    size_t run = 0, offset = 0, page = 0;
    auto left = [&] { return run < sizes.size() ? sizes[run].count - offset : 0; };
    // Keeps `run` on a run with pages left, or at the end, so that sizes[run] may be read whenever
    // left() is above 0. Runs with a count of 0 are passed over here too.
    auto skipEmpty = [&] {
        while (run < sizes.size() && offset >= sizes[run].count) {
            ++run;
            offset = 0;
        }
    };
    auto take = [&](size_t n) {
        offset += n;
        page += n;
        skipEmpty();
    };
    skipEmpty();
    // The first page gets a row of its own, which puts pages 2 and 3 side by side and odd pages on
    // the right.
    if (arrangement == PageArrangement::TwoPagesOddRight && left() > 0) {
        AddRows(shapes, page, 1, 1, sizes[run].size, {});
        take(1);
    }
    const int perRow = arrangement == PageArrangement::OnePage ? 1 : 2;
    while (left() > 0) {
        const PageSize size = sizes[run].size;
        const size_t n = left();
        if (perRow == 1) {
            AddRows(shapes, page, n, 1, size, {});
            take(n);
        } else if (n >= 2) {
            AddRows(shapes, page, n / 2, 2, size, size);
            // An odd page stays behind and is paired with the next size. Five pages of A and three
            // of B give two rows A|A, one row A|B at page 4 and one row B|B at page 6.
            take(n / 2 * 2);
        } else {
            const size_t first = page;
            take(1);
            // take() has already moved to the next run, so sizes[run] is now the partner's size.
            if (left() > 0) {
                AddRows(shapes, first, 1, 2, size, sizes[run].size);
                take(1);
            } else {
                AddRows(shapes, first, 1, 1, size, {});
            }
        }
    }
    return shapes;
}

// At least one pixel, so that a tiny page at a small scale still has an area.
int Pixels(double points, double scale) {
    return std::max(1, static_cast<int>(std::lround(points * scale)));
}

}  // namespace

void AppendPages(PageSizes& sizes, size_t count, PageSize size) {
    if (count == 0)
        return;
    if (!sizes.empty() && sizes.back().size == size)
        sizes.back().count += count;
    else
        sizes.push_back({count, size});
}

PageSizes RunsOf(const std::vector<PageSize>& pages) {
    PageSizes sizes;
    for (const PageSize& p : pages)
        AppendPages(sizes, 1, p);
    return sizes;
}

size_t PageCountOf(const PageSizes& sizes) {
    size_t n = 0;
    for (const PageRun& r : sizes)
        n += r.count;
    return n;
}

PageBox ViewLayout::Page(size_t index) const {
    // The last run starting at or before the page.
    auto it = std::upper_bound(runs.begin(), runs.end(), index,
                               [](size_t i, const RowRun& run) { return i < run.firstPage; });
    // The first run starts at page 0, so this is reached only when there are no runs.
    if (it == runs.begin())
        return {0, 0, 0, 0};
    const RowRun& run = *std::prev(it);
    const size_t inRun = index - run.firstPage;
    const size_t row = inRun / run.perRow;
    const int k = static_cast<int>(inRun % run.perRow);
    return {run.left[k], run.top + static_cast<int>(row) * (run.rowHeight + kPageGap), run.width[k],
            run.height[k]};
}

// The widest and the tallest row are measured separately and may be different rows, so a fit holds
// for the whole document and not just for the page in sight.
double FitScale(const PageSizes& pages, PageArrangement arrangement, ZoomMode mode, double zoom,
                int clientWidth, int clientHeight) {
    double scale = kPixelsPerPoint;
    double widest = 0, tallest = 0;
    for (const RowShape& row : Rows(pages, arrangement)) {
        double w = 0, h = 0;
        for (int k = 0; k < row.perRow; ++k) {
            w += row.size[k].width;
            h = std::max(h, row.size[k].height);
        }
        widest = std::max(widest, w);
        tallest = std::max(tallest, h);
    }
    // Gaps are pixels that don't grow with the zoom, so they come off the client size before the
    // division: a 612 point page in 800 pixels gives (800 - 16) / 612, about 1.28. The count
    // follows the arrangement, even where a row holds one page.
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
    // A client smaller than its gaps gives a negative scale, which is raised to the lower bound
    // here.
    return std::clamp(scale, 0.02, 16 * kPixelsPerPoint);
}

// Works in two passes, because centring a row needs the document width, which is known only once
// every row has been measured.
ViewLayout LayOutPages(const PageSizes& pages, PageArrangement arrangement, double scale, int clientWidth) {
    ViewLayout layout;
    layout.scale = scale;
    layout.pageCount = PageCountOf(pages);
    int widest = 0;
    for (const RowShape& shape : Rows(pages, arrangement)) {
        RowRun run{};
        run.firstPage = shape.firstPage;
        run.rows = shape.rows;
        run.perRow = shape.perRow;
        int w = kPageGap;
        for (int k = 0; k < shape.perRow; ++k) {
            run.width[k] = Pixels(shape.size[k].width, scale);
            run.height[k] = Pixels(shape.size[k].height, scale);
            run.rowHeight = std::max(run.rowHeight, run.height[k]);
            w += run.width[k] + kPageGap;
        }
        widest = std::max(widest, w);
        layout.runs.push_back(run);
    }
    layout.documentWidth = std::max(widest, clientWidth);
    long long top = kPageGap;
    for (RowRun& run : layout.runs) {
        // Starts one gap below zero so that only the gaps between pages count. Two pages of 300
        // pixels make 608; in a width of 800 they start at 96 and 404.
        int w = -kPageGap;
        for (int k = 0; k < run.perRow; ++k)
            w += run.width[k] + kPageGap;
        int left = std::max(kPageGap, (layout.documentWidth - w) / 2);
        for (int k = 0; k < run.perRow; ++k) {
            run.left[k] = left;
            left += run.width[k] + kPageGap;
        }
        run.top = static_cast<int>(top);
        // Each row takes its height and the gap under it: three rows of 100 pixels from 8 put the
        // next run at 332. Page boxes and height lookups use the same step and must change with
        // it.
        top += static_cast<long long>(run.rows) * (run.rowHeight + kPageGap);
    }
    layout.documentHeight = layout.runs.empty() ? 0 : static_cast<int>(top);
    return layout;
}

// Searches by where runs end, so the gap under a row still belongs to that row's run, and a height
// above the first run gives 0.
size_t RunAtHeight(const ViewLayout& layout, int y) {
    auto it = std::upper_bound(layout.runs.begin(), layout.runs.end(), y, [](int h, const RowRun& run) {
        return h < run.top + static_cast<long long>(run.rows) * (run.rowHeight + kPageGap);
    });
    return static_cast<size_t>(it - layout.runs.begin());
}

// A band one pixel high meets at most one row. That row is also reported for the gap beneath it,
// so the box test is needed to answer 0 there.
size_t PageAt(const ViewLayout& layout, int x, int y) {
    size_t found = 0;
    ForEachPageInBand(layout, y, y + 1, [&](size_t i) {
        const PageBox b = layout.Page(i);
        if (!found && x >= b.left && x < b.Right() && y >= b.top && y < b.Bottom())
            found = i + 1;
    });
    return found;
}

size_t PageAtHeight(const ViewLayout& layout, int y) {
    if (layout.pageCount == 0 || layout.runs.empty())
        return 0;
    // Without this, a height in that gap would meet no row and be answered with the last page.
    y = std::max(y, layout.runs.front().top);  // the gap above the first row
    size_t found = 0;
    ForEachPageInBand(layout, y, y + 1, [&](size_t i) {
        // In a row of unequal pages the left one wins while the height is within it or its gap;
        // below that, the taller right one is taken.
        if (!found && y < layout.Page(i).Bottom() + kPageGap)
            found = i + 1;
    });
    if (found)
        return found;
    // Below every page of the row at that height: the first page of the next row.
    size_t last = 0;
    ForEachPageInBand(layout, y, y + 1, [&](size_t i) { last = i + 1; });
    return last ? std::min(last + 1, layout.pageCount) : layout.pageCount;
}

// The start is tested before the end: a document that fits the window whole is at both, and names
// page 1.
size_t CurrentPageAt(const ViewLayout& layout, int top, int height, bool atEnd) {
    if (layout.pageCount == 0)
        return 0;
    // A short last page never reaches the top third, and a short first one leaves it at once: the
    // ends of the document name their pages themselves.
    if (top <= 0)
        return 1;
    if (atEnd)
        return layout.pageCount;
    return PageAtHeight(layout, top + height / 3);
}

// The slack keeps a factor that differs from a step only by rounding from being answered with that
// same step. From 1.1 the steps are 1.25 up and 1.0 down; from 5.0 there is none up, so 5.0 comes
// back.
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
