// The chevron's picture for its state and the place of the options prompt.
#include "ui/commands/model/toolbar_options_layout.h"

#include <gtest/gtest.h>

using namespace tarvo::ui::toolbars;

namespace {

TEST(ToolbarOptionsLayout, ChevronPicture) {
    struct Case {
        bool overflow, pressed, hover;
        int expected;
    };
    // The number is 3 for overflow plus 2 for pressed or 1 for hover. Pressed wins over hover, so
    // {true, true, true} gives 3 + 2 = 5.
    const Case cases[] = {
        {false, false, false, 0}, {false, false, true, 1}, {false, true, false, 2}, {false, true, true, 2},
        {true, false, false, 3},  {true, false, true, 4},  {true, true, false, 5},  {true, true, true, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChevronPicture(c.overflow, c.pressed, c.hover), c.expected)
            << c.overflow << c.pressed << c.hover;
}

TEST(ToolbarOptionsLayout, PromptStaysInsideTheWorkArea) {
    const ItemRect area{0, 0, 1000, 700, true};
    struct Case {
        const char* name;
        int x, y;
        const ItemRect* area;
        ItemRect expected;
    };
    // The prompt is 120 by 26 with its right edge at x, so 500 gives 380. It is then pulled into
    // the area, ending one pixel short of the far edges: 1100 gives 1000 - 120 - 1 = 879, and 690
    // gives 700 - 26 - 1 = 673. Without an area the position is left as computed.
    const Case cases[] = {
        {"right edge at the anchor", 500, 300, &area, {380, 300, 120, 26, true}},
        {"left of the area", 50, 300, &area, {0, 300, 120, 26, true}},
        {"above the area", 500, -40, &area, {380, 0, 120, 26, true}},
        {"past the right", 1100, 300, &area, {879, 300, 120, 26, true}},
        {"past the bottom", 500, 690, &area, {380, 673, 120, 26, true}},
        {"no monitor", 1100, 690, nullptr, {980, 690, 120, 26, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOptionsPrompt(c.x, c.y, 120, 26, c.area), c.expected) << c.name;
}

}  // namespace
