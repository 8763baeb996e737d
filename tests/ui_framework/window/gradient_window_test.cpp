// Gradients drawn into memory bitmaps through a device context.
#include "ui/framework/gradient.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <tuple>

using namespace tarvo::ui;

namespace {

class FillGradientSizes : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(FillGradientSizes, DrawsTheRenderedPixelsInsideTheRectangleOnly) {
    const auto [type, width, effect] = GetParam();
    const wxRect rect(2, 3, width, 10);
    const wxColour c1(10, 20, 30), c2(200, 210, 220);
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
            const unsigned char* p = &pixels[(static_cast<size_t>(y - rect.y) * width + (x - rect.x)) * 4];
            ASSERT_EQ(seen, wxColour(p[2], p[1], p[0])) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FillGradientSizes,
                         ::testing::Combine(::testing::Range(0, kGradientTypeCount),
                                            ::testing::Values(1, 10, 400), ::testing::Values(0, 4)));

TEST(FillGradient, UnknownKindOrEmptyRectangleDrawsNothing) {
    wxBitmap bitmap(20, 20, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxGREEN_BRUSH);
    dc.Clear();
    FillGradient(dc, wxRect(0, 0, 20, 20), *wxBLACK, *wxWHITE, 8, 0);
    FillGradient(dc, wxRect(0, 0, 0, 20), *wxBLACK, *wxWHITE, 0, 0);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(wxColour(image.GetRed(10, 10), image.GetGreen(10, 10), image.GetBlue(10, 10)), *wxGREEN);
}

}  // namespace
