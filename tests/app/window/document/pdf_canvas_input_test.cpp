// The canvas's input arithmetic and the drop target's decisions, without windows.
#include "app/document/canvas_drop_target_rules.h"
#include "app/document/pdf_canvas_input.h"

#include <gtest/gtest.h>

namespace {

using namespace tarvo::ui::document;

TEST(PdfCanvasWheel, TurnsAddUpToWholeNotchesWithTheirSign) {
    struct Case {
        std::vector<int> deltas;
        std::vector<int> notches;
        int remainder;
    };
    const Case cases[] = {
        {{60}, {0}, 60},
        {{60, 60}, {0, 1}, 0},  // the remainder carries over
        {{60, -60}, {0, 0}, 0},
        {{240}, {2}, 0},
        {{-130}, {-1}, -10},  // the remainder keeps the sign of the turn
        {{-130, 20}, {-1, 0}, 10},
        {{12, 12, 12, 12, 12, 12, 12, 12, 12, 12}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0},  // smooth scrolling
    };
    for (const Case& c : cases) {
        int remainder = 0;
        for (size_t i = 0; i < c.deltas.size(); ++i)
            EXPECT_EQ(AccumulateWheel(remainder, c.deltas[i]), c.notches[i]) << "step " << i;
        EXPECT_EQ(remainder, c.remainder);
    }
}

// Fault pinned: a notch moved three scroll units (15 pixels), not three lines of text.
TEST(PdfCanvasWheel, NotchesScrollByLinesOrByPages) {
    struct Case {
        int notches, lines, unitsPerLine, position;
        WheelScrollKind kind;
        int target;
    };
    const Case cases[] = {
        {2, 3, 1, 10, WheelScrollKind::ThumbTrack, 4},    // 240 with 3 lines a notch: 6 units up
        {1, 3, 3, 30, WheelScrollKind::ThumbTrack, 21},   // 3 lines of 3 units: 45 pixels of 5
        {-2, 3, 3, 30, WheelScrollKind::ThumbTrack, 48},  // two notches down
        {-1, 3, 0, 10, WheelScrollKind::ThumbTrack, 13},  // a line is at least a unit
        {1, -1, 3, 10, WheelScrollKind::PageUp, 0},      {-1, -1, 3, 10, WheelScrollKind::PageDown, 0},
        {0, 3, 3, 10, WheelScrollKind::None, 0},
    };
    for (const Case& c : cases) {
        const WheelScroll s = ScrollForNotches(c.notches, c.lines, c.unitsPerLine, c.position);
        EXPECT_EQ(s.kind, c.kind) << c.notches << " " << c.lines;
        EXPECT_EQ(s.position, c.target) << c.notches << " " << c.lines;
    }
}

TEST(PdfCanvasMouse, ModifiersAndActionsOfTheRecord) {
    EXPECT_EQ(MouseModifiers(false, false, false), 0u);
    EXPECT_EQ(MouseModifiers(true, false, false), 1u);
    EXPECT_EQ(MouseModifiers(false, true, false), 2u);
    EXPECT_EQ(MouseModifiers(true, true, true), 3u);  // Alt counts only alone
    EXPECT_EQ(MouseModifiers(false, false, true), 4u);
    EXPECT_EQ(MouseAction(MouseButtonEvent::LeftDown), 0);
    EXPECT_EQ(MouseAction(MouseButtonEvent::RightDoubleClick), 5);
    EXPECT_EQ(MouseAction(MouseButtonEvent::Motion), 6);
    EXPECT_EQ(MouseAction(MouseButtonEvent::Other), 7);
}

TEST(CanvasDropRules, EffectFollowsTheOfferedFormats) {
    struct Case {
        uint32_t base;
        bool files, hasDirective;
        const wchar_t* directive;
        uint32_t effect;
    };
    const Case cases[] = {
        {1, true, false, L"", 1},
        {2, true, false, L"", 0},  // a move-only drag is refused
        {1, false, false, L"", 0},
        {1, true, true, L"Tarvo.Insert.as.Pages", 1},
        {1, true, true, L"Tarvo.Insert.as.Watermark", 1},
        {1, true, true, L"tarvo.insert.as.pages", 0},  // compared exactly
        {1, true, true, L"Tarvo.Insert.as.Nothing", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanvasDropEffect(c.base, c.files, c.hasDirective, c.directive), c.effect) << c.directive;
}

TarvoPageRecord Page(uint32_t page, double left, double top, double right, double bottom) {
    TarvoPageRecord r{};
    r.page = page;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    return r;
}

TEST(CanvasDropRules, InsertionGoesToTheHitOrNearestPage) {
    const std::vector<TarvoPageRecord> column{Page(1, 10, 10, 110, 110), Page(2, 10, 120, 110, 220)};
    const std::vector<TarvoPageRecord> row{Page(1, 0, 0, 100, 100), Page(2, 120, 0, 220, 100)};
    // Part of a long document's list: the pages near the pointer only.
    const std::vector<TarvoPageRecord> band{Page(4999, 10, -100, 110, 0), Page(5000, 10, 10, 110, 110)};
    struct Case {
        const std::vector<TarvoPageRecord>* pages;
        uint32_t hit;
        int x, y;
        int32_t page, location;
    };
    const Case cases[] = {
        {&column, 1, 50, 20, 1, 0},   // upper half: before the page
        {&column, 2, 50, 200, 2, 1},  // lower half: after it
        {&column, 0, 50, 900, 2, 1},  // below the last page: the nearest, after it
        {&column, 0, 200, 40, 1, 0},  // right of page 1, in its upper half
        {&row, 0, 110, 50, 1, 1},     // as near to both: the earlier wins
        {&column, 7, 50, 20, 7, 1},   // a page beyond the list keeps location 1
        {&band, 5000, 50, 20, 5000, 0}, {&band, 0, 50, 7, 5000, 0},  // in the gap, nearer the lower page
        {&band, 0, 200, -40, 4999, 1},  // beside the upper page, in its lower half
    };
    for (const Case& c : cases) {
        const InsertionRecord r = ComputeInsertion(c.hit, *c.pages, c.x, c.y);
        EXPECT_EQ(r.page, c.page) << c.x << "," << c.y;
        EXPECT_EQ(r.location, c.location) << c.x << "," << c.y;
        EXPECT_TRUE(r.createHistoryStep);
        EXPECT_TRUE(r.updateView);
    }
    const InsertionRecord none = ComputeInsertion(0, {}, 5, 5);
    EXPECT_EQ(none.page, 0);
    EXPECT_EQ(none.location, 1);
}

}  // namespace
