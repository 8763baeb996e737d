// Dock-bar rows without windows: row layout, thickness, the row a drop joins, row bookkeeping and
// the bars' places in the frame.
#include "ui/framework/model/dock_bar_layout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tarvo::ui;
using namespace tarvo::ui::layout;

namespace {

// The items are given as wanted position, length, thickness and visibility. The places come back
// in the order of the items, not from left to right, with -1 for a hidden one.
struct RowCase {
    const char* what;
    std::vector<DockRowItem> items;
    int length;
    std::vector<int> places;
};

class DockRowLayout : public ::testing::TestWithParam<RowCase> {};

TEST_P(DockRowLayout, PlacesItems) {
    const RowCase& c = GetParam();
    EXPECT_EQ(LayoutDockBarRow(c.items, 0, c.length), c.places) << c.what;
}

// The end case gives 300 - 50 - 1 = 249. Where the earlier one wins, 90 to 130 would run into the
// bar at 100, so the later one moves back to 100 - 40 = 60. In the case with three, the second
// takes 0 to 40, the third wanted 5 and follows at 40 to 60, and the first, which wanted 10, is
// pushed to 60.
INSTANTIATE_TEST_SUITE_P(
    Rows, DockRowLayout,
    ::testing::Values(
        RowCase{"alone where wanted", {{40, 50, 24, true}}, 300, {40}},
        RowCase{"kept one pixel clear of the end", {{280, 50, 24, true}}, 300, {249}},
        RowCase{
            "the later of two at one place is pushed", {{0, 30, 24, true}, {0, 40, 24, true}}, 300, {0, 30}},
        RowCase{"the earlier one wins even when further right",
                {{100, 30, 24, true}, {90, 40, 24, true}},
                300,
                {100, 60}},
        RowCase{"later ones wanted before an earlier one go before it and push it on",
                {{10, 30, 24, true}, {0, 40, 24, true}, {5, 20, 24, true}},
                300,
                {60, 0, 40}},
        RowCase{"a hidden one takes no room", {{0, 30, 24, false}, {0, 40, 24, true}}, 300, {-1, 0}},
        RowCase{
            "too long a row runs past the end", {{0, 200, 24, true}, {0, 200, 24, true}}, 300, {0, 200}}));

TEST(DockBarThickness, IsTheThickestToolbarPerRowAndFiveWhenEmpty) {
    const DockBarPlacement empty = PlaceDockBarRows({});
    EXPECT_EQ(empty.thickness, 5);
    const DockBarPlacement one = PlaceDockBarRows({{{0, 50, 24, true}, {60, 50, 26, true}}});
    EXPECT_EQ(one.thickness, 26);
    EXPECT_EQ(one.rowThickness, std::vector<int>({26}));
    // The middle row holds just a hidden toolbar, so its thickness is 0 and the third row starts
    // at the same offset, 24. The hidden 22 in the third row does not count against the visible
    // 20. The total is 24 + 0 + 20 = 44.
    const DockBarPlacement two = PlaceDockBarRows(
        {{{0, 50, 24, true}}, {{0, 50, 30, false}}, {{0, 50, 20, true}, {0, 20, 22, false}}});
    EXPECT_EQ(two.rowOffsets, std::vector<int>({0, 24, 24}));
    EXPECT_EQ(two.rowThickness, std::vector<int>({24, 0, 20}));
    EXPECT_EQ(two.thickness, 44);
}

struct PlaceCase {
    int orientation;
    LayoutRect rect;
};

class DockBarPlace : public ::testing::TestWithParam<PlaceCase> {};

// Frame client 400 by 300, the top bar 26 high; side bars span what the top and bottom left.
TEST_P(DockBarPlace, SpansItsEdge) {
    const PlaceCase& c = GetParam();
    // The thickness passed is 3, yet 5 is expected on each edge, the same least thickness an empty
    // bar has. The height passed is 300 - 26 - 5 = 269.
    EXPECT_EQ(PlaceDockBar(c.orientation, 3, 400, 300 - 26 - 5, 26), c.rect);
}

// The bottom bar lies at 269 - 5 = 264 and the right one at 400 - 5 = 395. The side bars start
// below the top bar, at 26, and take the full 269.
INSTANTIATE_TEST_SUITE_P(Edges, DockBarPlace,
                         ::testing::Values(PlaceCase{kDockBarTop, {0, 0, 400, 5}},
                                           PlaceCase{kDockBarBottom, {0, 264, 400, 5}},
                                           PlaceCase{kDockBarLeft, {0, 26, 5, 269}},
                                           PlaceCase{kDockBarRight, {395, 26, 5, 269}}));

TEST(ClientRectBetweenBars, StartsAtFiveFiveWithEmptyBarsAndNeverGoesNegative) {
    EXPECT_EQ(ClientRectBetweenBars({5, 5, 5, 5}, 400, 300), (LayoutRect{5, 5, 390, 290}));
    // The first number is the top bar and the last the right one: the width is 400 - 5 - 30 = 365
    // and the height 300 - 26 - 5 = 269.
    EXPECT_EQ(ClientRectBetweenBars({26, 5, 5, 30}, 400, 300), (LayoutRect{5, 26, 365, 269}));
    // 6 - 5 - 5 would be -4, so both sizes are held at 0.
    EXPECT_EQ(ClientRectBetweenBars({5, 5, 5, 5}, 6, 6), (LayoutRect{5, 5, 0, 0}));
}

// The rows know a toolbar by its address alone, so three integers with equal values still stand
// for three different toolbars.
const int kA = 0, kB = 0, kC = 0;
const void* const A = &kA;
const void* const B = &kB;
const void* const C = &kC;

// Each index equals the number of rows at that moment, so each Insert appends a row: A ends alone
// in row 0 and B alone in row 1.
DockBarRows TwoRows() {
    DockBarRows rows;
    rows.Insert(A, 0, 0);
    rows.Insert(B, 1, 0);
    return rows;
}

// c is the pointer's distance across the rows. movingRow is the row a lone toolbar comes from, or
// -1. RowAt may insert the row it returns, which is why the row count is checked along with the
// result.
struct RowAtCase {
    const char* what;
    int c;
    int movingRow;
    int result;
    size_t rowsAfter;
};

class DockBarRowAt : public ::testing::TestWithParam<RowAtCase> {};

// Two rows 24 thick: an eighth is 3, three quarters 18.
TEST_P(DockBarRowAt, JoinsOrMakesARow) {
    const RowAtCase& c = GetParam();
    DockBarRows rows = TwoRows();
    EXPECT_EQ(rows.RowAt({24, 24}, c.c, c.movingRow), c.result) << c.what;
    EXPECT_EQ(rows.Rows().size(), c.rowsAfter) << c.what;
}

// The second row starts at 24, so 27 is 3 into it and makes a new row before it, while 40 is 16
// into it and joins. At 19 a new row after row 0 would be made, but a toolbar alone in row 0 would
// end up where it was, so no row is added. From row 0 to 100 it passes the other row, and a new
// row is made.
INSTANTIATE_TEST_SUITE_P(Thresholds, DockBarRowAt,
                         ::testing::Values(RowAtCase{"at 0 a new first row", 0, -1, 0, 3},
                                           RowAtCase{"first eighth inserts before", 3, -1, 0, 3},
                                           RowAtCase{"past the eighth joins", 4, -1, 0, 2},
                                           RowAtCase{"up to three quarters joins", 18, -1, 0, 2},
                                           RowAtCase{"last quarter inserts after", 19, -1, 1, 3},
                                           RowAtCase{"first eighth of the second row", 27, -1, 1, 3},
                                           RowAtCase{"joins the second row", 40, -1, 1, 2},
                                           RowAtCase{"beyond the last row appends", 100, -1, 2, 3},
                                           RowAtCase{"a lone toolbar just after its row stays", 19, 0, 0, 2},
                                           RowAtCase{"a lone toolbar just before its row stays", 26, 1, 1, 2},
                                           RowAtCase{"a lone toolbar two rows on moves", 100, 0, 2, 3}));

TEST(DockBarRowAt, OnAnEmptyBarMakesTheFirstRow) {
    DockBarRows rows;
    EXPECT_EQ(rows.RowAt({}, 50, -1), 0);
    EXPECT_EQ(rows.Rows().size(), 1u);
}

TEST(DockBarRows, InsertPutsAtTheFrontAndRemoveDropsAnEmptiedRow) {
    DockBarRows rows = TwoRows();
    rows.Insert(C, 0, 7);
    ASSERT_EQ(rows.Rows()[0].size(), 2u);
    EXPECT_EQ(rows.Rows()[0][0].item, C);
    EXPECT_EQ(rows.Rows()[0][0].position, 7);
    // Row 0 still holds C after A has gone, so it stays. Removing C empties it, the row is
    // dropped, and B moves from row 1 to row 0.
    EXPECT_TRUE(rows.Remove(A));
    EXPECT_TRUE(rows.Remove(C));
    EXPECT_EQ(rows.Rows().size(), 1u);
    EXPECT_EQ(rows.RowOf(B), 0);
    EXPECT_FALSE(rows.Remove(A));
}

// A toolbar listed in two rows of a stored bar: its first row empties when it moves to the second,
// and the second row's index, taken before, must follow.
TEST(DockBarRows, InsertFollowsARowThatWentAway) {
    DockBarRows rows;
    rows.AppendRow();
    rows.Insert(A, 0, 0);
    rows.AppendRow();
    rows.Insert(A, 1, 5);
    rows.DropEmptyRows();
    ASSERT_EQ(rows.Rows().size(), 1u);
    EXPECT_EQ(rows.Rows()[0][0].position, 5);
    // Inserted twice into the same row: the row stays and holds it once.
    rows.Insert(A, 0, 9);
    ASSERT_EQ(rows.Rows().size(), 1u);
    ASSERT_EQ(rows.Rows()[0].size(), 1u);
    // A third row index past the end appends instead of writing beyond the rows.
    rows.Insert(B, 0, 0);
    // Row 0 now holds B and A, so index 1 is one past the end and C gets a row of its own. The
    // next call does the same for A with index 2; B keeps row 0 alive, so no index shifts.
    rows.Insert(C, 1, 0);
    rows.Insert(A, 2, 0);
    ASSERT_EQ(rows.Rows().size(), 3u);
    EXPECT_EQ(rows.RowOf(A), 2);
}

TEST(DockBarRows, MovingALoneToolbarIntoAnotherRowRemovesItsRow) {
    DockBarRows rows = TwoRows();
    // 40 lies in the middle of the second row, so A joins B there. Row 0 is left empty and goes,
    // which makes the shared row number 0.
    rows.Move(A, {24, 24}, 40, 10);
    ASSERT_EQ(rows.Rows().size(), 1u);
    ASSERT_EQ(rows.Rows()[0].size(), 2u);
    EXPECT_EQ(rows.Rows()[0][0].item, A);
    EXPECT_EQ(rows.Rows()[0][0].position, 10);
}

TEST(DockBarRows, MovingALoneToolbarJustPastItsRowKeepsIt) {
    DockBarRows rows = TwoRows();
    // 20 is past three quarters of row 0 (18), which would mean a new row after it. A is alone in
    // row 0, so it keeps the row and just its position changes to 3.
    rows.Move(A, {24, 24}, 20, 3);
    ASSERT_EQ(rows.Rows().size(), 2u);
    EXPECT_EQ(rows.RowOf(A), 0);
    EXPECT_EQ(rows.Rows()[0][0].position, 3);
}

TEST(DockBarRows, MovingOutOfASharedRowMakesANewRow) {
    DockBarRows rows = TwoRows();
    rows.Insert(C, 0, 0);
    // Row 0 is shared with C, so it outlives A's leaving, and a drop beyond both rows appends a
    // third.
    rows.Move(A, {24, 24}, 100, 0);
    ASSERT_EQ(rows.Rows().size(), 3u);
    EXPECT_EQ(rows.RowOf(A), 2);
    EXPECT_EQ(rows.RowOf(C), 0);
}

}  // namespace
