// Headless framework utilities: colours, placement arithmetic, workspace attributes, strings
// and embedded resource text.
#include "ui/framework/controls/framework_utils.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <memory>

using namespace tarvo::ui;

namespace {

// Calls utility functions directly and compares their results, creating no window. Colour
// conversion and rectangle placement are table-driven: a struct holds one input with its expected
// output, and the test body runs once per row. The XML checks work on nodes built in memory, and
// the resource checks look up embedded text by name and type. The tests share no state.
struct HlsCase {
    unsigned char r, g, b;
    int hue, lightness, saturation;
};

class RgbToHlsTest : public ::testing::TestWithParam<HlsCase> {};

TEST_P(RgbToHlsTest, ConvertsOnThe240Scale) {
    const HlsCase c = GetParam();
    std::uint16_t h = 0, l = 0, s = 0;
    RgbToHls(wxColour(c.r, c.g, c.b), h, l, s);
    EXPECT_EQ(h, c.hue);
    EXPECT_EQ(l, c.lightness);
    EXPECT_EQ(s, c.saturation);
    std::uint16_t h2 = 0, l2 = 0, s2 = 0;
    // Both conversion functions must give the same triple, so neither can change its rounding
    // alone.
    ColorToHls(wxColour(c.r, c.g, c.b), h2, l2, s2);
    EXPECT_EQ(std::make_tuple(h, l, s), std::make_tuple(h2, l2, s2));
}

// {255, 0, 10} lies just below hue 0 and wraps to 238 instead of going negative. Greys have no hue
// and carry 160 with saturation 0. In the last row the extreme channels differ by 82 and add up to
// 428; the upper half divides by 510 - 428 = 82, hence the full 240.
INSTANTIATE_TEST_SUITE_P(Colours, RgbToHlsTest,
                         ::testing::Values(HlsCase{255, 0, 0, 0, 120, 240}, HlsCase{0, 0, 255, 160, 120, 240},
                                           HlsCase{255, 0, 10, 238, 120, 240},
                                           HlsCase{128, 128, 128, 160, 120, 0}, HlsCase{0, 0, 0, 160, 0, 0},
                                           HlsCase{255, 255, 255, 160, 240, 0},
                                           HlsCase{0, 255, 0, 80, 120, 240},
                                           // Light colour: saturation from the upper half.
                                           HlsCase{173, 215, 255, 140, 201, 240}));

struct FitCase {
    const char* what;
    wxRect rect;
    int flags;
    wxPoint expected;
};

class FitRectTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRectTest, MovesWithoutResizing) {
    const wxRect monitor(0, 0, 1280, 1024);
    // Covers y from 30 to 989, so mixing it up with the monitor shows in the result.
    const wxRect work(0, 30, 1280, 960);
    const FitCase c = GetParam();
    wxRect rect = c.rect;
    FitRectToArea(monitor, work, rect, c.flags);
    EXPECT_EQ(rect.GetPosition(), c.expected) << c.what;
    EXPECT_EQ(rect.GetSize(), c.rect.GetSize()) << c.what;
}

// Past the right edge x becomes 1280 - 200 = 1080; at the work area's bottom y becomes 30 + 960 -
// 100 = 890. Centring there gives 30 + (960 - 24) / 2 = 498. In the last row (1280 - 1281) / 2
// must be 0, not -1.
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

TEST(XmlAttrs, RectRoundTripsAndBadSizesBecomeZero) {
    wxXmlNode node(wxXML_ELEMENT_NODE, "toolwindow");
    XmlSetRectAttrs(&node, wxRect(-20, 15, 640, 480));
    EXPECT_EQ(XmlGetRectAttrs(&node), wxRect(-20, 15, 640, 480));

    // "left" is no number, "top" is absent, "width" is negative and "height" does not fit a 32-bit
    // int; each reads as 0.
    wxXmlNode bad(wxXML_ELEMENT_NODE, "toolwindow");
    bad.AddAttribute("left", "x");
    bad.AddAttribute("width", "-300");
    bad.AddAttribute("height", "99999999999");
    EXPECT_EQ(XmlGetRectAttrs(&bad), wxRect(0, 0, 0, 0));
}

TEST(Strings, NullableCopyAndNumbers) {
    EXPECT_EQ(StringFromNullable(nullptr), "");
    EXPECT_EQ(StringFromNullable(L"abc"), "abc");
    EXPECT_EQ(IntToString(-123), "-123");

    // Filled without a terminator, so a copy that leaves it out is noticed. The size 4 includes
    // the terminator, leaving three characters.
    wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
    CopyString("toolbar", buffer, 4);
    EXPECT_STREQ(buffer, L"too");  // truncated, still terminated
    CopyString("ok", buffer, 4);
    EXPECT_STREQ(buffer, L"ok");
}

TEST(ResourceText, ReadsEmbeddedTextByNameAndType) {
    EXPECT_EQ(LoadResourceText(L"PLAIN.TXT", L"TEXT"), "plain ASCII text\n");
    EXPECT_EQ(LoadResourceTextA("plain.txt", "text"), "plain ASCII text\n");  // case ignored
    EXPECT_EQ(LoadResourceText(L"utf8.txt", L"TEXT"), wxString::FromUTF8("caf\xc3\xa9 \xe2\x82\xac"));
}

TEST(ResourceText, FilesEmbeddedIntoALinkedLibraryReachTheProgram) {
    EXPECT_EQ(LoadResourceText(L"linked.txt", L"TEXT"), "embedded into a library the program links\n");
}

TEST(ResourceText, MissingResourceOrTypeIsEmpty) {
    EXPECT_EQ(LoadResourceText(L"missing.txt", L"TEXT"), "");
    // The name exists, but only the pair of name and type identifies a text.
    EXPECT_EQ(LoadResourceText(L"plain.txt", L"XML"), "");
    EXPECT_EQ(LoadResourceText(nullptr, L"TEXT"), "");
}

TEST(ResourceText, ModuleThatIsNotLoadedMeansTheProgram) {
    // An unknown or empty module name falls back to the program's resources instead of giving an
    // empty text.
    EXPECT_EQ(LoadResourceText(L"plain.txt", L"TEXT", L"libnot-loaded-here.so"), "plain ASCII text\n");
    EXPECT_EQ(LoadResourceText(L"plain.txt", L"TEXT", L""), "plain ASCII text\n");
}

}  // namespace
