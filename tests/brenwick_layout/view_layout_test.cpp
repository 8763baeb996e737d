// Page layout of the engine's views: rows, centring, fit scales, hit tests and the zoom ladder.
#include "layout/view_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

using brenwick::PageArrangement;
using brenwick::ZoomMode;
// The literal offsets in the tables below are worked with a gap of 8 pixels, such as 412 = 8 + 396
// + 8. A different kPageGap would need those figures worked again, even where kGap stands beside
// them.
constexpr int kGap = brenwick::kPageGap;

// RunsOf folds neighbouring pages of equal size into runs, so these three pages become a single
// run and the tests using them cover placement inside one run.
const brenwick::PageSizes kThreeLetters = brenwick::RunsOf({{612, 792}, {612, 792}, {612, 792}});

TEST(ViewLayout, PlacesPagesInRowsCentredWithGaps) {
    // OnePage in 400 pixels puts a page at (400 - 306) / 2 = 47. A client of 100 is narrower than
    // 306 + 2 * 8 = 322, so the document takes 322 and the page stops at the gap. Two pages take
    // 306 + 8 + 306 = 620, which starts the row at (700 - 620) / 2 = 40 and its second page at
    // 354. A page alone in its row is centred by itself, at 197.
    struct Case {
        PageArrangement arrangement;
        int clientWidth;
        std::vector<std::pair<int, int>> leftTop;  // per page, at scale 0.5
        int width, height;
    };
    // At 0.5 a letter page is 306 x 396 pixels.
    const Case cases[] = {
        {PageArrangement::OnePage, 400, {{47, kGap}, {47, 412}, {47, 816}}, 400, 1220},
        {PageArrangement::OnePage, 100, {{kGap, kGap}, {kGap, 412}, {kGap, 816}}, 322, 1220},
        {PageArrangement::TwoPages, 700, {{40, kGap}, {354, kGap}, {197, 412}}, 700, 816},
        {PageArrangement::TwoPagesOddRight, 700, {{197, kGap}, {40, 412}, {354, 412}}, 700, 816},
    };
    for (const Case& c : cases) {
        const brenwick::ViewLayout layout =
            brenwick::LayOutPages(kThreeLetters, c.arrangement, 0.5, c.clientWidth);
        ASSERT_EQ(layout.PageCount(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(layout.Page(i).left, c.leftTop[i].first) << "page " << i + 1;
            EXPECT_EQ(layout.Page(i).top, c.leftTop[i].second) << "page " << i + 1;
            EXPECT_EQ(layout.Page(i).width, 306);
            EXPECT_EQ(layout.Page(i).height, 396);
        }
        // The height counts a gap above the first row and one below each row: 8 + 3 * 404 = 1220
        // for three rows, 8 + 2 * 404 = 816 for two.
        EXPECT_EQ(layout.documentWidth, c.width);
        EXPECT_EQ(layout.documentHeight, c.height);
    }
}

TEST(ViewLayout, FitModesUseTheClientSizeAndStayPositive) {
    struct Case {
        ZoomMode mode;
        double zoom;
        int w, h;
        double scale;
    };
    // Actual ignores the zoom it is given, while Custom multiplies 96 / 72 by it. Width and Height
    // each ignore the other side of the client. In the 628 x 1000 case the height alone would
    // allow 984 / 792, about 1.24, so the smaller scale has to win.
    const Case cases[] = {
        {ZoomMode::Actual, 3, 800, 600, 96.0 / 72},
        {ZoomMode::Custom, 2, 800, 600, 2 * 96.0 / 72},
        {ZoomMode::Width, 1, 628, 600, 1.0},   // 628 - 2 gaps = 612
        {ZoomMode::Height, 1, 100, 808, 1.0},  // 808 - 2 gaps = 792
        {ZoomMode::Page, 1, 628, 1000, 1.0},   // the width is the tighter side
        {ZoomMode::Page, 1, 0, 0, 0.02},       // no client area yet: the smallest scale, never negative
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(
            brenwick::FitScale(kThreeLetters, PageArrangement::OnePage, c.mode, c.zoom, c.w, c.h), c.scale)
            << static_cast<int>(c.mode) << " " << c.w << "x" << c.h;
    // With no pages there is no size to divide by, so a fit mode falls back to the actual-size
    // scale.
    EXPECT_DOUBLE_EQ(brenwick::FitScale({}, PageArrangement::OnePage, ZoomMode::Width, 1, 500, 500),
                     96.0 / 72);
}

TEST(ViewLayout, HitTestsAndCurrentPageAreBounded) {
    const brenwick::ViewLayout layout =
        brenwick::LayOutPages(kThreeLetters, PageArrangement::OnePage, 0.5, 400);
    // PageAt answers with page numbers from 1 and keeps 0 for a point on no page, whereas
    // layout.Page takes indexes from 0. Here page 1 covers x 47 to 352 and y 8 to 403, and page 2
    // starts at y 412.
    EXPECT_EQ(brenwick::PageAt(layout, 50, 10), 1u);
    EXPECT_EQ(brenwick::PageAt(layout, 50, 410), 0u);  // in the gap between pages 1 and 2
    EXPECT_EQ(brenwick::PageAt(layout, 50, 420), 2u);
    EXPECT_EQ(brenwick::PageAt(layout, 5, 420), 0u);
    EXPECT_EQ(brenwick::PageAt(layout, 50, 5000), 0u);
    // Unlike PageAt, PageAtHeight has an answer for any height as long as there are pages. The
    // margin above page 1 counts as page 1, a gap belongs to the page above it (411 is still page
    // 1), and a height past the end gives the last page. An empty layout gives 0.
    EXPECT_EQ(brenwick::PageAtHeight(layout, 0), 1u);
    EXPECT_EQ(brenwick::PageAtHeight(layout, 411), 1u);
    EXPECT_EQ(brenwick::PageAtHeight(layout, 412), 2u);
    EXPECT_EQ(brenwick::PageAtHeight(layout, 99999), 3u);
    EXPECT_EQ(brenwick::PageAtHeight(brenwick::ViewLayout{}, 10), 0u);
}

TEST(ViewLayout, APagesEdgePixelsAreItsOwnAndTheNextOnesOutside) {
    const brenwick::ViewLayout layout =
        brenwick::LayOutPages(kThreeLetters, PageArrangement::OnePage, 0.5, 400);
    const brenwick::PageBox b = layout.Page(0);
    const int midX = b.left + 10, midY = b.top + 10;
    struct Row {
        int x, y;
        size_t page;
    };
    // Right() and Bottom() are one past the last pixel. With left 47 and width 306, x = 352 is
    // still on the page and x = 353 is not.
    const Row rows[] = {
        {b.left, b.top, 1u},                  // first pixel
        {b.Right() - 1, b.Bottom() - 1, 1u},  // last pixel
        {b.left - 1, midY, 0u},               // first outside, each side
        {b.Right(), midY, 0u},
        {midX, b.top - 1, 0u},
        {midX, b.Bottom(), 0u},
    };
    for (const Row& r : rows)
        EXPECT_EQ(brenwick::PageAt(layout, r.x, r.y), r.page) << r.x << "," << r.y;
}

TEST(ViewLayout, RowRunsPlacePagesOfMixedSizesInCentredRows) {
    // Three letters, two landscape pages, an A4, a letter: runs of three, two and one. At 0.5 a
    // letter is 306 x 396, a landscape page 396 x 306 and an A4 298 x 421 (297.5 rounded).
    const std::vector<brenwick::PageSize> pages = {{612, 792}, {612, 792}, {612, 792}, {792, 612},
                                                   {792, 612}, {595, 842}, {612, 792}};
    // In TwoPages the widest row is 306 + 8 + 396 = 710, so the document is 726 wide and the first
    // row of 620 starts at (726 - 620) / 2 = 53. Pages of a row share their top, and the next row
    // starts below the taller one: 816 + 421 + 8 = 1245. Rows cross the borders between runs, as
    // pages 3 and 4 do here.
    struct Case {
        PageArrangement arrangement;
        std::vector<std::pair<int, int>> leftTop;  // per page
        int width, height;
    };
    // Figures worked by hand: a row is centred in the document's width (the client's 500 or the
    // widest row with its gaps), rows stand 8 pixels apart below their tallest page.
    const Case cases[] = {
        {PageArrangement::OnePage,
         {{97, 8}, {97, 412}, {97, 816}, {52, 1220}, {52, 1534}, {101, 1848}, {97, 2277}},
         500,
         2681},
        {PageArrangement::TwoPages,
         {{53, 8}, {367, 8}, {8, 412}, {322, 412}, {12, 816}, {416, 816}, {210, 1245}},
         726,
         1649},
        {PageArrangement::TwoPagesOddRight,
         {{255, 8}, {98, 412}, {412, 412}, {8, 816}, {412, 816}, {102, 1130}, {408, 1130}},
         816,
         1559},
    };
    const std::pair<int, int> sizes[] = {{306, 396}, {306, 396}, {306, 396}, {396, 306},
                                         {396, 306}, {298, 421}, {306, 396}};
    for (const Case& c : cases) {
        const auto layout = brenwick::LayOutPages(brenwick::RunsOf(pages), c.arrangement, 0.5, 500);
        ASSERT_EQ(layout.PageCount(), pages.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            // std::tie binds references, so the box is held in a local. Comparing the four values
            // together shows the whole box when one of them is off.
            const brenwick::PageBox b = layout.Page(i);
            EXPECT_EQ(std::tie(b.left, b.top, b.width, b.height),
                      std::tie(c.leftTop[i].first, c.leftTop[i].second, sizes[i].first, sizes[i].second))
                << "page " << i + 1 << " arrangement " << static_cast<int>(c.arrangement);
            // Every page is found under its own centre and at its own top.
            EXPECT_EQ(brenwick::PageAt(layout, b.left + b.width / 2, b.top + b.height / 2), i + 1);
        }
        EXPECT_EQ(layout.documentWidth, c.width) << static_cast<int>(c.arrangement);
        EXPECT_EQ(layout.documentHeight, c.height) << static_cast<int>(c.arrangement);
    }
}

TEST(ViewLayout, FiftyThousandPagesOfOneSizeMakeOneRun) {
    // A run is written directly here as its page count and the size its pages share, without going
    // through RunsOf.
    const brenwick::PageSizes sizes{{50000, {612, 792}}};
    const auto layout = brenwick::LayOutPages(sizes, PageArrangement::OnePage, 0.5, 400);
    EXPECT_EQ(layout.runs.size(), 1u);
    EXPECT_EQ(layout.PageCount(), 50000u);
    // Positions inside a long run must follow from the index alone: 8 + 49999 * 404 = 20199604,
    // which still fits an int.
    EXPECT_EQ(layout.Page(49999).top, kGap + 49999 * (396 + kGap));
    EXPECT_EQ(layout.documentHeight, kGap + 50000 * (396 + kGap));
    // Index 31234 is page number 31235.
    EXPECT_EQ(brenwick::PageAtHeight(layout, layout.Page(31234).top + 10), 31235u);
    // ForEachPageInBand passes indexes, not page numbers. The band starts 2 pixels above index
    // 100, in the gap below index 99, and ends 1 pixel below the top of index 102, so both end
    // pages are included.
    std::vector<size_t> band;
    brenwick::ForEachPageInBand(layout, layout.Page(100).top - 2, layout.Page(102).top + 1,
                                [&](size_t i) { band.push_back(i); });
    EXPECT_EQ(band, (std::vector<size_t>{99, 100, 101, 102}));  // 99's gap reaches into the band
}

TEST(ViewLayout, ZoomLadderStepsAndStopsAtItsEnds) {
    struct Case {
        double from;
        bool up;
        double to;
    };
    // A scale between two steps goes to the nearest step in the asked direction, so 1.1 gives 1.25
    // or 1.0. One outside the ladder comes back to its end: 0.1 goes up to 0.25 and 9 goes down to
    // 4.0.
    const Case cases[] = {{1.0, true, 1.25}, {1.0, false, 0.75},  {1.1, true, 1.25}, {1.1, false, 1.0},
                          {4.0, true, 4.0},  {0.25, false, 0.25}, {0.1, true, 0.25}, {9, false, 4.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(brenwick::NextZoomStep(c.from, c.up), c.to) << c.from << (c.up ? " up" : " down");
}

}  // namespace
