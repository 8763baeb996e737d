// UTF-8 and UTF-16 conversion at the boundary of the stored layouts.
#include "platform/utf16.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf16Test, ConvertsBothWays) {
    const std::u16string text = u"A\u00e9\u4e2d\U0001F600";
    EXPECT_EQ(platform::Utf16ToUtf8(text), "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(platform::Utf8ToUtf16(platform::Utf16ToUtf8(text)), text);
}

TEST(Utf16Test, BrokenInputBecomesReplacementCharacters) {
    EXPECT_EQ(platform::Utf8ToUtf16("a\xC3"), u"a\uFFFD");
    EXPECT_EQ(platform::Utf8ToUtf16("\xC0\x80"), u"\uFFFD\uFFFD");            // overlong
    EXPECT_EQ(platform::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // a surrogate
    EXPECT_EQ(platform::Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(Utf16Test, LittleEndianBytesEndAtTheTerminatorOrTheLastWholeUnit) {
    const unsigned char bytes[] = {'P', 0, 'D', 0, 'F', 0, 0, 0, 'x', 0};
    EXPECT_EQ(platform::Utf16LeToUtf8(bytes, sizeof bytes), "PDF");
    EXPECT_EQ(platform::Utf16LeToUtf8(bytes, 5), "PD");
    EXPECT_EQ(platform::Utf16LeToUtf8(bytes, 0), "");
}

}  // namespace
