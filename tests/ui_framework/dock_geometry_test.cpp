// The docking geometry without windows: central docker zones, arrow placement, the drag
// threshold and the row runs that shape a pop-up from a picture.
#include "ui/framework/model/dock_geometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tarvo::ui;
using namespace tarvo::ui::layout;

namespace {

// The point is in screen coordinates and the code is the zone it should give, kDockNone where no
// zone is hit.
struct ZoneCase {
    const char* what;
    int x, y;
    int code;
};

class CentralDockerZones : public ::testing::TestWithParam<ZoneCase> {};

// The docker as it stands on screen: 98 by 98 (88 and 10), at (100, 200). dx = dy = 32.34, so
// the zones' edges are 132, 232 and 165, 265 (truncated).
TEST_P(CentralDockerZones, GiveTheirCodes) {
    const ZoneCase& c = GetParam();
    EXPECT_EQ(CentralDockerHitTest({100, 200, 98, 98}, c.x, c.y), c.code) << c.what;
}

// The near edges are 100 + 32.34 and 200 + 32.34, the far ones 198 - 32.34 and 298 - 32.34, each
// truncated. Zones include their first pixel and leave out their end: 132 is in the middle, 165
// already in the right zone, 197 is the docker's last column and 198 lies outside. A point outside
// the middle band both ways falls in a corner square and hits nothing.
INSTANTIATE_TEST_SUITE_P(
    Points, CentralDockerZones,
    ::testing::Values(ZoneCase{"exact centre", 149, 249, kDockCentre},
                      ZoneCase{"middle's top-left corner is inside", 132, 232, kDockCentre},
                      ZoneCase{"middle's right edge is outside", 165, 249, kDockRight},
                      ZoneCase{"left zone", 100, 249, kDockLeft},
                      ZoneCase{"left zone's last column", 131, 249, kDockLeft},
                      ZoneCase{"right zone's last column", 197, 249, kDockRight},
                      ZoneCase{"up zone", 149, 200, kDockUp}, ZoneCase{"down zone", 149, 297, kDockDown},
                      ZoneCase{"top-left corner square", 110, 210, kDockNone},
                      ZoneCase{"bottom-right corner square", 190, 290, kDockNone},
                      ZoneCase{"left of the docker", 99, 249, kDockNone},
                      ZoneCase{"right edge is outside", 198, 249, kDockNone},
                      ZoneCase{"below the docker", 149, 298, kDockNone}));

// The index runs up, down, left, right; another index is expected to give an empty rectangle.
struct ArrowCase {
    int index;
    LayoutRect expected;
};

class DockArrows : public ::testing::TestWithParam<ArrowCase> {};

// Target (10, 20) to (411, 321): a width and height of 401 and 301 (odd, so halves truncate).
TEST_P(DockArrows, SitTenPixelsInFromTheirEdgeCentred) {
    const ArrowCase& c = GetParam();
    const bool vertical = c.index < 2;
    // The up and down arrows are 29 wide and 32 high, the left and right ones the other way round.
    EXPECT_EQ(DockArrowRect(c.index, {10, 20, 401, 301}, vertical ? 29 : 32, vertical ? 32 : 29), c.expected);
}

// Half of 401 truncates to 200 and half of 29 to 14, so the vertical arrows start at 10 + 200 - 14
// = 196. The down arrow's top is 321 - 32 - 10 = 279. The side arrows start at 20 + 150 - 14 = 156
// from the top, the right one at 411 - 32 - 10 = 369 from the left.
INSTANTIATE_TEST_SUITE_P(Placement, DockArrows,
                         ::testing::Values(ArrowCase{0, {10 + 200 - 14, 30, 29, 32}},
                                           ArrowCase{1, {10 + 200 - 14, 321 - 32 - 10, 29, 32}},
                                           ArrowCase{2, {20, 20 + 150 - 14, 32, 29}},
                                           ArrowCase{3, {411 - 32 - 10, 20 + 150 - 14, 32, 29}},
                                           ArrowCase{7, {}}));

TEST(DockArrowHits, FirstArrowInOrderOrNone) {
    // The first two overlap from 5 to 9, so the point (6, 6) lies in both and the lower index must
    // win. The last covers 60 to 64, which puts 65 outside.
    const std::vector<LayoutRect> arrows{{0, 0, 10, 10}, {5, 5, 10, 10}, {50, 50, 5, 5}, {60, 60, 5, 5}};
    EXPECT_EQ(DockArrowAt(arrows, 6, 6), 0);  // overlap: up wins
    EXPECT_EQ(DockArrowAt(arrows, 12, 12), 1);
    EXPECT_EQ(DockArrowAt(arrows, 64, 64), 3);
    EXPECT_EQ(DockArrowAt(arrows, 65, 65), -1);
}

struct ThresholdCase {
    int dx, dy;
    bool starts;
};

class DragThreshold : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(DragThreshold, StartsOnlyBeyondTheThreshold) {
    const ThresholdCase& c = GetParam();
    // The limits are 4 across and 6 down, and a drag has to go beyond one of them.
    EXPECT_EQ(DragThresholdExceeded(100, 100, 100 + c.dx, 100 + c.dy, 4, 6), c.starts)
        << c.dx << ", " << c.dy;
}

// The two axes are tested apart: 4 across with 6 down is about 7.2 pixels away, yet starts
// nothing, since neither limit is passed. The direction does not matter.
INSTANTIATE_TEST_SUITE_P(Moves, DragThreshold,
                         ::testing::Values(ThresholdCase{4, 0, false}, ThresholdCase{5, 0, true},
                                           ThresholdCase{-4, 0, false}, ThresholdCase{-5, 0, true},
                                           ThresholdCase{0, 6, false}, ThresholdCase{0, 7, true},
                                           ThresholdCase{0, -7, true}, ThresholdCase{4, 6, false},
                                           ThresholdCase{0, 0, false}));

// The colour is compared with the key colour 255, 0, 255; matches says whether it counts as the
// key at this tolerance.
struct ToleranceCase {
    int tolerance;
    std::uint8_t r, g, b;
    bool matches;
};

class Comparators : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(Comparators, CompareTheSquaredDistanceWithTheTolerance) {
    const ToleranceCase& c = GetParam();
    std::vector<std::uint8_t> pixel{c.r, c.g, c.b};
    // The fields are width, height, bytes per pixel, bytes per row and the data, which the struct
    // only points to, so the vector must outlive it.
    const PixelRows rows{1, 1, 3, 3, pixel.data()};
    // A matching pixel is key colour: no run.
    EXPECT_EQ(CreateRegionFromBitmap(c.tolerance, 255, 0, 255, rows, true).empty(), c.matches);
}

// A tolerance of 0 takes the exact colour alone. The distance may equal the tolerance: 10 against
// 10 still matches. The negative tolerance gives the same answer as 10 for the same pixel.
INSTANTIATE_TEST_SUITE_P(Colours, Comparators,
                         ::testing::Values(ToleranceCase{0, 255, 0, 255, true},
                                           ToleranceCase{0, 254, 0, 255, false},
                                           ToleranceCase{10, 252, 1, 255, true},   // 9 + 1 = 10
                                           ToleranceCase{10, 252, 2, 255, false},  // 9 + 4 = 13
                                           ToleranceCase{-10, 252, 1, 255, true}));

// A picture from rows of text: 'k' is the key colour, anything else a colour of its own.
std::vector<std::uint8_t> Picture(const std::vector<const char*>& rows, int bytesPerPixel) {
    // The rows are packed without padding, so the caller's bytes per row must be the width times
    // bytesPerPixel. The fourth byte is a filler.
    std::vector<std::uint8_t> data;
    for (const char* row : rows) {
        for (const char* p = row; *p; ++p) {
            const bool key = *p == 'k';
            data.push_back(key ? 255 : 10);
            data.push_back(key ? 0 : 20);
            data.push_back(key ? 255 : 30);
            if (bytesPerPixel == 4)
                data.push_back(0);
        }
    }
    return data;
}

TEST(RegionRuns, AKeyColouredBorderGivesOneRectanglePerRow) {
    const std::vector<const char*> rows{"kkkkk", "k...k", "k...k", "kkkkk"};
    for (int bpp : {3, 4}) {
        const auto data = Picture(rows, bpp);
        const PixelRows pixels{5, 4, bpp, 5 * bpp, data.data()};
        const auto runs = CreateRegionFromBitmap(0, 255, 0, 255, pixels, true);
        // The first and last rows are all key colour and give nothing. The two middle rows give
        // equal runs that stay separate rectangles, not one of height 2.
        EXPECT_EQ(runs, (std::vector<LayoutRect>{{1, 1, 3, 1}, {1, 2, 3, 1}})) << bpp;
    }
}

TEST(RegionRuns, RunsStopAtKeyPixelsAndOtherDepthsCoverEverything) {
    const auto data = Picture({"..k.k..", "k.....k"}, 3);
    const PixelRows pixels{7, 2, 3, 21, data.data()};
    // Runs come row by row and from left to right. In the first row the key pixels at 2 and 4 cut
    // it into 0 to 1, 3, and 5 to 6; in the second just the ends are key, which leaves 1 to 5.
    EXPECT_EQ(CreateRegionFromBitmap(0, 255, 0, 255, pixels, true),
              (std::vector<LayoutRect>{{0, 0, 2, 1}, {3, 0, 1, 1}, {5, 0, 2, 1}, {1, 1, 5, 1}}));
    // A 16-bit picture is tested as no colour at all: every pixel is kept.
    const PixelRows twoBytes{3, 2, 2, 8, data.data()};
    // Three pixels of 2 bytes use 6 of the 8 bytes in a row, so the rows have padding, and both
    // rows lie within the 42 bytes of the picture above.
    EXPECT_EQ(CreateRegionFromBitmap(0, 255, 0, 255, twoBytes, true),
              (std::vector<LayoutRect>{{0, 0, 3, 1}, {0, 1, 3, 1}}));
}

TEST(RegionRuns, ManyRunsCoverExactlyTheNonKeyPixels) {
    // A checkerboard of 100 by 60: 3000 single-pixel runs.
    std::vector<std::uint8_t> data;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            // The neighbours of a pixel left and right have the other colour, so no run can be
            // longer than one pixel and half of the 6000 pixels remain.
            const bool key = (x + y) % 2 == 0;
            data.insert(data.end(), {std::uint8_t(key ? 255 : 0), 0, std::uint8_t(key ? 255 : 0)});
        }
    const PixelRows pixels{100, 60, 3, 300, data.data()};
    const auto runs = CreateRegionFromBitmap(0, 255, 0, 255, pixels, true);
    ASSERT_EQ(runs.size(), 3000u);
    for (const LayoutRect& r : runs) {
        EXPECT_EQ(r.width, 1);
        // Key pixels have an even sum of x and y, so an odd sum shows that the run lies on a pixel
        // to be kept.
        EXPECT_EQ((r.x + r.y) % 2, 1);
    }
}

}  // namespace

namespace {

TEST(PreviewShapes, TranslucentIsWholeOpaqueIsAFrame) {
    EXPECT_EQ(PreviewShape(true, 100, 50), (std::vector<LayoutRect>{{0, 0, 100, 50}}));
    // The frame is 4 thick. The bottom strip starts at 50 - 4 = 46; the side strips lie between
    // top and bottom, 50 - 8 = 42 high, so no part is covered twice.
    EXPECT_EQ(PreviewShape(false, 100, 50),
              (std::vector<LayoutRect>{{0, 0, 100, 4}, {0, 46, 100, 4}, {0, 4, 4, 42}, {96, 4, 4, 42}}));
    // A width of 8 is just the two sides of 4, which leaves no hole, so the whole rectangle comes
    // back.
    EXPECT_EQ(PreviewShape(false, 8, 50), (std::vector<LayoutRect>{{0, 0, 8, 50}}));
    EXPECT_TRUE(PreviewShape(false, 0, 50).empty());
    EXPECT_TRUE(PreviewShape(true, 10, -1).empty());
}

}  // namespace
