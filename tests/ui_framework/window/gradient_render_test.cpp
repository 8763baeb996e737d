// Gradient renderers and image effects on plain pixel buffers.
#include "ui/framework/controls/gradient.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace tarvo::ui;

namespace {

int Red(ColorRef c) {
    return c & 0xFF;
}

// The colour of one pixel of a rendered buffer.
ColorRef PixelAt(const std::vector<unsigned char>& pixels, int width, int x, int y) {
    const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return MakeColorRef(p[2], p[1], p[0]);
}

TEST(Gradient, LinearKindsMixAndTruncate) {
    HorGradientRenderer horizontal(wxRect(0, 0, 256, 1), *wxWHITE, *wxBLACK);
    EXPECT_EQ(horizontal.ColorAt(128, 0), MakeColorRef(127, 127, 127));
    EXPECT_EQ(horizontal.ColorAt(0, 0), MakeColorRef(255, 255, 255));

    VertGradientRenderer vertical(wxRect(5, 7, 3, 4), wxColour(250, 250, 250), wxColour(160, 160, 160));
    EXPECT_EQ(vertical.ColorAt(0, 0), MakeColorRef(250, 250, 250));
    EXPECT_EQ(vertical.ColorAt(2, 1), MakeColorRef(227, 227, 227));
}

TEST(Gradient, CylinderIsBrightestNinetyPercentAcross) {
    HorCylGradientRenderer cylinder(wxRect(0, 0, 100, 1), *wxBLACK, *wxWHITE);
    // (90 + 10) / 100 of a quarter turn: cos is 0 (within rounding), the weight 1.
    EXPECT_GE(Red(cylinder.ColorAt(90, 0)), 254);
    EXPECT_LT(Red(cylinder.ColorAt(99, 0)), 255);
    EXPECT_LT(Red(cylinder.ColorAt(0, 0)), Red(cylinder.ColorAt(50, 0)));
    VertCylGradientRenderer vertical(wxRect(0, 0, 1, 100), *wxBLACK, *wxWHITE);
    EXPECT_EQ(vertical.ColorAt(0, 90), cylinder.ColorAt(90, 0));
}

TEST(Gradient, RadialRunsFromTheCentreToTheCorners) {
    RadialGradientRenderer radial(wxRect(0, 0, 10, 10), *wxRED, *wxBLUE);
    EXPECT_EQ(radial.ColorAt(5, 5), MakeColorRef(255, 0, 0));
    EXPECT_LE(Red(radial.ColorAt(0, 0)), 1);
    EXPECT_GE(radial.ColorAt(0, 0) >> 16, 254u);
}

TEST(Gradient, DiagonalKindsShareAPictureAndSevenMirrorsIt) {
    const wxRect rect(0, 0, 40, 40);
    const auto five = RenderGradient(rect, *wxBLACK, *wxWHITE, kGradientDiagonal, 0);
    EXPECT_EQ(five, RenderGradient(rect, *wxBLACK, *wxWHITE, kGradientDiagonal2, 0));
    const auto seven = RenderGradient(rect, *wxBLACK, *wxWHITE, kGradientDiagonalReversed, 0);
    // On its own diagonal each kind is the mean; the far corners move toward the first colour.
    EXPECT_NEAR(Red(PixelAt(five, 40, 0, 0)), 127, 2);
    EXPECT_NEAR(Red(PixelAt(seven, 40, 39, 0)), 127, 2);
    EXPECT_LT(Red(PixelAt(five, 40, 39, 0)), 100);
    EXPECT_LT(Red(PixelAt(seven, 40, 0, 0)), 100);
}

TEST(Gradient, EmptyRectangleOrUnknownKindRendersNothing) {
    EXPECT_TRUE(RenderGradient(wxRect(0, 0, 0, 10), *wxBLACK, *wxWHITE, 0, 0).empty());
    EXPECT_TRUE(RenderGradient(wxRect(10, 0, -5, 10), *wxBLACK, *wxWHITE, 0, 0).empty());
    EXPECT_TRUE(RenderGradient(wxRect(0, 0, 10, 10), *wxBLACK, *wxWHITE, 8, 0).empty());
    EXPECT_EQ(CreateGradientRenderer(8, wxRect(0, 0, 10, 10), *wxBLACK, *wxWHITE), nullptr);
}

// Every pixel gets a unique number in blue and green, a marker in red and a fourth byte that
// the effects must leave alone.
std::vector<unsigned char> NumberedPixels(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t n = 0; n < pixels.size() / 4; ++n) {
        pixels[n * 4] = static_cast<unsigned char>(n);
        pixels[n * 4 + 1] = static_cast<unsigned char>(n >> 8);
        pixels[n * 4 + 2] = 0x5A;
        pixels[n * 4 + 3] = 0xEE;
    }
    return pixels;
}

class ImageEffectSizes : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

// Effects name source pixels past the buffer's edges (and at the centre an undefined angle);
// each pixel must still come from inside the buffer.
TEST_P(ImageEffectSizes, TakesEveryPixelFromInsideTheBuffer) {
    const auto [effect, width, height] = GetParam();
    std::vector<unsigned char> pixels = NumberedPixels(width, height);
    ApplyImageEffect(width, height, pixels.data(), effect);
    const size_t count = pixels.size() / 4;
    for (size_t n = 0; n < count; ++n) {
        ASSERT_EQ(pixels[n * 4 + 2], 0x5A) << "pixel " << n;
        ASSERT_EQ(pixels[n * 4 + 3], 0xEE) << "pixel " << n;
        ASSERT_LT(pixels[n * 4] + (pixels[n * 4 + 1] << 8), static_cast<int>(std::min<size_t>(count, 65536)));
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, ImageEffectSizes,
                         ::testing::Combine(::testing::Range(0, 7), ::testing::Values(1, 10, 45, 400),
                                            ::testing::Values(1, 10, 24)));

TEST(ImageEffect, FourKeepsEveryPixelInItsRow) {
    for (int width : {10, 45, 400}) {
        const int height = 24;
        std::vector<unsigned char> pixels = NumberedPixels(width, height);
        ApplyImageEffect(width, height, pixels.data(), 4);
        for (int i = 0; i < height; ++i)
            for (int j = 0; j < width; ++j) {
                const unsigned char* p = &pixels[(static_cast<size_t>(i) * width + j) * 4];
                EXPECT_EQ((p[0] + (p[1] << 8)) / width, i) << width << " wide, row " << i << ", column " << j;
            }
    }
}

class GradientSizes : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(GradientSizes, EveryKindFillsTheWholeBuffer) {
    const auto [type, width, effect] = GetParam();
    const auto pixels =
        RenderGradient(wxRect(3, 4, width, 24), wxColour(10, 20, 30), wxColour(200, 210, 220), type, effect);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * 24 * 4);
    for (size_t n = 0; n < pixels.size(); n += 4) {
        // Every channel lies between the two colours (the diagonal may step a little outside).
        ASSERT_GE(pixels[n + 2], 5);
        ASSERT_LE(pixels[n + 2], 205);
        ASSERT_EQ(pixels[n + 3], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, GradientSizes,
                         ::testing::Combine(::testing::Range(0, kGradientTypeCount),
                                            ::testing::Values(1, 10, 400), ::testing::Values(0, 4)));

}  // namespace
