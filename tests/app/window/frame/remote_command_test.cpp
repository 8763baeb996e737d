/*
 * Builds binary remote command records byte by byte and checks what ParseRemoteCommandRecord makes
 * of them. Small helpers append numbers and text to a byte vector, so a record grows as a header
 * followed by its parameters. One test reads a good record, writes it back and reads it again; the
 * other runs a table of damaged and borderline records, then cuts the good one at each length from
 * the magic on.
 */
#include "app/frame/remote_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tarvo::objects;
using Bytes = std::vector<std::uint8_t>;

// Lowest byte first on any host: 0xFFFFFFFE goes in as FE FF FF FF.
void U32(Bytes& b, std::uint32_t v) {
    for (int s = 0; s < 32; s += 8)
        b.push_back(static_cast<std::uint8_t>(v >> s));
}
// Each UTF-16 unit goes in low byte first, so U+00FC becomes FC 00; the end mark is a whole zero
// unit, two bytes.
void Text(Bytes& b, std::u16string_view t, bool terminated = true) {
    for (char16_t c : t) {
        b.push_back(static_cast<std::uint8_t>(c));
        b.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    if (terminated)
        b.insert(b.end(), {0, 0});
}
Bytes Head(std::uint32_t count, std::u16string_view name = u"Zoom.command") {
    // The parser must accept the four 0xEE bytes after the magic; the count follows at offset 8.
    Bytes b = {'P', 'V', 'O', 'M', 0xEE, 0xEE, 0xEE, 0xEE};
    U32(b, count);
    Text(b, name);
    return b;
}

// Three parameters: text, a blob whose length says where the next begins, a 32-bit value.
Bytes ThreeParameters() {
    Bytes b = Head(3, u"CreatePDFFromFile.command");
    U32(b, 8);
    U32(b, 999);  // a text's length is not used
    Text(b, u"/tmp/\u00fcber.txt");
    U32(b, 37);
    U32(b, 5);
    // The zeros do not end the blob, only its length does. It fills offsets 108 to 112, so the
    // next parameter starts at the odd offset 113 and cannot be read as aligned.
    b.insert(b.end(), {1, 0, 'P', 'V', 0});
    U32(b, 3);
    U32(b, 4);
    U32(b, 0xFFFFFFFE);
    return b;
}

TEST(RemoteCommandRecord, AGoodRecordGivesItsNameAndParametersInOrder) {
    RemoteCommand c;
    ASSERT_EQ(ParseRemoteCommandRecord(ThreeParameters(), c), RemoteRecord::Parsed);
    EXPECT_EQ(c.name, u"CreatePDFFromFile.command");
    ASSERT_EQ(c.parameters.size(), 3u);
    EXPECT_EQ(c.parameters[0].type, 8u);
    EXPECT_EQ(c.parameters[0].text, u"/tmp/\u00fcber.txt");
    EXPECT_EQ(c.parameters[1].type, 37u);
    EXPECT_EQ(c.parameters[1].bytes, (Bytes{1, 0, 'P', 'V', 0}));
    EXPECT_EQ(c.parameters[2].type, 3u);
    EXPECT_EQ(c.parameters[2].value, 0xFFFFFFFEu);
    // Sizes are compared (125 bytes) rather than contents, because the unused text length 999 and
    // the 0xEE bytes need not come back the same.
    EXPECT_EQ(BuildRemoteCommandRecord(c).size(), ThreeParameters().size());
    RemoteCommand again;
    ASSERT_EQ(ParseRemoteCommandRecord(BuildRemoteCommandRecord(c), again), RemoteRecord::Parsed);
    EXPECT_EQ(again.parameters[0].text, c.parameters[0].text);
    EXPECT_EQ(again.parameters[1].bytes, c.parameters[1].bytes);
}

TEST(RemoteCommandRecord, BadRecordsAreTold) {
    const Bytes good = ThreeParameters();
    auto withCount = [](std::uint32_t n) {
        Bytes b = Head(n);
        U32(b, 3);
        U32(b, 4);
        U32(b, 7);
        return b;
    };
    // The length field says claimed while given bytes follow: 2 and 6 leave four spare bytes,
    // which are accepted; 7 and 6 run one byte past the end.
    auto blob = [](std::uint32_t claimed, std::size_t given) {
        Bytes b = Head(1);
        U32(b, 37);
        U32(b, claimed);
        b.resize(b.size() + given, 0x55);
        return b;
    };
    Bytes unterminatedName = {'P', 'V', 'O', 'M', 0, 0, 0, 0, 0, 0, 0, 0};
    Text(unterminatedName, u"Exit.command", false);
    Bytes unterminatedText = Head(1);
    U32(unterminatedText, 8);
    U32(unterminatedText, 4);
    Text(unterminatedText, u"abc", false);
    Bytes oddText = Head(1);
    U32(oddText, 8);
    U32(oddText, 4);
    oddText.push_back('a');
    Bytes huge = Head(0);
    // Head(0) parses by itself and trailing bytes are allowed, so only the size, one byte over the
    // bound, makes this record bad.
    huge.resize(kMaxRemoteCommandRecord + 1);

    const struct {
        const char* what;
        Bytes record;
        RemoteRecord expected;
    } cases[] = {
        {"no parameters", Head(0), RemoteRecord::Parsed},
        {"one value", withCount(1), RemoteRecord::Parsed},
        {"blob of its exact length", blob(6, 6), RemoteRecord::Parsed},
        {"empty blob ending the record", blob(0, 0), RemoteRecord::Parsed},
        {"trailing bytes after the last parameter", blob(2, 6), RemoteRecord::Parsed},
        {"wrong magic", Bytes{'P', 'V', 'O', 'N', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         RemoteRecord::NotRemoteCommand},
        {"lower-case magic", Bytes{'p', 'v', 'o', 'm', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         RemoteRecord::NotRemoteCommand},
        {"shorter than the magic", Bytes{'P', 'V', 'O'}, RemoteRecord::NotRemoteCommand},
        {"empty", Bytes{}, RemoteRecord::NotRemoteCommand},
        {"magic only", Bytes{'P', 'V', 'O', 'M'}, RemoteRecord::Malformed},
        {"no count", Bytes{'P', 'V', 'O', 'M', 0, 0, 0, 0, 1}, RemoteRecord::Malformed},
        {"name without its end", unterminatedName, RemoteRecord::Malformed},
        {"more parameters than given", withCount(2), RemoteRecord::Malformed},
        {"count far beyond the record", withCount(0xFFFFFFFF), RemoteRecord::Malformed},
        {"blob longer than the record", blob(7, 6), RemoteRecord::Malformed},
        {"blob length near 4 GiB", blob(0xFFFFFFFF, 6), RemoteRecord::Malformed},
        {"text without its end", unterminatedText, RemoteRecord::Malformed},
        {"text cut in a unit", oddText, RemoteRecord::Malformed},
        {"value cut short", Bytes(good.begin(), good.end() - 1), RemoteRecord::Malformed},
        {"record over the bound", huge, RemoteRecord::Malformed},
    };
    for (const auto& c : cases) {
        RemoteCommand parsed;
        // The stale name shows that a failed parse must clear the output, not just leave it alone.
        parsed.name = u"left over";
        EXPECT_EQ(ParseRemoteCommandRecord(c.record, parsed), c.expected) << c.what;
        if (c.expected != RemoteRecord::Parsed) {
            EXPECT_TRUE(parsed.name.empty() && parsed.parameters.empty()) << c.what;
        }
    }
    // Every cut of a good record short of its end is refused.
    for (std::size_t n = 4; n < good.size(); ++n) {
        // Cuts start at 4 because a shorter one loses the magic and gives NotRemoteCommand
        // instead. The last value ends exactly at the record's end, so even a one-byte cut damages
        // it.
        RemoteCommand parsed;
        EXPECT_EQ(ParseRemoteCommandRecord(std::span(good.data(), n), parsed), RemoteRecord::Malformed) << n;
    }
}

}  // namespace
