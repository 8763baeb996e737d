/*
 * Tables of input and expected text drive the macro, parameter and product link checks, each row
 * being converted from UTF-8, passed to the function and compared as UTF-8 again. Both
 * substitutions answer an optional, so the tests can tell "nothing to do" from a text. The catalog
 * test encodes messages, reads them back, then feeds damaged copies to the parser and checks that
 * its output list keeps its size.
 */
#include "app/locale/locale_text.h"
#include "app/locale/mo_catalog.h"

#include <gtest/gtest.h>

using namespace tarvo::locale;

namespace {
// "Unknown" must stay out of this map, since the "keep {Unknown} as is" row relies on it having no
// value.
const std::map<wxString, wxString> kMacros = {
    {"AppName", "Penvale"}, {"CR", "\n"}, {"PercentSymbol", "%"}, {"t", "\t"}};

struct MacroCase {
    const char* text;
    const char* expected;  // nullptr: nothing to do
};

class MacroSubstitution : public ::testing::TestWithParam<MacroCase> {};

TEST_P(MacroSubstitution, Replaces) {
    const auto& c = GetParam();
    auto result = SubstituteMacros(wxString::FromUTF8(c.text), kMacros);
    // An empty optional differs from unchanged text: "no braces" must give no value, while "ends
    // with {" must give one equal to its input.
    if (!c.expected)
        EXPECT_FALSE(result.has_value());
    else
        EXPECT_EQ(result.value_or("<none>").utf8_string(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MacroSubstitution,
    ::testing::Values(MacroCase{"line{CR}next", "line\nnext"}, MacroCase{"50{PercentSymbol}", "50%"},
                      MacroCase{"About {AppName}", "About Penvale"},
                      MacroCase{"keep {Unknown} as is", "keep {Unknown} as is"},
                      MacroCase{"{{AppName}", "{{AppName}"},  // doubled brace skipped and kept
                      MacroCase{"open {{ brace", "open { brace"}, MacroCase{"{{{{", "{"},
                      MacroCase{"no braces", nullptr}, MacroCase{"ends with {", "ends with {"},
                      MacroCase{"{AppName}{CR}{t}", "Penvale\n\t"}));

struct ParamCase {
    const char* text;
    // Placeholders count from 1, so {1} takes args[0] and {2} takes args[1].
    std::vector<const char*> args;
    const char* expected;
};

class ParameterSubstitution : public ::testing::TestWithParam<ParamCase> {};

TEST_P(ParameterSubstitution, Replaces) {
    const auto& c = GetParam();
    std::vector<wxString> args;
    for (const char* a : c.args)
        args.push_back(wxString::FromUTF8(a));
    EXPECT_EQ(SubstituteParameters(wxString::FromUTF8(c.text), args).value_or("<none>").utf8_string(),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParameterSubstitution,
    ::testing::Values(ParamCase{"{2} before {1}", {"first", "second"}, "second before first"},
                      ParamCase{"zero {0}", {"a"}, "zero $$InvalidParameter$$"},
                      ParamCase{"name {x}", {"a"}, "name $$InvalidParameter$$"},
                      ParamCase{"past the end {3}", {"a", "b"}, "past the end $$InvalidParameter$$"},
                      ParamCase{"blank { 1}", {"a"}, "blank a"},
                      // Inserted text is never searched again: no endless expansion, no injection.
                      ParamCase{"File {1} saved", {"a{1}.pdf"}, "File a{1}.pdf saved"},
                      ParamCase{"{1} and {2}", {"{2}", "x"}, "{2} and x"}));

TEST(ProductLink, PlainAddressAndAnchor) {
    // An anchor without text is named by its host. The unquoted href is not taken as an anchor:
    // the link stays the whole input and the name stops before the first slash.
    const struct {
        const char* text;
        const char* link;
        const char* name;
    } cases[] = {
        {"https://www.velbrook.example/penvale/buy?ref=app",
         "https://www.velbrook.example/penvale/buy?ref=app", "www.velbrook.example"},
        {"<a href='https://velbrook.example/p'>Velbrook Online</a>", "https://velbrook.example/p",
         "Velbrook Online"},
        {"<a href='https://velbrook.example/p'></a>", "https://velbrook.example/p", "velbrook.example"},
        {"<a href=x>Name</a>", "<a href=x>Name</a>", "<a href=x>Name<"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const ProductLink link = ParseProductLink(wxString::FromUTF8(c.text));
        EXPECT_EQ(link.link.utf8_string(), c.link) << c.text;
        EXPECT_EQ(link.name.utf8_string(), c.name) << c.text;
    }
}

TEST(MoCatalog, RoundTripsAndRefusesDamage) {
    // The keys go in unsorted; the empty key is the header entry and sorts first.
    MoMessages messages = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"}, {"b.key", "\xD0\x91"}, {"a.key", "A"}};
    const std::string data = EncodeMo(messages);
    MoMessages read;
    ASSERT_TRUE(ParseMo(data, read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].first, "a.key");  // sorted by original text
    EXPECT_EQ(read[2].second, "\xD0\x91");

    // One entry is put in beforehand, so a refused parse that cleared or extended the list would
    // change its size.
    MoMessages untouched = {{"x", "y"}};
    // Nothing at all, less than the MO format's 28-byte header, and data missing its last two
    // bytes.
    for (size_t cut : {size_t{0}, size_t{20}, data.size() - 2}) {
        EXPECT_FALSE(ParseMo(std::string_view(data).substr(0, cut), untouched)) << cut;
        EXPECT_EQ(untouched.size(), 1u);
    }
    std::string bad = data;
    // Byte 8 begins the count; in little-endian data 3 becomes 255.
    bad[8] = '\xFF';  // a message count far past the data
    EXPECT_FALSE(ParseMo(bad, untouched));
    // No header entry: refused as damaged, though every offset is sound.
    EXPECT_FALSE(ParseMo(EncodeMo({{"b.key", "B"}, {"a.key", "A"}}), untouched));
    // Covers both refusals above.
    EXPECT_EQ(untouched.size(), 1u);
}

}  // namespace
