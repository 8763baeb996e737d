// Gradients drawn into memory bitmaps through a device context.
#include "ui/framework/controls/gradient.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <string>
#include <tuple>

using namespace tarvo::ui;

namespace {

// Compares what FillGradient puts on a device context with the buffer RenderGradient computes for
// the same arguments, pixel by pixel. The bitmaps start out green, so a pixel drawn outside the
// rectangle or the view shows up. One parameterised test fills a whole rectangle, another sees
// only part of it, and the last one passes arguments that must draw nothing. The bitmap has to be
// released from its DC before it is converted to an image.
class FillGradientSizes : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(FillGradientSizes, DrawsTheRenderedPixelsInsideTheRectangleOnly) {
    const auto [type, width, effect] = GetParam();
    const wxRect rect(2, 3, width, 10);
    const wxColour c1(10, 20, 30), c2(200, 210, 220);
    // Leaves a margin of 2 columns on either side and 3 rows above and below. With width 10 the
    // fill covers columns 2 to 11 of 14.
    wxBitmap bitmap(width + 4, 16, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxGREEN_BRUSH);
        dc.Clear();
        FillGradient(dc, rect, c1, c2, type, effect);
    }
    const auto pixels = RenderGradient(rect, c1, c2, type, effect);
    const wxImage image = bitmap.ConvertToImage();
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const wxColour seen(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            if (!rect.Contains(x, y)) {
                ASSERT_EQ(seen, *wxGREEN) << x << "," << y;
                continue;
            }
            // The buffer starts at the rectangle's corner, with four bytes per pixel and blue
            // first. For width 10, bitmap pixel (4, 5) is at (2 * 10 + 2) * 4 = 88.
            const unsigned char* p = &pixels[(static_cast<size_t>(y - rect.y) * width + (x - rect.x)) * 4];
            ASSERT_EQ(seen, wxColour(p[2], p[1], p[0])) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FillGradientSizes,
                         ::testing::Combine(::testing::Range(0, kGradientTypeCount),
                                            ::testing::Values(1, 10, 400), ::testing::Values(0, 4)));

// A part of the rectangle seen through a smaller DC (a control's buffer, moved by its device
// origin) or through a clipping region shows the same pixels as the whole fill.
struct PartView {
    const char* name;
    wxRect view;   // in the fill's coordinates
    bool clipped;  // a clipping region on a whole-size DC; else a DC of the view's size
};

class FillGradientParts : public ::testing::TestWithParam<std::tuple<int, PartView, int>> {};

TEST_P(FillGradientParts, ShowTheWholeFillsPixels) {
    const auto [type, part, effect] = GetParam();
    const wxRect rect(5, 2, 300, 33);
    const wxColour c1(245, 250, 250), c2(168, 192, 192);
    // Rendered for the whole rectangle, so a fill that fits its gradient to the visible part would
    // not match.
    const auto pixels = RenderGradient(rect, c1, c2, type, effect);
    // A clipped DC holds the whole view.
    const wxSize size = part.clipped ? wxSize(340, 80) : part.view.GetSize();
    wxBitmap bitmap(size, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxGREEN_BRUSH);
        dc.Clear();
        // Clipping keeps the fill's coordinates. Otherwise the origin moves, so that for
        // ButtonBuffer the point (40, 6) lands on bitmap pixel (0, 0).
        if (part.clipped)
            dc.SetClippingRegion(part.view);
        else
            dc.SetDeviceOrigin(-part.view.x, -part.view.y);
        FillGradient(dc, rect, c1, c2, type, effect);
    }
    const wxImage image = bitmap.ConvertToImage();
    const wxPoint offset = part.clipped ? wxPoint() : part.view.GetTopLeft();
    // GetBottom() is the last row inside, so + 1 makes the bound exclusive.
    for (int y = part.view.y; y < part.view.GetBottom() + 1; ++y) {
        for (int x = part.view.x; x < part.view.GetRight() + 1; ++x) {
            const wxColour seen(image.GetRed(x - offset.x, y - offset.y),
                                image.GetGreen(x - offset.x, y - offset.y),
                                image.GetBlue(x - offset.x, y - offset.y));
            if (!rect.Contains(x, y)) {
                ASSERT_EQ(seen, *wxGREEN) << x << "," << y;
                continue;
            }
            const unsigned char* p =
                &pixels[(static_cast<size_t>(y - rect.y) * rect.width + (x - rect.x)) * 4];
            ASSERT_EQ(seen, wxColour(p[2], p[1], p[0])) << x << "," << y;
        }
    }
}

// The fill covers x 5 to 304 and y 2 to 34. OverTheLeftEdge thus has five green columns, and
// ClippedCorner reaches past the right and bottom edges.
const PartView kPartViews[] = {
    {"ButtonBuffer", wxRect(40, 6, 24, 24), false},       {"OverTheLeftEdge", wxRect(0, 0, 20, 40), false},
    {"OverTheRightEdge", wxRect(290, 10, 30, 10), false}, {"ClippedStrip", wxRect(100, 0, 3, 50), true},
    {"ClippedCorner", wxRect(290, 30, 40, 40), true},
};

INSTANTIATE_TEST_SUITE_P(Kinds, FillGradientParts,
                         ::testing::Combine(::testing::Range(0, kGradientTypeCount),
                                            ::testing::ValuesIn(kPartViews), ::testing::Values(0, 4)),
                         [](const auto& info) {
                             // GoogleTest needs unique names of letters, digits and underscores,
                             // so type and effect are added, as in ButtonBuffer0Effect4.
                             return std::get<1>(info.param).name + std::to_string(std::get<0>(info.param)) +
                                    "Effect" + std::to_string(std::get<2>(info.param));
                         });

TEST(FillGradient, UnknownKindOrEmptyRectangleDrawsNothing) {
    wxBitmap bitmap(20, 20, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxGREEN_BRUSH);
    dc.Clear();
    // Each call has a single reason to draw nothing: here the kind, below the zero width.
    FillGradient(dc, wxRect(0, 0, 20, 20), *wxBLACK, *wxWHITE, 8, 0);
    FillGradient(dc, wxRect(0, 0, 0, 20), *wxBLACK, *wxWHITE, 0, 0);
    // This DC lives until the end of the test, so the bitmap is deselected by hand before it is
    // read.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(wxColour(image.GetRed(10, 10), image.GetGreen(10, 10), image.GetBlue(10, 10)), *wxGREEN);
}

}  // namespace
