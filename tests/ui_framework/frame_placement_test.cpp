// The main frame's stored placement: its attributes, their defaults, and fitting a stored
// rectangle to the monitors there are now.
#include "ui/framework/model/frame_placement.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <memory>
#include <vector>

using namespace tarvo::ui;
using namespace tarvo::ui::layout;

namespace {

// Keeps the order in which the node links its attributes, so comparing the result also catches a
// reordered, missing or extra attribute.
std::vector<wxString> AttrNames(const wxXmlNode& node) {
    std::vector<wxString> names;
    for (const wxXmlAttribute* a = node.GetAttributes(); a; a = a->GetNext())
        names.push_back(a->GetName());
    return names;
}

TEST(FramePlacementAttrs, WriteEveryAttributeInOrderAndReadBackTheSameRectangle) {
    FramePlacement p;
    p.normal = {100, 80, 500, 400};
    p.maxLeft = -4;
    p.maxTop = -4;
    wxXmlNode node(wxXML_ELEMENT_NODE, "mainframe");
    WritePlacementAttrs(&node, p);
    EXPECT_EQ(AttrNames(node),
              (std::vector<wxString>{"left", "top", "width", "height", "maxLeft", "maxTop", "restoredLeft",
                                     "restoredTop", "restoredRight", "restoredBottom", "maximized"}));
    // Stored extents and edges are inclusive, one less than the size: 500 gives 499, the right
    // edge is 100 + 500 - 1 = 599 and the bottom 80 + 400 - 1 = 479. Reading adds the pixel back.
    EXPECT_EQ(node.GetAttribute("width"), "499");
    EXPECT_EQ(node.GetAttribute("restoredRight"), "599");
    EXPECT_EQ(node.GetAttribute("restoredBottom"), "479");
    // The two states are spelled differently: "0" for false, but "true" for true.
    EXPECT_EQ(node.GetAttribute("maximized"), "0");
    const FramePlacement back = ReadPlacementAttrs(&node);
    EXPECT_EQ(back.normal, p.normal);
    EXPECT_FALSE(back.maximized);
    EXPECT_EQ(back.maxLeft, -4);
    EXPECT_EQ(back.maxTop, -4);

    p.maximized = true;
    // A fresh node, so the "0" written above can't answer for this write.
    wxXmlNode maximized(wxXML_ELEMENT_NODE, "mainframe");
    WritePlacementAttrs(&maximized, p);
    EXPECT_EQ(maximized.GetAttribute("maximized"), "true");
    EXPECT_TRUE(ReadPlacementAttrs(&maximized).maximized);
}

TEST(FramePlacementAttrs, MissingValuesMeanMaximisedAndEightHundredBySixHundred) {
    wxXmlNode node(wxXML_ELEMENT_NODE, "mainframe");
    const FramePlacement p = ReadPlacementAttrs(&node);
    EXPECT_TRUE(p.maximized);
    // The default width and height go through the same inclusive rule, so 800 by 600 reads back as
    // 801 by 601.
    EXPECT_EQ(p.normal, (LayoutRect{0, 0, 801, 601}));
}

// One row of the table; what is printed when the row fails.
struct FitCase {
    const char* what;
    LayoutRect rect;
    LayoutRect fitted;
};

class FitPlacementToMonitors : public ::testing::TestWithParam<FitCase> {};

// Two monitors side by side; the first has a 30-pixel panel at its top.
TEST_P(FitPlacementToMonitors, KeepsTheFrameOnAScreen) {
    const FitCase& c = GetParam();
    const std::vector<LayoutRect> areas{{0, 30, 1280, 994}, {1280, 0, 1024, 768}};
    EXPECT_EQ(FitPlacement(c.rect, areas), c.fitted) << c.what;
}

// The second monitor ends at 1280 + 1024 = 2304, so a 600-wide frame at 2000 moves left to 1704.
// Centring uses the first area below its panel: a 600 by 400 frame gets x = (1280 - 600) / 2 = 340
// and y = 30 + (994 - 400) / 2 = 327.
INSTANTIATE_TEST_SUITE_P(
    Rects, FitPlacementToMonitors,
    ::testing::Values(
        FitCase{"inside stays", {100, 80, 500, 400}, {100, 80, 500, 400}},
        FitCase{"on the second monitor stays there", {1400, 100, 600, 400}, {1400, 100, 600, 400}},
        FitCase{"under the panel moves down", {100, 0, 500, 400}, {100, 30, 500, 400}},
        FitCase{"mostly on the second moves inside it", {2000, 100, 600, 400}, {1704, 100, 600, 400}},
        FitCase{"off every screen is centred on the first", {5000, 5000, 600, 400}, {340, 327, 600, 400}},
        FitCase{"larger than its monitor shrinks", {-50, 0, 3000, 2000}, {0, 30, 1280, 994}},
        FitCase{"a negative size gets the default centred", {0, 0, -1, -1}, {240, 227, 800, 600}},
        FitCase{"an empty size too", {300, 300, 0, 400}, {240, 227, 800, 600}}));

TEST(FitPlacement, WithoutMonitorsKeepsTheRectangle) {
    // With no area to fit to, even a negative position and a tiny size come back untouched.
    EXPECT_EQ(FitPlacement({-10, -10, 5, 5}, {}), (LayoutRect{-10, -10, 5, 5}));
}

}  // namespace
