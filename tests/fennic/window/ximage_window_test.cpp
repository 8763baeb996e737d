// The image library's picture: PNG resources decode to their size; missing or broken ones leave
// the picture invalid.
#include "libs/fennic/ximage.h"

#include <gtest/gtest.h>

namespace {

TEST(CxImage, PngResourcesDecodeAndMissingOrBrokenOnesStayInvalid) {
    for (const char* name : {"NONE_OPT", "web_opt", "DRAFT_OPT", "PRO_OPT", "CUSTOM_OPT"}) {
        CxImage image;
        EXPECT_TRUE(image.LoadResource("", name, "PNG", CXIMAGE_FORMAT_PNG)) << name;
        EXPECT_TRUE(image.IsValid()) << name;
        EXPECT_EQ(image.GetWidth(), 58u) << name;
        EXPECT_EQ(image.GetHeight(), 58u) << name;
    }
    CxImage missing;
    EXPECT_FALSE(missing.LoadResource("", "NO_SUCH_OPT", "PNG", CXIMAGE_FORMAT_PNG));
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(missing.GetWidth(), 0u);

    CxImage wrongType;
    EXPECT_FALSE(wrongType.LoadResource("", "PRO_OPT", "ICON", CXIMAGE_FORMAT_PNG));

    const unsigned char broken[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H'};
    CxImage truncated;
    EXPECT_FALSE(truncated.Decode(broken, sizeof broken, CXIMAGE_FORMAT_PNG));
    EXPECT_FALSE(truncated.IsValid());

    // A good picture decoded again over a broken one becomes invalid, not stale.
    CxImage reused;
    ASSERT_TRUE(reused.LoadResource("", "PRO_OPT", "PNG", CXIMAGE_FORMAT_PNG));
    EXPECT_FALSE(reused.Decode(broken, sizeof broken, CXIMAGE_FORMAT_PNG));
    EXPECT_FALSE(reused.IsValid());
}

}  // namespace
