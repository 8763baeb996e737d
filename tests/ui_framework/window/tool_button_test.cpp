// Glyph metrics, button highlight colours per state and the close button's tooltip, without a
// display.
#include "ui/framework/controls/control_container.h"
#include "ui/framework/controls/translation.h"
#include "ui/framework/controls/glyph.h"
#include "ui/framework/controls/tool_button.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using namespace tarvo::ui::widgets;
using namespace tarvo::ui::widgets::windowless;

namespace {

// Glyphs are checked by size, point count and sample points, and buttons by the colour, glyph and
// tooltip they report. The buttons sit in a container built with a null argument, and their state
// is set directly, so no window or pointer is involved. Sample points are looked up in a set,
// which makes their order irrelevant. The translation function is shared by the process, so the
// test that sets it also clears it.
std::set<std::pair<int, int>> PointSet(const Glyph& glyph) {
    std::set<std::pair<int, int>> result;
    for (const GlyphPoint& p : glyph.GetPoints())
        result.insert({p.x, p.y});
    return result;
}

TEST(Glyph, EmptyGlyphIsBlackWithoutPoints) {
    Glyph glyph;
    EXPECT_EQ(glyph.GetWidth(), 0);
    EXPECT_EQ(glyph.GetHeight(), 0);
    EXPECT_TRUE(glyph.GetPoints().empty());
    EXPECT_EQ(glyph.GetColour(), *wxBLACK);
}

TEST(Glyph, CrossIsNineByEightWithThirtyPoints) {
    Glyph glyph;
    glyph.InitCross();
    EXPECT_EQ(glyph.GetWidth(), 9);
    EXPECT_EQ(glyph.GetHeight(), 8);
    // Counted on the glyph's own list, because the set built below would merge duplicate points
    // and hide them.
    EXPECT_EQ(glyph.GetPoints().size(), 30u);
    const auto points = PointSet(glyph);
    // Corners and the middle of the cross; nothing in the middle of the edges.
    for (auto p : {std::pair{0, 0}, {8, 0}, {0, 7}, {8, 7}, {4, 3}, {4, 4}, {3, 3}, {5, 4}})
        EXPECT_TRUE(points.count(p)) << p.first << "," << p.second;
    for (auto p : {std::pair{4, 0}, {4, 7}, {0, 4}, {8, 3}, {4, 2}})
        EXPECT_FALSE(points.count(p)) << p.first << "," << p.second;
}

TEST(Glyph, DownArrowIsEightByFourWithTwentyPoints) {
    Glyph glyph;
    // Set to white beforehand, so that black afterwards can only come from starting the glyph
    // over.
    glyph.SetColour(*wxWHITE);
    glyph.InitDownArrow();
    EXPECT_EQ(glyph.GetWidth(), 8);
    EXPECT_EQ(glyph.GetHeight(), 4);
    // Twenty fits rows that lose one point at each end: 8 + 6 + 4 + 2, down to the tip at x 3 and
    // 4.
    EXPECT_EQ(glyph.GetPoints().size(), 20u);
    // Starting over makes the glyph black again.
    EXPECT_EQ(glyph.GetColour(), *wxBLACK);
    const auto points = PointSet(glyph);
    EXPECT_TRUE(points.count({0, 0}) && points.count({7, 0}) && points.count({3, 3}) && points.count({4, 3}));
    EXPECT_FALSE(points.count({2, 3}) || points.count({0, 1}));
}

// One list of points with the sizes expected from both setters. For x from 2 to 4, SetPixels gives
// 4 - 2 + 1 = 3, while SetPoints gives 4 + 1 = 5.
struct SizeCase {
    const char* name;
    std::vector<GlyphPoint> points;
    int pixelsWidth, pixelsHeight;  // SetPixels: the extent of the points
    int pointsWidth, pointsHeight;  // SetPoints: counted from 0
};

class GlyphSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(GlyphSize, SetPixelsTakesTheExtentAndSetPointsCountsFromZero) {
    const SizeCase& c = GetParam();
    Glyph glyph;
    // In the case without points the size is 0 and the data pointer may be null, yet the glyph
    // must come out 1 by 1, unlike a new glyph, which is 0 by 0.
    glyph.SetPixels(c.points.data(), c.points.size());
    EXPECT_EQ(glyph.GetWidth(), c.pixelsWidth);
    EXPECT_EQ(glyph.GetHeight(), c.pixelsHeight);
    EXPECT_EQ(glyph.GetPoints().size(), c.points.size());
    // Runs on the same glyph, so the size has to be worked out again and not kept from the call
    // above.
    glyph.SetPoints(c.points.data(), c.points.size());
    EXPECT_EQ(glyph.GetWidth(), c.pointsWidth);
    EXPECT_EQ(glyph.GetHeight(), c.pointsHeight);
}

// With negative points the two rules part the other way: x from -2 to 1 spans 4 pixels, but
// counted from 0 the width is only 2.
INSTANTIATE_TEST_SUITE_P(Table, GlyphSize,
                         ::testing::Values(SizeCase{"NoPoints", {}, 1, 1, 1, 1},
                                           SizeCase{"OnePointAtTheOrigin", {{0, 0}}, 1, 1, 1, 1},
                                           SizeCase{"FromTheOrigin", {{0, 0}, {5, 2}}, 6, 3, 6, 3},
                                           SizeCase{"SmallestXIsTwo", {{2, 1}, {4, 3}, {3, 2}}, 3, 3, 5, 4},
                                           SizeCase{"NegativePoints", {{-2, -1}, {1, 0}}, 4, 2, 2, 1}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             // Becomes the suffix of the test's name, so each case needs a unique
                             // name made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

class ProbeButton : public GlyphButton {
public:
    using GlyphButton::GlyphButton;
    void OnClick() override {}
    wxString GetToolTipText() const override { return {}; }
};

TEST(ToolButton, HighlightColourFollowsTheState) {
    ControlContainer container(nullptr);
    auto* button = new ProbeButton(&container);
    EXPECT_TRUE(button->IsShown());  // glyph buttons start shown
    // The states are flags that can be combined. Without any, the colour is invalid, meaning no
    // highlight; with both, pressed wins over hot.
    struct {
        std::uint16_t state;
        wxColour expected;
    } const rows[] = {
        {0, wxColour()},
        {WindowlessControl::hot, wxColour(173, 215, 255)},
        {WindowlessControl::pressed, wxColour(120, 160, 202)},
        {WindowlessControl::hot | WindowlessControl::pressed, wxColour(120, 160, 202)},
    };
    for (const auto& row : rows) {
        button->SetState(row.state);
        const wxColour colour = button->GetBackgroundColour();
        // Validity is compared first, since the row without a state has no colour value to
        // compare.
        EXPECT_EQ(colour.IsOk(), row.expected.IsOk()) << row.state;
        if (row.expected.IsOk()) {
            EXPECT_EQ(colour, row.expected) << row.state;
        }
    }
}

// The brackets show that the text went through the translator: "Close" becomes "[Close]".
wxString Pretend(const wchar_t* key) {
    return wxString("[") + key + "]";
}

class ProbeCloseButton : public CloseGlyphButton {
public:
    using CloseGlyphButton::CloseGlyphButton;
    void OnClick() override {}
    const Glyph& GetGlyph() const { return glyph; }
};

TEST(CloseGlyphButton, HasTheCrossAndTheTranslatedCloseToolTip) {
    ControlContainer container(nullptr);
    auto* button = new ProbeCloseButton(&container);
    EXPECT_EQ(button->GetGlyph().GetWidth(), 9);
    EXPECT_EQ(button->GetGlyph().GetHeight(), 8);
    EXPECT_EQ(button->GetToolTip(), "Close");  // a key stands for itself without a translator
    tarvo::ui::res::SetTranslationFunction(&Pretend);
    // The button was built before the translator was set, so the tooltip has to be translated when
    // asked for, not stored at construction.
    EXPECT_EQ(button->GetToolTip(), "[Close]");
    // Without this, later tests in the same process would get bracketed texts.
    tarvo::ui::res::SetTranslationFunction(nullptr);
}

}  // namespace
