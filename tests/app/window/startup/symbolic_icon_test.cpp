// The icon theme's symbolic pictures as the program draws them: the toolkit's own picture (the
// same shape in the same colour) without the image library's SVG loader in the process.
#include "app/startup/art_provider.h"

#include <gtest/gtest.h>
#include <wx/artprov.h>
#include <wx/image.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool SvgLoaderLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("librsvg") != std::string::npos || line.find("pixbufloader-svg") != std::string::npos)
            return true;
    return false;
}

struct Shape {
    long differentPixels = 0;  // alpha apart by more than a smoothing step
    long totalDifference = 0;
};

TEST(SymbolicThemeIcons, AreTheToolkitsPicturesDrawnWithoutItsSvgLoader) {
    struct Case {
        const char* name;
        int pixels;
    };
    const Case cases[] = {{"view-paged-symbolic", 18},         {"view-dual-symbolic", 26},
                          {"sidebar-show-right-symbolic", 18}, {"window-close-symbolic", 26},
                          {"x-office-document-symbolic", 18},  {"go-jump-symbolic", 26}};
    std::vector<wxImage> ours;
    for (const Case& c : cases) {
        const wxBitmap bitmap = SymbolicThemeIcon(c.name, wxSize(c.pixels, c.pixels));
        ASSERT_TRUE(bitmap.IsOk()) << c.name;
        EXPECT_EQ(bitmap.GetSize(), wxSize(c.pixels, c.pixels)) << c.name;
        ours.push_back(bitmap.ConvertToImage());
    }
    EXPECT_FALSE(SvgLoaderLoaded());

    // Next to the toolkit's own drawing (which loads the SVG loader): the theme's foreground
    // colour, and the same shape up to the smoothing of its edges.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const wxImage theirs =
            wxArtProvider::GetBitmap(c.name, wxART_TOOLBAR, wxSize(c.pixels, c.pixels)).ConvertToImage();
        ASSERT_TRUE(theirs.IsOk() && theirs.HasAlpha()) << c.name;
        ASSERT_TRUE(ours[i].HasAlpha()) << c.name;
        Shape shape;
        long covered = 0;
        for (int y = 0; y < c.pixels; ++y) {
            for (int x = 0; x < c.pixels; ++x) {
                const int a = ours[i].GetAlpha(x, y), b = theirs.GetAlpha(x, y);
                shape.totalDifference += std::abs(a - b);
                shape.differentPixels += std::abs(a - b) > 64;
                if (a == 0)
                    continue;
                ++covered;
                EXPECT_EQ(ours[i].GetRed(x, y), 0x2e);
                EXPECT_EQ(ours[i].GetGreen(x, y), 0x34);
                EXPECT_EQ(ours[i].GetBlue(x, y), 0x36);
                if (b == 255) {
                    EXPECT_NEAR(theirs.GetRed(x, y), 0x2e, 3) << c.name;
                    EXPECT_NEAR(theirs.GetGreen(x, y), 0x34, 3) << c.name;
                    EXPECT_NEAR(theirs.GetBlue(x, y), 0x36, 3) << c.name;
                }
            }
        }
        EXPECT_GT(covered, c.pixels) << c.name;
        EXPECT_EQ(shape.differentPixels, 0) << c.name;
        EXPECT_LT(shape.totalDifference, 12L * c.pixels * c.pixels / 2) << c.name;
    }
}

TEST(SymbolicThemeIcons, OtherNamesAreLeftToTheToolkit) {
    EXPECT_FALSE(SymbolicThemeIcon("document-open", wxSize(18, 18)).IsOk());
    EXPECT_FALSE(SymbolicThemeIcon(wxART_FILE_OPEN, wxSize(18, 18)).IsOk());
    EXPECT_FALSE(SymbolicThemeIcon("no-such-picture-symbolic", wxSize(18, 18)).IsOk());
    EXPECT_FALSE(SymbolicThemeIcon("view-paged-symbolic", wxDefaultSize).IsOk());
}

}  // namespace
