// The workspace attribute helpers of the layout model: numbers, flags and new attributes.
#include "ui/framework/model/xml_attrs.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <climits>
#include <memory>

using namespace tarvo::ui;

namespace {

// A node with a single attribute. The value is stored as given, without parsing, so odd texts
// reach the getters unchanged.
std::unique_ptr<wxXmlNode> NodeWith(const wxString& name, const wxString& value) {
    auto node = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "toolpane");
    node->AddAttribute(name, value);
    return node;
}

// No text in the table reads as 77 by itself, so an expected 77 means that the default was used.
struct IntCase {
    const char* value;
    int expected;  // with the default 77
};

class XmlIntAttrTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(XmlIntAttrTest, ReadsTheLeadingNumberOrTheDefault) {
    const IntCase c = GetParam();
    auto node = NodeWith("width", wxString::FromUTF8(c.value));
    // The value is quoted in the failure message, because some cases are empty or only blanks.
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

// Both getters accept a null node and treat it like a node without the attribute. The default
// comes back unchanged, also when it is negative.
TEST(XmlAttrs, AbsentAttributeOrNodeGivesTheDefault) {
    wxXmlNode node(wxXML_ELEMENT_NODE, "toolpane");
    EXPECT_EQ(XmlGetIntAttr(&node, "left", -3), -3);
    EXPECT_TRUE(XmlGetBoolAttr(&node, "visible", true));
    EXPECT_EQ(XmlGetIntAttr(nullptr, "left", 5), 5);
    EXPECT_FALSE(XmlGetBoolAttr(nullptr, "visible", false));
}

// Each text is read with both defaults. Where the two results differ, the default came through:
// the empty value gives true and false, while "TRUE" gives false twice.
struct BoolCase {
    const char* value;
    bool withTrueDefault;
    bool withFalseDefault;
};

class XmlBoolAttrTest : public ::testing::TestWithParam<BoolCase> {};

// The same node serves both reads, so the default is the only thing that differs between them.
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

TEST(XmlAttrs, NewAttributesCarryTheirText) {
    // The new attributes are not attached to a node, so the test owns them and frees them through
    // unique_ptr.
    std::unique_ptr<wxXmlAttribute> a(NewXmlAttr("name", "Pages"));
    std::unique_ptr<wxXmlAttribute> b(NewXmlIntAttr("sizeRatio", 35));
    EXPECT_EQ(a->GetName(), "name");
    EXPECT_EQ(a->GetValue(), "Pages");
    // The number is stored as plain decimal text, which XmlGetIntAttr can read back: its cases
    // turn "120" into 120.
    EXPECT_EQ(b->GetValue(), "35");
}

}  // namespace
