// Shares of document tab groups, sash drags, neighbours, and document tab shapes.
#include "ui/framework/model/tab_groups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tarvo::ui::layout;

// A share that is zero, negative or not a number is first replaced by one over the number of
// groups, then every share is divided by the sum. For 0.5, 0, 0.25 the middle one becomes 1/3 and
// the sum 1.0833, which gives about 0.462, 0.308 and 0.231.
TEST(TabGroupsTest, NormalizeFractions) {
    struct Case {
        std::vector<double> in;
        std::vector<double> out;
    };
    // NaN compares false with everything, so a plain test for zero or less would let it through
    // and it would spoil the sum.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{0.5, 0, 0.25},
         {0.5 / (0.5 + 1.0 / 3 + 0.25), (1.0 / 3) / (0.5 + 1.0 / 3 + 0.25), 0.25 / (0.5 + 1.0 / 3 + 0.25)}},
        {{0.7, 0.3}, {0.7, 0.3}},
        {{0, 0}, {0.5, 0.5}},
        {{1.0}, {1.0}},
        {{2.0, 2.0}, {0.5, 0.5}},
        {{-1, nan, 1.0 / 3}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = NormalizeGroupFractions(c.in);
        // The sizes must match before the loop below indexes both vectors, so a mismatch ends the
        // test here.
        ASSERT_EQ(got.size(), c.out.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.out[i], 1e-9) << i;
    }
    const std::vector<double> spec = NormalizeGroupFractions({0.5, 0, 0.25});
    EXPECT_NEAR(spec[0], 0.462, 0.001);
    EXPECT_NEAR(spec[1], 0.308, 0.001);
    EXPECT_NEAR(spec[2], 0.231, 0.001);
}

// Each group starts where the rounded extents before it end, and no remainder is handed out. Half
// of 801 is 400.5 and rounds to 401 twice, so the two groups together are 802, one pixel more than
// the pane. With 0.7 and 0.3, 560.7 and 240.3 round to 561 and 240. Groups marked as not split are
// laid side by side.
TEST(TabGroupsTest, LayoutRoundsEachExtentOnItsOwn) {
    struct Case {
        std::vector<double> fractions;
        int splitting;
        std::vector<LayoutRect> rects;
    };
    const Case cases[] = {
        {{0.5, 0.5}, kGroupsSideBySide, {{0, 0, 401, 300}, {401, 0, 401, 300}}},
        {{0.5, 0.5}, kGroupsStacked, {{0, 0, 801, 150}, {0, 150, 801, 150}}},
        {{1.0 / 3, 1.0 / 3, 1.0 / 3},
         kGroupsSideBySide,
         {{0, 0, 267, 300}, {267, 0, 267, 300}, {534, 0, 267, 300}}},
        {{0.7, 0.3}, kGroupsNotSplit, {{0, 0, 561, 300}, {561, 0, 240, 300}}},
        {{1.0}, kGroupsNotSplit, {{0, 0, 801, 300}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutTabGroups(c.fractions, c.splitting, 801, 300), c.rects);
}

// The last number is the extent asked for the first group; the pair's total extent and total share
// stay as they were. Of 200 pixels, 150 gives 0.75, while 3 is raised to 10 (0.05) and 195 is
// lowered to 190 (0.95). Extents of 8 and 8 cannot give both sides 10.
TEST(TabGroupsTest, SashDragKeepsTenPixels) {
    struct Case {
        int e1, e2, e;
        double first, second;
    };
    // Fractions 0.5 / 0.5 on extents 100 / 100.
    const Case cases[] = {
        {100, 100, 150, 0.75, 0.25}, {100, 100, 3, 0.05, 0.95},  // at least 10 pixels above
        {100, 100, 195, 0.95, 0.05},                             // at least 10 pixels below
        {100, 100, 100, 0.5, 0.5},   {8, 8, 2, 0.5, 0.5},        // together under 20: half each
        {0, 100, 50, 0.5, 0.5},                                  // not laid out: unchanged
        {100, 0, 50, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        const FractionPair got = SashDraggedFractions(0.5, 0.5, c.e1, c.e2, c.e);
        EXPECT_NEAR(got.first, c.first, 1e-9) << c.e1 << " " << c.e2 << " " << c.e;
        EXPECT_NEAR(got.second, c.second, 1e-9) << c.e1 << " " << c.e2 << " " << c.e;
    }
}

// Direction 1 is the next group and 2 the previous one. The group count itself, one past the last
// valid index, stands for no neighbour, so a caller must compare the result with the count before
// using it as an index.
TEST(TabGroupsTest, AdjacentGroup) {
    struct Case {
        int index, count, direction, want;
    };
    const Case cases[] = {
        {0, 2, 1, 1},                               // next of the first
        {1, 2, 1, 2},                               // next of the last: none
        {0, 2, 2, 2},                               // previous of the first: none
        {1, 2, 2, 0},                               // previous of the last
        {1, 3, 1, 2},  {1, 3, 2, 0}, {0, 1, 1, 1},  // alone
        {-1, 3, 1, 3},                              // not a group
        {3, 3, 2, 3},  {1, 3, 0, 3},                // no direction
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdjacentTabGroupIndex(c.index, c.count, c.direction), c.want)
            << c.index << " " << c.count << " " << c.direction;
}

TEST(TabGroupsTest, NewGroupFractionAndStoredSize) {
    // The last argument counts the new group as well. A known extent gives its part of the pane,
    // 400 / 800 = 0.5. Without one the result is one over the other groups, 1 / 2 for a count of
    // 3, and a first group gets 1.0.
    EXPECT_DOUBLE_EQ(NewTabGroupFraction(0, 801, 1), 1.0);
    EXPECT_DOUBLE_EQ(NewTabGroupFraction(400, 800, 2), 0.5);
    EXPECT_DOUBLE_EQ(NewTabGroupFraction(0, 800, 3), 0.5);
    EXPECT_DOUBLE_EQ(NewTabGroupFraction(400, 0, 2), 1.0);  // pane not laid out: equal share
    EXPECT_EQ(GroupSizeAttr(0.7), 70);
    // The percentage is cut off, not rounded: 29.9 becomes 29. Infinity needs its own answer,
    // because converting it to an integer is undefined in C++.
    EXPECT_EQ(GroupSizeAttr(0.299), 29);
    EXPECT_EQ(GroupSizeAttr(std::numeric_limits<double>::infinity()), 0);
}

TEST(TabGroupsTest, ShortenTitleMiddle) {
    const wxString t25(wxString('a', 25));
    EXPECT_EQ(ShortenTitleMiddle(t25, kDocTitleMax), t25);
    // One character over the limit costs four from the middle, since the three dots count too: 11
    // + 3 + 11 = 25.
    const wxString t26 = "abcdefghijk" + wxString("XXXX") + "lmnopqrstuv";
    ASSERT_EQ(t26.length(), 26u);
    EXPECT_EQ(ShortenTitleMiddle(t26, kDocTitleMax), "abcdefghijk...lmnopqrstuv");
    EXPECT_EQ(ShortenTitleMiddle("", kDocTitleMax), "");
}

TEST(TabGroupsTest, DocTabsSideBySideAndVisibility) {
    const std::vector<LayoutRect> tabs = LayoutDocTabs({40, 10, 10}, 22);
    ASSERT_EQ(tabs.size(), 3u);
    // A tab is 26 wider than its text, 40 + 26 = 66 and 10 + 26 = 36, and the row starts at 11.
    // The right edges are therefore 77, 113 and 149.
    EXPECT_EQ(tabs[0], (LayoutRect{11, 1, 66, 21}));
    EXPECT_EQ(tabs[1].x, 77);
    EXPECT_EQ(tabs[2].x, 77 + 36);
    EXPECT_EQ(DocTabsVisible(tabs, 200), (std::vector<bool>{true, true, true}));
    // A right edge equal to the width already hides the tab: the second ends at 113. The first
    // stays visible even in 20 pixels, where it does not fit.
    EXPECT_EQ(DocTabsVisible(tabs, 113), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(DocTabsVisible(tabs, 20), (std::vector<bool>{true, false, false}));
}

TEST(TabGroupsTest, DocTabOutline) {
    const LayoutRect tab{11, 1, 66, 21};  // (l, t, r, b) = (11, 1, 77, 22)
    // The outline starts and ends at the bottom right corner, so the closing point is listed
    // twice.
    const std::vector<LayoutPoint> straight{{77, 22}, {77, 3}, {75, 1},  {19, 1},
                                            {15, 3},  {11, 7}, {11, 22}, {77, 22}};
    EXPECT_EQ(DocTabOutline(tab, false), straight);
    std::vector<LayoutPoint> slanted = straight;
    // Slanting moves just the bottom left corner, by the tab height of 21 less 6, to x = -4. The
    // outline then reaches 15 pixels past the left side of the tab's rectangle.
    slanted[6] = {11 - 21 + 6, 22};
    EXPECT_EQ(DocTabOutline(tab, true), slanted);
}

TEST(TabGroupsTest, StripOwnerButtons) {
    const DocStripLayout strip = LayoutDocStrip(200);
    // Both buttons are placed from the right edge, 200 - 18 = 182 and 200 - 35 = 165, and the tabs
    // end 2 pixels before the left one. A strip of 10 would leave -27, which is raised to 0.
    EXPECT_EQ(strip.close, (LayoutPoint{182, 2}));
    EXPECT_EQ(strip.windows, (LayoutPoint{165, 2}));
    EXPECT_EQ(strip.tabsWidth, 163);
    EXPECT_EQ(LayoutDocStrip(10).tabsWidth, 0);
}

TEST(TabGroupsTest, ActiveFilesOrderIsOrdinal) {
    // The result holds indices into the input, not names. By character code "A" (65) comes before
    // "a" (97) and "b" (98), and equal names keep their input order, as the two "x" show.
    EXPECT_EQ(ActiveFilesOrder({"b", "A", "a"}), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(ActiveFilesOrder({"x", "x", "B"}), (std::vector<int>{2, 0, 1}));
    EXPECT_TRUE(ActiveFilesOrder({}).empty());
}
