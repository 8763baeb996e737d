// Page layout of the engine's views: rows, centring, fit scales, hit tests and the zoom ladder.
#include "view_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using brenwick::PageArrangement;
using brenwick::ZoomMode;
constexpr int kGap = brenwick::kPageGap;

const std::vector<brenwick::PageSize> kThreeLetters{{612, 792}, {612, 792}, {612, 792}};

TEST(ViewLayout, PlacesPagesInRowsCentredWithGaps) {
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
        ASSERT_EQ(layout.pages.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(layout.pages[i].left, c.leftTop[i].first) << "page " << i + 1;
            EXPECT_EQ(layout.pages[i].top, c.leftTop[i].second) << "page " << i + 1;
            EXPECT_EQ(layout.pages[i].width, 306);
            EXPECT_EQ(layout.pages[i].height, 396);
        }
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
    EXPECT_DOUBLE_EQ(brenwick::FitScale({}, PageArrangement::OnePage, ZoomMode::Width, 1, 500, 500),
                     96.0 / 72);
}

TEST(ViewLayout, HitTestsAndCurrentPageAreBounded) {
    const brenwick::ViewLayout layout =
        brenwick::LayOutPages(kThreeLetters, PageArrangement::OnePage, 0.5, 400);
    EXPECT_EQ(brenwick::PageAt(layout, 50, 10), 1u);
    EXPECT_EQ(brenwick::PageAt(layout, 50, 410), 0u);  // in the gap between pages 1 and 2
    EXPECT_EQ(brenwick::PageAt(layout, 50, 420), 2u);
    EXPECT_EQ(brenwick::PageAt(layout, 5, 420), 0u);
    EXPECT_EQ(brenwick::PageAt(layout, 50, 5000), 0u);
    EXPECT_EQ(brenwick::PageAtHeight(layout, 0), 1u);
    EXPECT_EQ(brenwick::PageAtHeight(layout, 411), 1u);
    EXPECT_EQ(brenwick::PageAtHeight(layout, 412), 2u);
    EXPECT_EQ(brenwick::PageAtHeight(layout, 99999), 3u);
    EXPECT_EQ(brenwick::PageAtHeight(brenwick::ViewLayout{}, 10), 0u);
}

TEST(ViewLayout, APagesEdgePixelsAreItsOwnAndTheNextOnesOutside) {
    const brenwick::ViewLayout layout =
        brenwick::LayOutPages(kThreeLetters, PageArrangement::OnePage, 0.5, 400);
    const brenwick::PageBox& b = layout.pages[0];
    const int midX = b.left + 10, midY = b.top + 10;
    struct Row {
        int x, y;
        size_t page;
    };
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

TEST(ViewLayout, ZoomLadderStepsAndStopsAtItsEnds) {
    struct Case {
        double from;
        bool up;
        double to;
    };
    const Case cases[] = {{1.0, true, 1.25}, {1.0, false, 0.75},  {1.1, true, 1.25}, {1.1, false, 1.0},
                          {4.0, true, 4.0},  {0.25, false, 0.25}, {0.1, true, 0.25}, {9, false, 4.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(brenwick::NextZoomStep(c.from, c.up), c.to) << c.from << (c.up ? " up" : " down");
}

}  // namespace
