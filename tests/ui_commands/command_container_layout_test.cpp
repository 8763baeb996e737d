// Geometry of toolbar strips: rows, sizes, positions, hit-testing, the overflow behind the
// chevron and the toolbar's decorators.
#include "ui/commands/model/command_container_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvo::ui::toolbars;

namespace {

// The fields are width, height, visible and separator. The expected numbers below add a one-pixel
// gap to each visible item, so a button takes 33 pixels along a row.
const LayoutItem B{32, 32, true, false};    // button
const LayoutItem D{24, 32, true, false};    // document button
const LayoutItem S{5, 32, true, true};      // separator in a row
const LayoutItem W{122, 20, true, false};   // text field
const LayoutItem HB{32, 32, false, false};  // hidden button
const LayoutItem Z{0, 32, true, false};     // zero-width item

// Each entry of ends is the index just past a row's last item: {2, 4} means items 0 and 1, then
// items 2 and 3.
struct RowCase {
    const char* name;
    std::vector<LayoutItem> items;
    int limit;
    std::vector<int> ends;
};

// Three buttons need 99 pixels, so at limit 70 the third one, which would bring 66 to 99, starts a
// new row. The last end can be smaller than the number of items, because trailing hidden items may
// belong to no row.
TEST(CommandContainerLayout, RowBreaks) {
    const RowCase cases[] = {
        {"empty", {}, 100, {}},
        {"one row", {B, B, B}, 200, {3}},
        {"width zero puts each item alone", {B, D, B}, 0, {1, 2, 3}},
        {"negative limit is zero", {B, B}, -50, {1, 2}},
        {"plain break", {B, B, B}, 70, {2, 3}},
        // B(33)+S(6)+B: 72 > 70 at the third item, broken behind the separator.
        {"break behind separator", {B, S, B, B}, 70, {2, 4}},
        // The separator starting a row is never a break point.
        {"leading separator ignored", {W, S, B, B}, 60, {1, 3, 4}},
        {"wide item alone", {B, W, B}, 100, {1, 2, 3}},
        // Hidden items opening a row before a wide item make a row of their own.
        {"hidden before wide", {HB, W}, 40, {1, 2}},
        {"hidden after a separator break", {B, S, HB, W}, 40, {2, 3, 4}},
        {"hidden items after a closed last row belong to no row", {B, W, HB}, 100, {1, 2}},
        {"hidden items end the last open row", {B, B, HB}, 100, {3}},
        {"only hidden", {HB, HB}, 100, {}},
        {"zero-width items never divide", {Z, Z, B}, 0, {1, 2, 3}},
    };
    for (const RowCase& c : cases) {
        const RowEnds rows = RowBreaks(c.items, c.limit);
        EXPECT_EQ(rows.ends, c.ends) << c.name;
        EXPECT_EQ(rows.count, static_cast<int>(c.ends.size())) << c.name;
    }
}

// The limit matters to wrapped strips only: three buttons in a row with limit 0 still measure 99
// by 33.
struct SizeCase {
    const char* name;
    std::vector<LayoutItem> items;
    int orientation;
    int limit;
    ItemSize size;
};

// Rows and columns count the gap after the last item, wrapped strips do not count it in their
// width: three buttons are 99 wide as a row but 98 when wrapped into one row. Heights of wrapped
// rows keep their gap, so two button rows are 66 high.
TEST(CommandContainerLayout, CalcSize) {
    // In a column the thin side of a separator is its height, so it adds 5 + 1 to the length: 33 +
    // 6 + 33 = 72.
    const LayoutItem vs{32, 5, true, true};  // separator in a column
    const SizeCase cases[] = {
        {"empty row", {}, kOrientationRow, 0, {0, 1}},
        {"empty column", {}, kOrientationColumn, 0, {1, 0}},
        {"empty wrapped", {}, kOrientationWrapped, 100, {0, 0}},
        {"three buttons in a row", {B, B, B}, kOrientationRow, 0, {99, 33}},
        {"three buttons in a column", {B, B, B}, kOrientationColumn, 0, {33, 99}},
        {"hidden items take no space", {B, HB, S, B}, kOrientationRow, 0, {72, 33}},
        {"column with separator", {B, vs, B}, kOrientationColumn, 0, {33, 72}},
        {"wrapped in one row", {B, B, B}, kOrientationWrapped, kOneRowWidth, {98, 33}},
        {"wrapped narrowest keeping two rows", {B, B, B}, kOrientationWrapped, 90, {65, 66}},
        // The separator that closes a row counts neither its width nor the gap.
        {"row-closing separator not counted", {B, S, B, B}, kOrientationWrapped, 70, {65, 66}},
        {"hidden items before a wide one give a 1-px row", {HB, W}, kOrientationWrapped, 0, {122, 22}},
        {"unknown orientation", {B}, 7, 0, {0, 0}},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(CalcSize(c.items, c.orientation, c.limit), c.size) << c.name;
}

TEST(CommandContainerLayout, CalcSizeForHeightPicksTheNarrowestWrapThatIsTallEnough) {
    const std::vector<LayoutItem> items{B, B, B, B};
    // One row is 33 high, two rows 66, four rows 132.
    EXPECT_EQ(CalcSizeForHeight(items, kOrientationWrapped, 33), (ItemSize{131, 33}));
    // One row of 33 is too low for 60, so two rows are taken, two buttons each: 2 * 33 - 1 = 65
    // wide.
    EXPECT_EQ(CalcSizeForHeight(items, kOrientationWrapped, 60), (ItemSize{65, 66}));
    // No wrap reaches 500, so the tallest one is the answer, with one button per row.
    EXPECT_EQ(CalcSizeForHeight(items, kOrientationWrapped, 500), (ItemSize{32, 132}));
    // A plain row ignores the wanted height and keeps its normal size.
    EXPECT_EQ(CalcSizeForHeight(items, kOrientationRow, 500), (ItemSize{132, 33}));
    EXPECT_EQ(CalcSizeForHeight({}, kOrientationWrapped, 50), (ItemSize{0, 0}));
}

struct RectCase {
    const char* name;
    std::vector<LayoutItem> items;
    int orientation;
    int width;
    int height;
    std::vector<ItemRect> rects;
};

TEST(CommandContainerLayout, LayoutItemRects) {
    // A hidden item gets this default rectangle. A separator that closes a wrapped row differs
    // from it: it stays visible and has a position, x = 33 + 6 = 39, but no size.
    const ItemRect none{};
    const RectCase cases[] = {
        {"row centres vertically",
         {B, S, W},
         kOrientationRow,
         163,
         33,
         {{0, 0, 32, 32, true}, {33, 0, 5, 32, true}, {39, 6, 122, 20, true}}},
        {"row taller than the strip", {B}, kOrientationRow, 40, 20, {{0, -6, 32, 32, true}}},
        {"column",
         {B, HB, B},
         kOrientationColumn,
         33,
         66,
         {{0, 0, 32, 32, true}, none, {0, 33, 32, 32, true}}},
        {"wrapped with a row-closing separator",
         {B, S, B, B},
         kOrientationWrapped,
         70,
         66,
         {{0, 0, 32, 32, true}, {39, 0, 0, 0, true}, {0, 33, 32, 32, true}, {33, 33, 32, 32, true}}},
        {"unknown orientation places nothing", {B}, 5, 100, 100, {none}},
    };
    // Items are centred across the strip even when they don't fit: a 32-pixel button in a strip 20
    // high starts at -6 and sticks out on both sides. The 20-pixel text field in a strip of 33
    // starts at 6.
    for (const RectCase& c : cases)
        EXPECT_EQ(LayoutItemRects(c.items, c.orientation, c.width, c.height), c.rects) << c.name;
}

TEST(CommandContainerLayout, LengthsOfAStrip) {
    const std::vector<LayoutItem> items{B, HB, B, B};
    // Three visible buttons take 3 * 33 pixels plus one more; the hidden one adds nothing. The
    // extra pixel is also why an empty strip needs 1.
    EXPECT_EQ(RequiredLength(items, kOrientationRow), 100);
    EXPECT_EQ(RequiredLength({}, kOrientationRow), 1);
    EXPECT_EQ(RequiredLength({W}, kOrientationColumn), 22);
    // One pixel of the strip's length is not available to items. The 98 left are just what three
    // buttons need, as the exact fit in OverflowStart shows.
    EXPECT_EQ(AvailableLength(kOrientationRow, 99, 33), 98);
    EXPECT_EQ(AvailableLength(kOrientationColumn, 33, 50), 49);
}

struct HitCase {
    int x;
    int y;
    int item;
};

TEST(CommandContainerLayout, ItemAtFindsOnlyNonEmptyRectangles) {
    // A button, a row-closing separator (empty), a hidden button, a button on the next row.
    const std::vector<ItemRect> rects{{0, 0, 32, 32, true}, {33, 0, 0, 0, true}, {}, {0, 33, 32, 32, true}};
    // Left and top edges belong to a rectangle, right and bottom edges do not: x = 31 hits the
    // first button, x = 32 misses. The point (0, 32) lies in the gap between the rows, and -1
    // means no item.
    const HitCase cases[] = {
        {0, 0, 0},   {31, 31, 0}, {32, 0, -1},  // right edge excluded
        {33, 0, -1}, {0, 32, -1}, {0, 33, 3},  {31, 64, 3}, {-1, 5, -1}, {100, 100, -1},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(ItemAt(rects, c.x, c.y), c.item) << c.x << "," << c.y;
}

// start is the index of the first item that goes behind the chevron; a value equal to the number
// of items means that nothing overflows.
struct OverflowCase {
    const char* name;
    std::vector<LayoutItem> items;
    int orientation;
    int length;
    std::size_t start;
};

// The last item needs no gap behind it, so three buttons fit in 33 + 33 + 32 = 98 pixels, and 97
// pushes out the third. Hidden items take no space but still count in the index, which is why the
// second visible button in {B, HB, B} is reported as 2.
TEST(CommandContainerLayout, OverflowStart) {
    const OverflowCase cases[] = {
        {"all fit at the natural width", {B, B, B}, kOrientationRow, 99, 3},
        {"last item cut by a pixel", {B, B, B}, kOrientationRow, 97, 2},
        {"exactly fitting", {B, B, B}, kOrientationRow, 98, 3},
        {"nothing fits", {B, B}, kOrientationRow, 10, 0},
        {"zero length", {B}, kOrientationRow, 0, 0},
        {"hidden items are skipped", {B, HB, B}, kOrientationRow, 40, 2},
        {"column uses heights", {W, W}, kOrientationColumn, 30, 1},
        {"wrapped strips never overflow", {B, B}, kOrientationWrapped, 10, 2},
        {"zero-width item fits anywhere", {Z, B}, kOrientationRow, 0, 1},
    };
    for (const OverflowCase& c : cases)
        EXPECT_EQ(OverflowStart(c.items, c.orientation, c.length), c.start) << c.name;
}

TEST(CommandContainerLayout, InsertPosition) {
    const std::vector<std::wstring> names{L"A.command", L"", L"B.command"};
    // The flag chooses the side: true gives the index of the named item, false the index after it.
    // A name that is not found leads to the end of the list.
    EXPECT_EQ(InsertPosition(names, L"B.command", true), 2u);
    EXPECT_EQ(InsertPosition(names, L"A.command", false), 1u);
    EXPECT_EQ(InsertPosition(names, L"Unknown.command", true), 3u);
    EXPECT_EQ(InsertPosition(names, L"", true), 0u);
    EXPECT_EQ(InsertPosition(names, L"", false), 3u);
    EXPECT_EQ(InsertPosition(names, L"a.command", true), 3u);  // case counts
}

TEST(CommandContainerLayout, DropDownOpensAboveNearTheBottomOfTheWorkArea) {
    // The combo ends at y = 520 and the list is 200 high, so it needs a work area down to 720. At
    // 719 it opens upwards instead, from 500 - 200 = 300.
    const ItemRect combo{100, 500, 122, 20, true};
    EXPECT_EQ(PlaceDropDown(combo, 1000), (ItemRect{100, 520, 122, 200, true}));
    EXPECT_EQ(PlaceDropDown(combo, 720), (ItemRect{100, 520, 122, 200, true}));
    EXPECT_EQ(PlaceDropDown(combo, 719), (ItemRect{100, 300, 122, 200, true}));
}

TEST(CommandContainerLayout, ToolbarGeometry) {
    // Three buttons, grip 7, chevron 16.
    const ToolbarGeometry row = LayoutToolbar(kOrientationRow, {99, 33}, 7, 16);
    // Neighbouring parts overlap by a pixel, so the panel is shorter than their sum: 7 + 99 + 16 -
    // 2 = 120. The strip ends at 106 while the chevron starts at 105 and reaches one pixel past
    // the panel.
    EXPECT_EQ(row.panel, (ItemSize{120, 32}));
    EXPECT_EQ(row.grip, (ItemRect{0, 0, 8, 33, true}));
    EXPECT_EQ(row.strip, (ItemRect{7, 0, 99, 33, true}));
    EXPECT_EQ(row.chevron, (ItemRect{105, 0, 16, 33, true}));
    EXPECT_EQ(NaturalToolbarLength(kOrientationRow, {99, 33}, 7, 16), 120);

    const ToolbarGeometry column = LayoutToolbar(kOrientationColumn, {33, 99}, 7, 16);
    // A column starts its strip at 6, not at 7 as a row does, so its panel is 119 long rather than
    // 120.
    EXPECT_EQ(column.panel, (ItemSize{32, 119}));
    EXPECT_EQ(column.strip, (ItemRect{0, 6, 33, 99, true}));
    EXPECT_EQ(column.chevron, (ItemRect{0, 104, 33, 16, true}));

    const ToolbarGeometry floating = LayoutToolbar(kOrientationWrapped, {65, 66}, 7, 16);
    // A wrapped toolbar has neither grip nor chevron, so the panel is exactly as large as the
    // strip.
    EXPECT_FALSE(floating.decorators);
    EXPECT_EQ(floating.panel, (ItemSize{65, 66}));

    // Cut short by the bar: the chevron stays at the end of what is left.
    const ToolbarGeometry cut = LayoutToolbar(kOrientationRow, {99, 33}, 7, 16, 80);
    EXPECT_EQ(cut.panel, (ItemSize{80, 32}));
    // The strip alone absorbs the cut: the panel loses 120 - 80 = 40 pixels, and 99 - 40 = 59
    // remain.
    EXPECT_EQ(cut.strip.width, 59);
    EXPECT_EQ(cut.chevron.x + cut.chevron.width, 80 + 1);
    // Longer than natural: not cut.
    EXPECT_EQ(LayoutToolbar(kOrientationRow, {99, 33}, 7, 16, 500).panel, (ItemSize{120, 32}));
    // Never a negative size, however short the bar.
    for (int length : {1, 5, 21}) {
        // At length 21 the row's strip has just shrunk to 0; at 5 the same subtraction would give
        // -16, so the size has to be held at zero.
        const ToolbarGeometry tiny = LayoutToolbar(kOrientationRow, {99, 33}, 7, 16, length);
        EXPECT_GE(tiny.strip.width, 0) << length;
        EXPECT_GE(tiny.panel.width, 0) << length;
        const ToolbarGeometry tinyColumn = LayoutToolbar(kOrientationColumn, {33, 99}, 7, 16, length);
        EXPECT_GE(tinyColumn.strip.height, 0) << length;
    }
}

}  // namespace
