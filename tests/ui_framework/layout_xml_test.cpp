// Headless "sizerpane" save and load of the layout tree, with the fixtures in tests/data/layouts:
// good ones load and round-trip, broken ones fail and leave the current layout untouched.
#include "tests/support/temp_scope.h"
#include "tests/ui_framework/layout_fakes.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

using namespace layout_test;

namespace {

std::filesystem::path Fixture(const std::string& name) {
    return penvale::test::DataDir() / "layouts" / name;
}

// The fixture's root element, or null when the file does not parse.
std::unique_ptr<wxXmlDocument> LoadFixture(const std::string& name) {
    const std::string text = penvale::test::ReadFile(Fixture(name));
    EXPECT_FALSE(text.empty()) << name;
    wxStringInputStream in(wxString::FromUTF8(text));
    auto doc = std::make_unique<wxXmlDocument>();
    wxLogNull quiet;  // a broken fixture is expected to complain
    if (!doc->Load(in) || !doc->GetRoot())
        return nullptr;
    return doc;
}

// Loads a fixture into the tree the way the workspace file does: a file that does not parse
// never reaches the tree.
bool LoadInto(LayoutTree& tree, const std::string& name) {
    auto doc = LoadFixture(name);
    return doc && tree.Load(*doc->GetRoot());
}

std::string ToText(wxXmlNode* node) {
    wxXmlDocument doc;
    doc.SetRoot(node);
    wxStringOutputStream out;
    doc.Save(out, wxXML_NO_INDENTATION);
    return out.GetString().utf8_string();
}

TEST(LayoutXml, ThreeLevelTreeRoundTrips) {
    FakeHost host({0, 0, 800, 600});
    LayoutTree tree(host);
    ASSERT_TRUE(LoadInto(tree, "good_three_level.xml"));
    EXPECT_EQ(tree.CheckInvariants(), "");
    EXPECT_EQ(
        Shape(tree),
        "row(Tarvo.Palette.Create 25, col(Documents 70, row(Left 40, Right 60) 30) 50, Closed 25, Last 25)");
    EXPECT_EQ(tree.Dump(),
              "group side-by-side layout=800x600\n"
              "  item Tarvo.Palette.Create share=25 rect=0,0 199x600\n"
              "  sash #100 199,0 4x600 limits -164..368\n"
              "  group stacked share=50 layout=399x600\n"
              "    item Documents share=70 rect=202,0 399x419\n"
              "    sash #102 202,419 399x4 limits -399..163\n"
              "    group side-by-side share=30 layout=399x181\n"
              "      item Left share=40 rect=202,422 158x181\n"
              "      sash #103 360,422 4x181 limits -123..207\n"
              "      item Right share=60 rect=363,422 240x181\n"
              "  sash #101 601,0 4x600 limits -364..168\n"
              "  item Closed share=25 rect=0,0 0x0 hidden\n"
              "  item Last share=25 rect=604,0 201x600\n");

    // Saved and loaded again into a fresh tree, it saves the same text.
    const std::string saved = ToText(tree.Save());
    FakeHost host2({0, 0, 800, 600});
    LayoutTree copy(host2);
    wxStringInputStream in(wxString::FromUTF8(saved));
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(in));
    ASSERT_TRUE(copy.Load(*doc.GetRoot()));
    EXPECT_EQ(copy.Dump(), tree.Dump());
    EXPECT_EQ(ToText(copy.Save()), saved);
}

TEST(LayoutXml, SavedFormKeepsAttributeOrderAndNames) {
    FakeHost host({0, 0, 100, 100});
    LayoutTree tree(host);
    tree.DockSite(Item("A"), nullptr, kSideRight, 0);
    tree.DockSite(Item("B"), nullptr, kSideBottom, 40);
    EXPECT_EQ(ToText(tree.Save()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<sizerpane vertical=\"false\"><pane id=\"A\" sizeRatio=\"60\"/>"
              "<pane id=\"B\" sizeRatio=\"40\"/></sizerpane>\n");
    LayoutTree empty(host);
    EXPECT_EQ(empty.Save(), nullptr);
}

TEST(LayoutXml, SharesFromTheFileAreClamped) {
    // Regression: stored shares are signed and unbounded; they must not overflow a group's sum.
    FakeHost host({0, 0, 1000, 100});
    LayoutTree tree(host);
    ASSERT_TRUE(LoadInto(tree, "good_unsafe_shares.xml"));
    EXPECT_EQ(tree.CheckInvariants(), "");
    // Read as 1, 10000, 100 (out of range: the default), 1 (not a number: 0), 1.
    EXPECT_EQ(Shape(tree), "row(A 1, B 96, C 1, D 1, E 1)");
}

struct BrokenCase {
    const char* file;
    std::vector<std::string> discarded;
};

class BrokenLayoutTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLayoutTest, FailsAndLeavesTheCurrentLayoutUntouched) {
    const BrokenCase& c = GetParam();
    FakeHost host({0, 0, 400, 300});
    LayoutTree tree(host);
    ASSERT_TRUE(LoadInto(tree, "good_three_level.xml"));
    const std::string before = tree.Dump();
    const std::string savedBefore = ToText(tree.Save());

    EXPECT_FALSE(LoadInto(tree, c.file)) << c.file;
    EXPECT_EQ(tree.Dump(), before) << c.file;
    EXPECT_EQ(ToText(tree.Save()), savedBefore) << c.file;
    EXPECT_EQ(host.discarded, c.discarded) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenLayoutTest,
                         ::testing::Values(BrokenCase{"broken_all_leaves_fail.xml", {}},
                                           BrokenCase{"broken_too_deep.xml", {"Shallow"}},
                                           BrokenCase{"broken_not_xml.xml", {}}));

TEST(LayoutXml, TreeWhoseLeavesAllFailLoadsAsFalseIntoAnEmptyTree) {
    FakeHost host;
    host.failing = {"A", "B"};
    LayoutTree tree(host);
    wxStringInputStream in(
        R"(<sizerpane><pane id="A"/><sizerpane vertical="false"><pane id="B"/></sizerpane></sizerpane>)");
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(in));
    EXPECT_FALSE(tree.Load(*doc.GetRoot()));
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.Dump(), "(empty)\n");
}

TEST(LayoutXml, FailingLeavesAreDroppedAndTheRestLoads) {
    FakeHost host;
    host.failing = {"B"};
    LayoutTree tree(host);
    wxStringInputStream in(
        R"(<sizerpane><pane id="A" sizeRatio="30"/><sizerpane vertical="false"><pane id="B"/></sizerpane><pane id="C" sizeRatio="70"/></sizerpane>)");
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(in));
    ASSERT_TRUE(tree.Load(*doc.GetRoot()));
    EXPECT_EQ(Shape(tree), "row(A 30, C 70)");
}

TEST(LayoutXml, AHundredAndFiftyPanesInOneGroupLoadWithoutEnoughSashes) {
    // A crafted file can ask for more sashes than the process has ids; the rest go without a bar.
    std::string xml = "<sizerpane>";
    for (int i = 0; i < 150; ++i)
        xml += "<pane id=\"P" + std::to_string(i) + "\"/>";
    xml += "</sizerpane>";
    FakeHost host({0, 0, 3000, 100});
    LayoutTree tree(host);
    wxStringInputStream in(wxString::FromUTF8(xml));
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(in));
    ASSERT_TRUE(tree.Load(*doc.GetRoot()));
    EXPECT_EQ(host.pool.FreeCount(), 0u);
    EXPECT_EQ(tree.CheckInvariants(), "");
}

}  // namespace
