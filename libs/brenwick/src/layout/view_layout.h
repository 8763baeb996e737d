#pragma once
// Where a view's pages lie: a continuous vertical run of pages, one or two per row, scaled by
// the zoom. Pure arithmetic on page sizes, so it is tested without windows. Sizes come as runs
// of equal pages and rows are kept as runs of equal rows, so a layout costs the same for five
// hundred pages as for fifty thousand of one size.

#include <cstddef>
#include <vector>

namespace brenwick {

enum class PageArrangement { OnePage, TwoPages, TwoPagesOddRight };
enum class ZoomMode { Custom, Actual, Width, Height, Page };

struct PageSize {
    double width, height;  // points
    bool operator==(const PageSize&) const = default;
};

// count pages of one size, following each other.
struct PageRun {
    size_t count;
    PageSize size;
    bool operator==(const PageRun&) const = default;
};
using PageSizes = std::vector<PageRun>;

// Appends pages to a run list, joining a run of the same size.
void AppendPages(PageSizes& sizes, size_t count, PageSize size);
// The run list of a page list.
PageSizes RunsOf(const std::vector<PageSize>& pages);
size_t PageCountOf(const PageSizes& sizes);

struct PageBox {
    int left, top, width, height;  // document pixels
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
};

// Rows that hold the same page sizes, one after the other.
struct RowRun {
    size_t firstPage;  // 0-based
    size_t rows;
    int perRow;    // 1 or 2 (the last row of a document may hold one page of two)
    int width[2];  // page pixels
    int height[2];
    int left[2];
    int rowHeight;
    int top;  // of the first row
};

struct ViewLayout {
    double scale = 1;  // pixels per point
    std::vector<RowRun> runs;
    size_t pageCount = 0;
    int documentWidth = 0, documentHeight = 0;

    size_t PageCount() const { return pageCount; }
    // The box of a page (0-based, below the count).
    PageBox Page(size_t index) const;
};

// Pixels per point at a zoom of 100 %.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
// Space around and between pages, in pixels.
constexpr int kPageGap = 8;

// The scale a fit mode gives for the client size (the zoom factor for Custom, 1 for Actual),
// never below 2 % nor above 16 times actual size.
double FitScale(const PageSizes& pages, PageArrangement arrangement, ZoomMode mode, double zoom,
                int clientWidth, int clientHeight);
// Lays the pages out at the scale; rows are centred in the wider of the client and the widest row.
ViewLayout LayOutPages(const PageSizes& pages, PageArrangement arrangement, double scale, int clientWidth);
// 1-based page under a document point, 0 when none.
size_t PageAt(const ViewLayout& layout, int x, int y);
// 1-based page shown at a document height: the first page whose bottom edge (gap included)
// lies below it; the last page past the end; 0 without pages.
size_t PageAtHeight(const ViewLayout& layout, int y);
// 1-based current page of a view whose client area (`height` pixels high) starts at document height
// `top`: the page under the top third, the first page at the start and the last at the end (`atEnd`:
// scrolled as far down as it goes); 0 without pages.
size_t CurrentPageAt(const ViewLayout& layout, int top, int height, bool atEnd);
// 0-based pages whose rows meet the band of document heights [top, bottom), in order; called
// for each.
template <typename F>
void ForEachPageInBand(const ViewLayout& layout, int top, int bottom, F&& f);
// The next step of the zoom ladder up or down from a factor (1.0 = 100 %); the same factor at
// the ends.
double NextZoomStep(double factor, bool up);

// The run holding a document height: the first whose rows end below it; runs.size() past the end.
size_t RunAtHeight(const ViewLayout& layout, int y);

template <typename F>
void ForEachPageInBand(const ViewLayout& layout, int top, int bottom, F&& f) {
    for (size_t r = RunAtHeight(layout, top); r < layout.runs.size(); ++r) {
        const RowRun& run = layout.runs[r];
        if (run.top >= bottom)
            return;
        const int pitch = run.rowHeight + kPageGap;
        size_t row = top > run.top ? static_cast<size_t>((top - run.top) / pitch) : 0;
        for (; row < run.rows; ++row) {
            const long long rowTop = run.top + static_cast<long long>(row) * pitch;
            if (rowTop >= bottom)
                return;
            const size_t first = run.firstPage + row * static_cast<size_t>(run.perRow);
            for (int k = 0; k < run.perRow && first + k < layout.pageCount; ++k)
                f(first + k);
        }
    }
}

}  // namespace brenwick
