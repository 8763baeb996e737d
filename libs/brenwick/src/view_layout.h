#pragma once
// Where a view's pages lie: a continuous vertical run of pages, one or two per row, scaled by
// the zoom. Pure arithmetic on page sizes, so it is tested without windows.

#include <cstddef>
#include <vector>

namespace brenwick {

enum class PageArrangement { OnePage, TwoPages, TwoPagesOddRight };
enum class ZoomMode { Custom, Actual, Width, Height, Page };

struct PageSize {
    double width, height;  // points
};

struct PageBox {
    int left, top, width, height;  // document pixels
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
};

struct ViewLayout {
    double scale = 1;  // pixels per point
    std::vector<PageBox> pages;
    int documentWidth = 0, documentHeight = 0;
};

// Pixels per point at a zoom of 100 %.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
// Space around and between pages, in pixels.
constexpr int kPageGap = 8;

// The scale a fit mode gives for the client size (the zoom factor for Custom, 1 for Actual),
// never below 2 % nor above 16 times actual size.
double FitScale(const std::vector<PageSize>& pages, PageArrangement arrangement, ZoomMode mode, double zoom,
                int clientWidth, int clientHeight);
// Lays the pages out at the scale; rows are centred in the wider of the client and the widest row.
ViewLayout LayOutPages(const std::vector<PageSize>& pages, PageArrangement arrangement, double scale,
                       int clientWidth);
// 1-based page under a document point, 0 when none.
size_t PageAt(const ViewLayout& layout, int x, int y);
// 1-based page shown at a document height: the first page whose bottom edge (gap included)
// lies below it; the last page past the end; 0 without pages.
size_t PageAtHeight(const ViewLayout& layout, int y);
// The next step of the zoom ladder up or down from a factor (1.0 = 100 %); the same factor at
// the ends.
double NextZoomStep(double factor, bool up);

}  // namespace brenwick
