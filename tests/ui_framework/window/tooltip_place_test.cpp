// Where the tooltip goes for a screen point.
#include "ui/framework/controls/tooltip.h"

#include <gtest/gtest.h>

using tarvo::ui::widgets::PlaceToolTip;

namespace {

struct PlaceCase {
    // Printed when the case fails, to tell the rows apart.
    const char* what;
    wxPoint point;
    bool centre;
    wxPoint expected;
};

class PlaceToolTipTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceToolTipTest, FitsTheWorkArea) {
    const wxRect work(0, 0, 1280, 994);  // a panel takes the bottom 30 pixels
    const wxSize size(107, 24);
    const PlaceCase c = GetParam();
    EXPECT_EQ(PlaceToolTip(c.point, size, c.centre, &work), c.expected) << c.what;
}

// With a 107x24 tip the usual top is y + 22, and centring takes off 107 / 2 = 53, so x 100 gives
// 47. The right limit is 1280 - 107 - 1 = 1172 and the bottom one 994 - 24 - 33 = 937. At the
// left, 20 - 53 = -33 is raised to 0.
INSTANTIATE_TEST_SUITE_P(
    Points, PlaceToolTipTest,
    ::testing::Values(PlaceCase{"below the point", wxPoint(100, 100), false, wxPoint(100, 122)},
                      PlaceCase{"centred on the point", wxPoint(100, 100), true, wxPoint(47, 122)},
                      PlaceCase{"right edge: one pixel inside", wxPoint(1250, 100), false,
                                wxPoint(1172, 122)},
                      PlaceCase{"bottom: 33 pixels above it", wxPoint(100, 980), false, wxPoint(100, 937)},
                      PlaceCase{"left edge", wxPoint(20, 100), true, wxPoint(0, 122)},
                      PlaceCase{"corner", wxPoint(1279, 993), false, wxPoint(1172, 937)}));

// A null work area returns the point untouched: neither the 22 pixel drop nor the centring is
// applied, although centring is asked for.
TEST(PlaceToolTip, WithoutMonitorStandsAtThePoint) {
    EXPECT_EQ(PlaceToolTip(wxPoint(-4000, 7), wxSize(50, 20), true, nullptr), wxPoint(-4000, 7));
}

}  // namespace
