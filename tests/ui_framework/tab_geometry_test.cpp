// Tab strip and palette group geometry without windows: shrinking tab widths, the selection after
// a tab leaves, title shortening, the group's parts, the title bar's buttons and the caption drag.
#include "ui/framework/model/tab_geometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tarvo::ui::layout;

namespace {

// One row of tabs: the measured widths, the room for them, and the widths that must come out in
// the same order.
struct FitCase {
    const char* what;
    std::vector<int> widths;
    int available;
    std::vector<int> expected;
};

// Pixels come off the widest tab, or off equally wide ones together, until the sum is below the
// room, not merely equal to it. So 100, 60, 60 in 200 (sum 220) stops at 79, 60, 60 (sum 199), and
// 90, 90 in 150 passes 75, 75 (sum 150) and stops at 74, 74.
TEST(TabGeometry, FitTabWidthsShrinksTheWidestFirst) {
    const FitCase cases[] = {
        {"widest alone loses a pixel per pass", {100, 60, 60}, 200, {79, 60, 60}},
        {"equal tabs shrink together", {90, 90}, 150, {74, 74}},
        {"tabs that fit stay", {40, 50}, 100, {40, 50}},
        {"a total equal to the width shrinks", {50, 50}, 100, {49, 49}},
        {"empty stays empty", {}, 100, {}},
        // A strip narrower than its tabs keeps one-pixel tabs, never empty or negative ones.
        {"no width below one pixel", {30, 20}, 0, {1, 1}},
        {"no width below one pixel, negative width", {5}, -10, {1}},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(FitTabWidths(c.widths, c.available), c.expected) << c.what;
}

// The widths shrink as in the first case of the FitTabWidths test, 100, 60, 60 to 79, 60, 60, and
// the left edges are their running sums 0, 79 and 139. Of the heights 16, 18 and 13 the largest
// goes to the whole row.
TEST(TabGeometry, TabsLineUpFiveBelowTheTopAsHighAsTheHighest) {
    const std::vector<LayoutSize> measured = {{100, 16}, {60, 18}, {60, 13}};
    const std::vector<LayoutRect> rects = LayoutTabRects(measured, 200);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], (LayoutRect{0, 5, 79, 18}));
    EXPECT_EQ(rects[1], (LayoutRect{79, 5, 60, 18}));
    EXPECT_EQ(rects[2], (LayoutRect{139, 5, 60, 18}));
    // The strip adds 9 pixels to the highest tab, 18 + 9 = 27, so a strip without tabs is still 9
    // high.
    EXPECT_EQ(TabStripHeight(measured), 27);
    EXPECT_EQ(TabStripHeight({}), 9);
    // A tab is as wide as its two parts plus 9, here 16 + 40 + 9 = 65, and as high as the higher
    // part. A part of size zero leaves 40 + 9 = 49.
    EXPECT_EQ(MeasureTab({16, 16}, {40, 13}), (LayoutSize{65, 16}));
    EXPECT_EQ(MeasureTab({0, 0}, {40, 13}), (LayoutSize{49, 13}));
}

// The count and the selection are those before the removal; the result is an index into the tabs
// that remain, with -1 for no selection.
TEST(TabGeometry, SelectionAfterRemove) {
    struct Case {
        const char* what;
        int count, selection, removed, expected;
    };
    // When the selected middle tab goes, index 1 stays, because the next tab slides into it. When
    // the selected last tab goes there is no next one, and the selection returns to the first tab,
    // not to the neighbour.
    const Case cases[] = {
        {"the only tab", 1, 0, 0, -1},
        {"the selected last tab of several", 3, 2, 2, 0},
        // Keeping the index would move the selection to the next palette, or past the end.
        {"a tab before the selected one keeps the same palette", 3, 2, 0, 1},
        {"a tab before the selected middle one", 3, 1, 0, 0},
        {"the selected tab in the middle: the next one", 3, 1, 1, 1},
        {"a tab after the selected one", 3, 0, 2, 0},
        {"nothing selected", 2, -1, 0, -1},
        {"an index out of range changes nothing", 2, 1, 5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectionAfterRemove(c.count, c.selection, c.removed), c.expected) << c.what;
}

// A hit index of -1 means no tab was hit and gives the tab count, which is the position after the
// last tab. In an empty strip that is 0.
TEST(TabGeometry, PreviewTabsGoAtTheHitTabOrAtTheEnd) {
    EXPECT_EQ(PreviewInsertIndex(1, 3), 1);
    EXPECT_EQ(PreviewInsertIndex(-1, 3), 3);
    EXPECT_EQ(PreviewInsertIndex(3, 3), 3);
    EXPECT_EQ(PreviewInsertIndex(0, 0), 0);
}

TEST(TabGeometry, ShortenTitleCutsAtTheEndWithAnEllipsis) {
    // Every character is 5 pixels wide.
    const auto measure = [](const wxString& s) { return static_cast<int>(s.length()) * 5; };
    struct Case {
        const char* title;
        int width;
        const char* expected;
    };
    // The full title takes 9 x 5 = 45 pixels and survives at exactly 45. At 44 it is cut to 8
    // characters, dots included, which take 40. The dots alone take 15 but still come back for a
    // width of 10, so the result can be wider than asked.
    const Case cases[] = {
        {"Bookmarks", 45, "Bookmarks"},
        {"Bookmarks", 100, "Bookmarks"},
        {"Bookmarks", 44, "Bookm..."},
        {"Bookmarks", 40, "Bookm..."},
        {"Bookmarks", 20, "B..."},
        {"Bookmarks", 10, "..."},
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenTitle(c.title, c.width, measure), c.expected) << c.title << " in " << c.width;
}

TEST(TabGeometry, DockedGroupParts) {
    struct Case {
        const char* what;
        bool title, strip;
        DockedHolderLayout expected;
    };
    // The expected rectangles are positional: title bar, strip, content, palette. In a 200 x 300
    // group the title bar takes 20 and the strip 25, so the content is 300 - 20 = 280 high, or 255
    // with a strip, which then starts at 275. The palette is the content less a one-pixel border
    // on each side. A part that is absent is an empty rectangle.
    const Case cases[] = {
        {"one palette under the title bar",
         true,
         false,
         {{0, 0, 200, 20}, {}, {0, 20, 200, 280}, {1, 21, 198, 278}}},
        {"two palettes: the strip takes the bottom",
         true,
         true,
         {{0, 0, 200, 20}, {0, 275, 200, 25}, {0, 20, 200, 255}, {1, 21, 198, 253}}},
        {"alone in a tool window: no title bar", false, false, {{}, {}, {0, 0, 200, 300}, {1, 1, 198, 298}}},
    };
    for (const Case& c : cases) {
        const DockedHolderLayout got = LayoutDockedHolder(200, 300, c.title, c.strip, 25);
        EXPECT_EQ(got.titleBar, c.expected.titleBar) << c.what;
        EXPECT_EQ(got.strip, c.expected.strip) << c.what;
        EXPECT_EQ(got.content, c.expected.content) << c.what;
        EXPECT_EQ(got.palette, c.expected.palette) << c.what;
    }
    // A group too small for its border gives the palette nothing rather than a negative size.
    EXPECT_EQ(LayoutDockedHolder(1, 1, false, false, 0).palette, (LayoutRect{1, 1, 0, 0}));
}

TEST(TabGeometry, TabPreviewOutlineHasATongue) {
    // The body ends at 200 - 25 = 175, and the tongue fills the last 25 rows between x = 7 and x =
    // 51. The points run round from the top left corner, and the first is not repeated at the end.
    const std::vector<LayoutPoint> expected = {{0, 0},    {300, 0}, {300, 175}, {51, 175},
                                               {51, 200}, {7, 200}, {7, 175},   {0, 175}};
    EXPECT_EQ(TabPreviewOutline(300, 200, 25), expected);
}

TEST(TabGeometry, CentreOn) {
    // Half the spare room goes before the object: 100 + (300 - 98) / 2 = 201 and 50 + (200 - 98) /
    // 2 = 101. An odd remainder is rounded down, so 5 less 2 gives 1.
    EXPECT_EQ(CentreOn({100, 50, 300, 200}, 98, 98), (LayoutPoint{201, 101}));
    EXPECT_EQ(CentreOn({0, 0, 5, 5}, 2, 2), (LayoutPoint{1, 1}));
}

TEST(TabGeometry, TitleBarButtonsWithTheStandardGlyphs) {
    // Down arrow 8 wide, cross 9 wide: buttons 12 and 13 wide, 14 high.
    const TitleBarLayout layout = LayoutTitleBar(200, 20, 12, 14, 13, 14);
    // The button area is 4 + 12 + 4 + 13 + 4 = 37 wide and ends at the right edge, so it starts at
    // 163; (20 - 14) / 2 = 3 centres it vertically. The two button points are relative to this
    // area, not to the title bar. The caption runs from 4 up to 163, hence 159.
    EXPECT_EQ(layout.buttons, (LayoutRect{163, 3, 37, 14}));
    EXPECT_EQ(layout.options, (LayoutPoint{4, 0}));
    EXPECT_EQ(layout.close, (LayoutPoint{20, 0}));
    EXPECT_EQ(layout.caption, (LayoutRect{4, 0, 159, 20}));
    // Narrower than the buttons: the caption is empty, not negative.
    EXPECT_EQ(LayoutTitleBar(30, 20, 12, 14, 13, 14).caption.width, 0);
}

TEST(TabGeometry, CaptionUnderCursor) {
    // The caption strip of a window at (100, 100), 200 wide, 20 high.
    const LayoutRect caption{100, 100, 200, 20};
    struct Case {
        const char* what;
        LayoutPoint cursor, expected;
    };
    // The two axes are handled separately. The caption spans x from 100 to 300, so a cursor at 350
    // overshoots by 50 and moves it to 150, while a cursor at 40 becomes the left edge itself.
    // Vertically half the height is taken off: 400 - 10 = 390.
    const Case cases[] = {
        {"already on the caption: no move", {150, 110}, {100, 100}},
        {"on the caption's top-left pixel", {100, 100}, {100, 100}},
        {"right of it: shifted by the overshoot", {350, 110}, {150, 100}},
        {"left of it: starts at the cursor", {40, 110}, {40, 100}},
        {"below it: centred vertically", {150, 400}, {100, 390}},
        {"above it: centred vertically", {150, 20}, {100, 10}},
        {"far away on both axes", {900, 700}, {700, 690}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionUnderCursor(caption, c.cursor), c.expected) << c.what;
}

TEST(TabGeometry, ResizeEdgesOfAToolWindow) {
    struct EdgeCase {
        int x, y, edges;
    };
    // With a border of 3, x = 2 is still on the left edge and x = 3 is not. The last pixels inside
    // are 199 and 149, so 200 and -1 lie outside and give 0. A corner sets the bits of both its
    // edges.
    const EdgeCase edges[] = {{0, 50, kEdgeLeft},
                              {2, 50, kEdgeLeft},
                              {3, 50, 0},
                              {199, 50, kEdgeRight},
                              {100, 0, kEdgeTop},
                              {100, 149, kEdgeBottom},
                              {0, 0, kEdgeLeft | kEdgeTop},
                              {199, 149, kEdgeRight | kEdgeBottom},
                              {200, 50, 0},
                              {-1, 50, 0}};
    for (const EdgeCase& c : edges)
        EXPECT_EQ(ResizeEdgesAt(200, 150, c.x, c.y, 3), c.edges) << c.x << "," << c.y;

    struct ResizeCase {
        const char* what;
        int edges, dx, dy;
        LayoutRect expected;
    };
    // The side opposite a dragged edge must stay put. Dragging the left edge by -20 gives x = 80
    // and width 220, with the right side still at 300. At the minimum of 50 the position stops
    // too: 300 - 50 = 250 and 250 - 50 = 200, otherwise the window would be pushed along. Movement
    // across an edge that is not held is ignored, such as the 99 in the first case.
    const LayoutRect start{100, 100, 200, 150};
    const ResizeCase cases[] = {
        {"right edge grows", kEdgeRight, 30, 99, {100, 100, 230, 150}},
        {"left edge moves the left side only", kEdgeLeft, -20, 0, {80, 100, 220, 150}},
        {"bottom-right corner", kEdgeRight | kEdgeBottom, 10, 20, {100, 100, 210, 170}},
        {"top edge", kEdgeTop, 0, 30, {100, 130, 200, 120}},
        {"no side below the minimum", kEdgeLeft | kEdgeTop, 500, 500, {250, 200, 50, 50}},
        {"nothing pressed", 0, 40, 40, {100, 100, 200, 150}},
    };
    for (const ResizeCase& c : cases)
        EXPECT_EQ(ResizeByEdges(start, c.edges, c.dx, c.dy, 50, 50), c.expected) << c.what;
}

}  // namespace
