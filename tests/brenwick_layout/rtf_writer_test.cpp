// Rich text written from the pages' text: escapes, paragraphs, page breaks and characters
// beyond ASCII.
#include "layout/rtf_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The body between the header and the closing brace.
std::string Body(const std::vector<std::string>& pages) {
    const std::string rtf = brenwick::RtfFromPages(pages);
    const size_t start = rtf.find("\\fs24\n");
    EXPECT_NE(start, std::string::npos);
    EXPECT_EQ(rtf.substr(rtf.size() - 2), "}\n");
    return rtf.substr(start + 6, rtf.size() - 2 - start - 6);
}

TEST(RtfWriter, EscapesTheControlCharactersAndBreaksLinesAndPages) {
    struct Case {
        std::vector<std::string> pages;
        std::string body;
    };
    const Case cases[] = {
        {{"a\\b{c}d"}, "a\\\\b\\{c\\}d"},
        {{"one\ntwo\r\nthree\rfour"}, "one\\par\ntwo\\par\nthree\\par\nfour"},
        {{"tab\there"}, "tab\\tab here"},
        {{"first", "second"}, "first\\page\nsecond"},
        {{"", ""}, "\\page\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Body(c.pages), c.body) << c.pages[0];
    EXPECT_EQ(brenwick::RtfFromPages({}).rfind("{\\rtf1", 0), 0u);
}

TEST(RtfWriter, WritesCharactersBeyondAsciiAsSignedUtf16Units) {
    struct Case {
        std::string text;
        std::string body;
    };
    const Case cases[] = {
        {"d\xC3\xA9j\xC3\xA0", "d\\u233?j\\u224?"},
        {"\xE2\x82\xAC", "\\u8364?"},
        {"\xEF\xBF\xBD", "\\u-3?"},                   // U+FFFD itself, above 32767
        {"\xF0\x9F\x93\x84", "\\u-10179?\\u-9020?"},  // a surrogate pair
        {"a\xFF"
         "b\xC3",
         "a?b?"},               // bytes that are not UTF-8
        {"\xED\xA0\x80", "?"},  // an encoded surrogate is refused
    };
    for (const Case& c : cases)
        EXPECT_EQ(Body({c.text}), c.body) << c.text;
}

}  // namespace
