// Headless framework utilities: colours, placement arithmetic, workspace attributes, strings
// and embedded resource text.
#include "ui/framework/framework_utils.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <memory>

using namespace tarvo::ui;

namespace {

// Hue, lightness and saturation run on a scale of 240, and hue wraps there: {255, 0, 10} lies 40 *
// 10 / 255, about 1.6, below red and so comes out as 238. Greys have no hue of their own; the
// table expects 160 for them, with saturation 0.
struct HlsCase {
    unsigned char r, g, b;
    int hue, lightness, saturation;
};

class RgbToHlsTest : public ::testing::TestWithParam<HlsCase> {};

// RgbToHls and ColorToHls get the same colour, and comparing them as tuples makes a difference in
// any one component fail the test.
TEST_P(RgbToHlsTest, ConvertsOnThe240Scale) {
    const HlsCase c = GetParam();
    std::uint16_t h = 0, l = 0, s = 0;
    RgbToHls(wxColour(c.r, c.g, c.b), h, l, s);
    EXPECT_EQ(h, c.hue);
    EXPECT_EQ(l, c.lightness);
    EXPECT_EQ(s, c.saturation);
    std::uint16_t h2 = 0, l2 = 0, s2 = 0;
    ColorToHls(wxColour(c.r, c.g, c.b), h2, l2, s2);
    EXPECT_EQ(std::make_tuple(h, l, s), std::make_tuple(h2, l2, s2));
}

// In the light row max + min is 173 + 255 = 428, above 255. Lightness is 428 * 240 / 510, cut to
// 201, and saturation divides the spread of 82 by 510 - 428 = 82, which gives the full 240.
INSTANTIATE_TEST_SUITE_P(Colours, RgbToHlsTest,
                         ::testing::Values(HlsCase{255, 0, 0, 0, 120, 240}, HlsCase{0, 0, 255, 160, 120, 240},
                                           HlsCase{255, 0, 10, 238, 120, 240},
                                           HlsCase{128, 128, 128, 160, 120, 0}, HlsCase{0, 0, 0, 160, 0, 0},
                                           HlsCase{255, 255, 255, 160, 240, 0},
                                           HlsCase{0, 255, 0, 80, 120, 240},
                                           // Light colour: saturation from the upper half.
                                           HlsCase{173, 215, 255, 140, 201, 240}));

// The expected value is just the top left corner, since the size must come through unchanged. With
// flags of 0 the monitor rectangle is the limit.
struct FitCase {
    const char* what;
    wxRect rect;
    int flags;
    wxPoint expected;
};

class FitRectTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRectTest, MovesWithoutResizing) {
    const wxRect monitor(0, 0, 1280, 1024);
    // The work area ends at y 990, short of the monitor's 1024, so a vertical result tells which
    // area was used: 950 + 100 passes 990 and the rectangle moves up to 890.
    const wxRect work(0, 30, 1280, 960);
    const FitCase c = GetParam();
    // FitRectToArea changes its argument in place, so it gets a copy and c.rect keeps the size to
    // compare with.
    wxRect rect = c.rect;
    FitRectToArea(monitor, work, rect, c.flags);
    EXPECT_EQ(rect.GetPosition(), c.expected) << c.what;
    EXPECT_EQ(rect.GetSize(), c.rect.GetSize()) << c.what;
}

// Centring halves the space left over: (1280 - 280) / 2 = 500, and in the work area 30 + (960 -
// 24) / 2 = 498. A rectangle one pixel larger than the monitor leaves -1, and -1 / 2 is 0 in C++.
INSTANTIATE_TEST_SUITE_P(
    Placement, FitRectTest,
    ::testing::Values(
        FitCase{"inside stays", wxRect(100, 100, 200, 100), 0, wxPoint(100, 100)},
        FitCase{"sticking out right comes back", wxRect(1200, 100, 200, 100), 0, wxPoint(1080, 100)},
        FitCase{"above the top comes down", wxRect(10, -50, 200, 100), 0, wxPoint(10, 0)},
        FitCase{"work area keeps off the panel", wxRect(10, 5, 200, 100), kFitWorkArea, wxPoint(10, 30)},
        FitCase{"work area bottom", wxRect(10, 950, 200, 100), kFitWorkArea, wxPoint(10, 890)},
        FitCase{"larger than the area sticks left and top", wxRect(500, 500, 2000, 1500), 0, wxPoint(0, 0)},
        FitCase{"centred on the monitor", wxRect(5, 5, 280, 24), kFitCenter, wxPoint(500, 500)},
        FitCase{"centred on the work area", wxRect(5, 5, 280, 24), kFitCenter | kFitWorkArea,
                wxPoint(500, 498)},
        FitCase{"centre truncates toward zero", wxRect(0, 0, 1281, 1025), kFitCenter, wxPoint(0, 0)}));

// The caller owns the node, which belongs to no document; the node frees its attribute.
std::unique_ptr<wxXmlNode> NodeWith(const wxString& name, const wxString& value) {
    auto node = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "toolpane");
    node->AddAttribute(name, value);
    return node;
}

// No text in the table spells 77, so that result can come from the default alone and is never
// confused with a number that was read.
struct IntCase {
    const char* value;
    int expected;  // with the default 77
};

class XmlIntAttrTest : public ::testing::TestWithParam<IntCase> {};

// Reading is decimal and stops at the first character that does not fit: "12ab" gives 12, and
// "0x10" stops at the x with 0. Leading blanks are skipped, but a blank after the sign ends the
// number, so "- 5" is 0.
TEST_P(XmlIntAttrTest, ReadsTheLeadingNumberOrTheDefault) {
    const IntCase c = GetParam();
    auto node = NodeWith("width", wxString::FromUTF8(c.value));
    // The quotes keep an empty or blank value visible in the failure message.
    EXPECT_EQ(XmlGetIntAttr(node.get(), "width", 77), c.expected) << '"' << c.value << '"';
}

// Only an empty value (or one out of range) gives the default; text without a number reads 0.
INSTANTIATE_TEST_SUITE_P(Values, XmlIntAttrTest,
                         ::testing::Values(IntCase{"120", 120}, IntCase{"-15", -15}, IntCase{"+8", 8},
                                           IntCase{"  42", 42}, IntCase{"12ab", 12}, IntCase{"0", 0},
                                           IntCase{"", 77}, IntCase{"abc", 0}, IntCase{"-", 0},
                                           IntCase{"- 5", 0}, IntCase{"  ", 0}, IntCase{"0x10", 0},
                                           IntCase{"99999999999", 77}, IntCase{"-2147483648", INT_MIN},
                                           IntCase{"2147483648", 77}));

// A null node counts as a node without the attribute, so a caller may read from an element it did
// not find.
TEST(XmlAttrs, AbsentAttributeOrNodeGivesTheDefault) {
    wxXmlNode node(wxXML_ELEMENT_NODE, "toolpane");
    EXPECT_EQ(XmlGetIntAttr(&node, "left", -3), -3);
    EXPECT_TRUE(XmlGetBoolAttr(&node, "visible", true));
    EXPECT_EQ(XmlGetIntAttr(nullptr, "left", 5), 5);
    EXPECT_FALSE(XmlGetBoolAttr(nullptr, "visible", false));
}

// The two columns tell a value that was read from a default that was passed through: they differ
// in the empty row only.
struct BoolCase {
    const char* value;
    bool withTrueDefault;
    bool withFalseDefault;
};

class XmlBoolAttrTest : public ::testing::TestWithParam<BoolCase> {};

TEST_P(XmlBoolAttrTest, OnlyTheExactWordsCount) {
    const BoolCase c = GetParam();
    auto node = NodeWith("visible", c.value);
    EXPECT_EQ(XmlGetBoolAttr(node.get(), "visible", true), c.withTrueDefault) << c.value;
    EXPECT_EQ(XmlGetBoolAttr(node.get(), "visible", false), c.withFalseDefault) << c.value;
}

// Any text but exactly "true" reads false whatever the default; only an empty value gives it.
INSTANTIATE_TEST_SUITE_P(Values, XmlBoolAttrTest,
                         ::testing::Values(BoolCase{"true", true, true}, BoolCase{"false", false, false},
                                           BoolCase{"", true, false}, BoolCase{"TRUE", false, false},
                                           BoolCase{"True", false, false}, BoolCase{"1", false, false},
                                           BoolCase{"yes", false, false}));

// Each setter adds behind the attributes already there, and a rectangle writes left, top, width,
// height in that order, so the order of calls shows in the saved text.
TEST(XmlAttrs, SettersAppendInOrder) {
    wxXmlNode node(wxXML_ELEMENT_NODE, "mainframe");
    node.AddAttribute("id", "x");
    XmlSetRectAttrs(&node, wxRect(10, 20, 300, 200));
    XmlSetBoolAttr(&node, "visible", false);
    XmlSetIntAttr(&node, "state", -4);
    XmlSetBoolAttr(&node, "docked", true);
    wxString seen;
    for (const wxXmlAttribute* a = node.GetAttributes(); a; a = a->GetNext())
        seen << a->GetName() << '=' << a->GetValue() << ' ';
    EXPECT_EQ(seen, "id=x left=10 top=20 width=300 height=200 visible=false state=-4 docked=true ");
}

// Positions may be negative, sizes may not. In the second node left has no number, top is absent,
// width is below zero and height does not fit an int; all four come out as 0.
TEST(XmlAttrs, RectRoundTripsAndBadSizesBecomeZero) {
    wxXmlNode node(wxXML_ELEMENT_NODE, "toolwindow");
    XmlSetRectAttrs(&node, wxRect(-20, 15, 640, 480));
    EXPECT_EQ(XmlGetRectAttrs(&node), wxRect(-20, 15, 640, 480));

    wxXmlNode bad(wxXML_ELEMENT_NODE, "toolwindow");
    bad.AddAttribute("left", "x");
    bad.AddAttribute("width", "-300");
    bad.AddAttribute("height", "99999999999");
    EXPECT_EQ(XmlGetRectAttrs(&bad), wxRect(0, 0, 0, 0));
}

// Both functions return a raw pointer. No node takes the attributes here, so the unique_ptrs have
// to free them.
TEST(XmlAttrs, NewAttributesCarryTheirText) {
    std::unique_ptr<wxXmlAttribute> a(NewXmlAttr("name", "Pages"));
    std::unique_ptr<wxXmlAttribute> b(NewXmlIntAttr("sizeRatio", 35));
    EXPECT_EQ(a->GetName(), "name");
    EXPECT_EQ(a->GetValue(), "Pages");
    EXPECT_EQ(b->GetValue(), "35");
}

TEST(Strings, NullableCopyAndNumbers) {
    EXPECT_EQ(StringFromNullable(nullptr), "");
    EXPECT_EQ(StringFromNullable(L"abc"), "abc");
    EXPECT_EQ(IntToString(-123), "-123");

    // The size of 4 counts the terminator, which leaves room for three letters of "toolbar". The
    // array starts without any zero, so a terminator that was not written would show.
    wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
    CopyString("toolbar", buffer, 4);
    EXPECT_STREQ(buffer, L"too");  // truncated, still terminated
    CopyString("ok", buffer, 4);
    EXPECT_STREQ(buffer, L"ok");
}

// The third resource holds bytes beyond ASCII, so the comparison fails if the text is not decoded
// as UTF-8.
TEST(ResourceText, ReadsEmbeddedTextByNameAndType) {
    EXPECT_EQ(LoadResourceText(L"PLAIN.TXT", L"TEXT"), "plain ASCII text\n");
    EXPECT_EQ(LoadResourceTextA("plain.txt", "text"), "plain ASCII text\n");  // case ignored
    EXPECT_EQ(LoadResourceText(L"utf8.txt", L"TEXT"), wxString::FromUTF8("caf\xc3\xa9 \xe2\x82\xac"));
}

// The call names no module, so the lookup has to find text that came in with the library.
TEST(ResourceText, FilesEmbeddedIntoALinkedLibraryReachTheProgram) {
    EXPECT_EQ(LoadResourceText(L"linked.txt", L"TEXT"), "embedded into a library the program links\n");
}

// The type is part of the key: plain.txt exists as TEXT, yet asking for it as XML finds nothing. A
// null name gives empty text too.
TEST(ResourceText, MissingResourceOrTypeIsEmpty) {
    EXPECT_EQ(LoadResourceText(L"missing.txt", L"TEXT"), "");
    EXPECT_EQ(LoadResourceText(L"plain.txt", L"XML"), "");
    EXPECT_EQ(LoadResourceText(nullptr, L"TEXT"), "");
}

// An empty module name falls back to the program in the same way as one that is not loaded.
TEST(ResourceText, ModuleThatIsNotLoadedMeansTheProgram) {
    EXPECT_EQ(LoadResourceText(L"plain.txt", L"TEXT", L"libnot-loaded-here.so"), "plain ASCII text\n");
    EXPECT_EQ(LoadResourceText(L"plain.txt", L"TEXT", L""), "plain ASCII text\n");
}

}  // namespace
