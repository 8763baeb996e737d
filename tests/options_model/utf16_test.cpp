// UTF-8 and UTF-16 conversion at the boundary of the stored layouts.
#include "platform/base/utf16.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf16Test, ConvertsBothWays) {
    // Holds one character for each UTF-8 length from one to four bytes. The last needs a surrogate
    // pair in UTF-16, so five units become ten bytes.
    const std::u16string text = u"A\u00e9\u4e2d\U0001F600";
    EXPECT_EQ(platform::Utf16ToUtf8(text), "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(platform::Utf8ToUtf16(platform::Utf16ToUtf8(text)), text);
}

TEST(Utf16Test, BrokenInputBecomesReplacementCharacters) {
    // The lead byte C3 announces a continuation byte that never comes.
    EXPECT_EQ(platform::Utf8ToUtf16("a\xC3"), u"a\uFFFD");
    EXPECT_EQ(platform::Utf8ToUtf16("\xC0\x80"), u"\uFFFD\uFFFD");            // overlong
    EXPECT_EQ(platform::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // a surrogate
    // A lone high surrogate has no UTF-8 form, so the three bytes of U+FFFD take its place.
    EXPECT_EQ(platform::Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(Utf16Test, LittleEndianBytesEndAtTheTerminatorOrTheLastWholeUnit) {
    // The 'x' after the zero unit must never appear in a result.
    const unsigned char bytes[] = {'P', 0, 'D', 0, 'F', 0, 0, 0, 'x', 0};
    EXPECT_EQ(platform::Utf16LeToUtf8(bytes, sizeof bytes), "PDF");
    // Five bytes hold two whole units and half of the 'F', which is dropped.
    EXPECT_EQ(platform::Utf16LeToUtf8(bytes, 5), "PD");
    EXPECT_EQ(platform::Utf16LeToUtf8(bytes, 0), "");
}

}  // namespace

namespace {

// One decoder answers for the lenient and the strict conversion alike.
TEST(Utf16Test, TheDecoderRefusesEveryMalformedSequence) {
    // The malformed rows expect length 1, so a caller moves on by a single byte and looks for a
    // new start there.
    const struct {
        const char* label;
        std::string bytes;
        bool valid;
        char32_t codePoint;
        std::size_t length;
    } cases[] = {
        {"ASCII", "A", true, U'A', 1},
        {"two bytes", "\xC3\xA9", true, 0xE9, 2},
        {"three bytes", "\xE4\xB8\xAD", true, 0x4E2D, 3},
        {"four bytes", "\xF0\x9F\x98\x80", true, 0x1F600, 4},
        {"stray continuation", "\x80", false, 0, 1},
        {"cut sequence", "\xE4\xB8", false, 0, 1},
        {"overlong NUL", "\xC0\x80", false, 0, 1},
        {"overlong slash", "\xE0\x80\xAF", false, 0, 1},
        {"surrogate", "\xED\xA0\x80", false, 0, 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, 0, 1},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        char32_t codePoint = 0;
        std::size_t length = 0;
        EXPECT_EQ(platform::DecodeUtf8(c.bytes, 0, codePoint, length), c.valid);
        EXPECT_EQ(length, c.length);
        // A malformed sequence has no code point to compare.
        if (c.valid) {
            EXPECT_EQ(codePoint, c.codePoint);
        }
        EXPECT_EQ(platform::Utf8ToUtf16Strict(c.bytes).has_value(), c.valid);
    }
    // The literal is split because "\x80a" would be read as one longer hex escape. The 'a' must
    // survive the two broken bytes before it.
    EXPECT_EQ(platform::Utf8ToUtf16("\xC0\x80"
                                    "a"),
              u"\uFFFD\uFFFDa");
}

}  // namespace
