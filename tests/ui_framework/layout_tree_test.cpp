// Headless layout tree: shares, group geometry with sashes, docking, removing with collapse,
// sash moves, previews. Every case ends with the invariant check and a save-load round trip.
#include "tests/ui_framework/layout_fakes.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

using namespace layout_test;

namespace {

// Null if the text is not well-formed XML. The document owns the nodes, so it has to live as long
// as they are read.
std::unique_ptr<wxXmlDocument> Parse(const std::string& xml) {
    wxStringInputStream in(wxString::FromUTF8(xml));
    auto doc = std::make_unique<wxXmlDocument>();
    if (!doc->Load(in))
        return nullptr;
    return doc;
}

// ASSERT_TRUE leaves only this helper, not the calling test, which goes on with whatever the tree
// holds. The document dies on return, after Load has read it.
void Build(LayoutTree& tree, const std::string& xml) {
    auto doc = Parse(xml);
    ASSERT_TRUE(doc) << xml;
    ASSERT_TRUE(tree.Load(*doc->GetRoot())) << xml;
}

// Takes over the node: the document owns it from SetRoot on and frees it. A null node, as an empty
// tree saves, becomes empty text.
std::string ToText(wxXmlNode* node) {
    if (!node)
        return "";
    wxXmlDocument doc;
    doc.SetRoot(node);
    wxStringOutputStream out;
    // Without indentation the text depends on elements and attributes alone, so two saves can be
    // compared as strings.
    doc.Save(out, wxXML_NO_INDENTATION);
    return out.GetString().utf8_string();
}

// Invariants hold, and the tree saved and loaded into a fresh tree gives the same shape.
void CheckTree(const LayoutTree& tree) {
    EXPECT_EQ(tree.CheckInvariants(), "") << tree.Dump();
    const std::string saved = ToText(tree.Save());
    if (saved.empty())
        return;
    // A host of its own keeps the sash ids and counters of the tested one untouched.
    FakeHost host;
    LayoutTree copy(host);
    auto doc = Parse(saved);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(copy.Load(*doc->GetRoot()));
    EXPECT_EQ(Shape(copy), Shape(tree));
    // Shape does not show whether a pane is hidden, but the saved text does, so both are compared.
    EXPECT_EQ(ToText(copy.Save()), saved);
}

// Searches depth first and returns the first match. A null start means the root; in an empty tree
// that is null as well, both casts fail and the result is null.
LayoutSiteItemImpl* Find(const LayoutTree& tree, const std::string& name, ILayoutSite* from = nullptr) {
    if (!from)
        from = tree.GetRoot();
    if (auto* g = dynamic_cast<LayoutSiteGroupImpl*>(from)) {
        for (std::size_t i = 0; i < g->GetCount(); ++i) {
            if (auto* found = Find(tree, name, g->GetChild(i)))
                return found;
        }
        return nullptr;
    }
    auto* item = dynamic_cast<LayoutSiteItemImpl*>(from);
    return WindowOf(item) && WindowOf(item)->Name() == name ? item : nullptr;
}

// A missing pane gives a rectangle no case expects, so the comparison fails with a message where
// following a null pointer would crash.
LayoutRect BoundsOf(const LayoutTree& tree, const std::string& name) {
    auto* item = Find(tree, name);
    return item ? item->GetWindow()->GetBounds() : LayoutRect{-99, -99, -99, -99};
}

// ---- Share normalising ---------------------------------------------------------------------

struct NormalizeCase {
    const char* what;
    std::vector<std::uint32_t> shares;
    std::vector<bool> visible;
    std::vector<std::uint32_t> expected;
};

// Each case fills a group that belongs to no tree, so shares are tested without layout, host or
// sashes.
class NormalizeTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeTest, BringsVisibleSharesTo100) {
    const NormalizeCase& c = GetParam();
    LayoutSiteGroupImpl group(nullptr, true);
    for (std::size_t i = 0; i < c.shares.size(); ++i) {
        auto item = Item("w" + std::to_string(i));
        // Visibility is set before normalising because hidden children are left out of the sum and
        // keep their number.
        WindowOf(item.get())->Show(c.visible[i]);
        // Position -1 appends, and the returned index is used to write the raw share into the new
        // entry.
        const int index = group.InsertChild(std::move(item), -1);
        group.GetEntry(index).sizeRatio = c.shares[i];
    }
    NormalizeSizeRatios(group);
    for (std::size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(group.GetEntry(i).sizeRatio, c.expected[i]) << c.what << " child " << i;
}

// In {1, 1, 1} each child gets 33, and the missing point goes to the first, giving 34. In {0, 100}
// the zero counts as 1 of 101, which rounds down to nothing but is held at 1, leaving 99 for the
// other.
INSTANTIATE_TEST_SUITE_P(
    Shares, NormalizeTest,
    ::testing::Values(
        NormalizeCase{"equal pair", {30, 30}, {true, true}, {50, 50}},
        NormalizeCase{"missing one goes to the first largest", {1, 1, 1}, {true, true, true}, {34, 33, 33}},
        NormalizeCase{"hidden child untouched", {30, 77, 30}, {true, false, true}, {50, 77, 50}},
        NormalizeCase{"zero counts as one", {0, 100}, {true, true}, {1, 99}},
        NormalizeCase{"two zeros", {0, 0}, {true, true}, {50, 50}},
        NormalizeCase{"already 100", {70, 30}, {true, true}, {70, 30}},
        NormalizeCase{"rounding", {2, 1}, {true, true}, {67, 33}},
        NormalizeCase{"nothing visible", {0, 5}, {false, false}, {0, 5}},
        NormalizeCase{"hidden zero stays zero", {0, 40}, {false, true}, {0, 100}}));

TEST(NormalizeSizeRatios, MoreThanAHundredChildrenKeepAtLeastOne) {
    // Regression: the correction of the largest share must not wrap below zero.
    LayoutSiteGroupImpl group(nullptr, true);
    // One share of 150 is 100 / 150, below one percent, so each is held at 1 and the sum stays
    // 150. Taking the surplus of 50 from a share of 1 would go below zero; the shares must stay as
    // they are.
    for (int i = 0; i < 150; ++i)
        group.GetEntry(group.InsertChild(Item("w"), -1)).sizeRatio = 1;
    NormalizeSizeRatios(group);
    for (std::size_t i = 0; i < group.GetCount(); ++i)
        EXPECT_EQ(group.GetEntry(i).sizeRatio, 1u);
}

// ---- Group geometry ------------------------------------------------------------------------

struct GeometryCase {
    const char* what;
    // The area the host reports; its offset carries over into the rectangles of windows and
    // sashes.
    LayoutRect client;
    std::string xml;
    std::vector<std::pair<std::string, LayoutRect>> windows;
    // Sash rectangles and limits in entry order.
    std::vector<std::tuple<LayoutRect, int, int>> sashes;
};

class GeometryTest : public ::testing::TestWithParam<GeometryCase> {};

// Windows are looked up by name at any depth, while sashes are collected from the root group only.
// An entry's sash is the bar after that child, so the last child adds none to the list.
TEST_P(GeometryTest, PlacesChildrenAndSashes) {
    const GeometryCase& c = GetParam();
    FakeHost host(c.client);
    LayoutTree tree(host);
    Build(tree, c.xml);
    for (const auto& [name, rect] : c.windows)
        EXPECT_EQ(BoundsOf(tree, name), rect) << c.what << ": " << name << "\n" << tree.Dump();
    std::vector<std::tuple<LayoutRect, int, int>> sashes;
    // A case must therefore have a group as its root; a single pane would stop here.
    auto* root = dynamic_cast<LayoutSiteGroupImpl*>(tree.GetRoot());
    ASSERT_TRUE(root);
    for (std::size_t i = 0; i < root->GetCount(); ++i) {
        const auto& e = root->GetEntry(i);
        if (e.sash) {
            auto* sash = static_cast<FakeSash*>(e.sash.get());
            // The flag follows the group: true where children stand side by side and the bar is
            // dragged left and right.
            EXPECT_EQ(sash->vertical, root->IsVertical());
            sashes.emplace_back(sash->rect, sash->lower, sash->upper);
        }
    }
    EXPECT_EQ(sashes, c.sashes) << c.what << "\n" << tree.Dump();
    CheckTree(tree);
}

// Raw strings keep the quotes of the XML readable. The shares already add up to 100, so loading
// leaves them alone.
const char* const kPair =
    R"(<sizerpane vertical="true"><pane id="A" sizeRatio="50"/><pane id="B" sizeRatio="50"/></sizerpane>)";

// With 100 pixels at 50/50, A gets its 50 less 1, the 4 pixel bar starts at 49, and B starts 3
// further on at 52, one pixel under the bar. The last child gets its share plus 1, here 51. The
// limits are offsets from the bar's place: 35 - 49 = -14 down and 50 - 32 = 18 up. With no area,
// sizes and limits stop at 0.
INSTANTIATE_TEST_SUITE_P(
    Geometry, GeometryTest,
    ::testing::Values(
        GeometryCase{"side by side 50/50 in 100 pixels",
                     {0, 0, 100, 50},
                     kPair,
                     {{"A", {0, 0, 49, 50}}, {"B", {52, 0, 51, 50}}},
                     {{{49, 0, 4, 50}, -14, 18}}},
        GeometryCase{"stacked 50/50 in 100 pixels",
                     {0, 0, 80, 100},
                     R"(<sizerpane vertical="false"><pane id="A"/><pane id="B"/></sizerpane>)",
                     {{"A", {0, 0, 80, 49}}, {"B", {0, 52, 80, 51}}},
                     {{{0, 49, 80, 4}, -29, 33}}},
        GeometryCase{"a single visible child reaches one pixel past the edge",
                     {0, 0, 100, 50},
                     R"(<sizerpane><pane id="A"/></sizerpane>)",
                     {{"A", {0, 0, 101, 50}}},
                     {}},
        GeometryCase{
            "three children 34/33/33",
            {0, 0, 300, 40},
            R"(<sizerpane><pane id="A" sizeRatio="1"/><pane id="B" sizeRatio="1"/><pane id="C" sizeRatio="1"/></sizerpane>)",
            {{"A", {0, 0, 101, 40}}, {"B", {104, 0, 98, 40}}, {"C", {205, 0, 100, 40}}},
            {{{101, 0, 4, 40}, -66, 67}, {{202, 0, 4, 40}, -63, 67}}},
        GeometryCase{"an offset client area",
                     {10, 20, 100, 50},
                     kPair,
                     {{"A", {10, 20, 49, 50}}, {"B", {62, 20, 51, 50}}},
                     {{{59, 20, 4, 50}, -14, 18}}},
        GeometryCase{"no area gives no negative size",
                     {0, 0, 0, 0},
                     kPair,
                     {{"A", {0, 0, 0, 0}}, {"B", {2, 0, 1, 0}}},
                     {{{-1, 0, 4, 0}, 0, 0}}}));

// Hiding B takes it out of the sharing but not out of the group. One bar is left, after A, which
// now separates A from C, so 99 of the host's 100 ids are free.
TEST(LayoutGeometry, HiddenChildLosesItsSashAndKeepsItsShare) {
    FakeHost host({0, 0, 300, 40});
    LayoutTree tree(host);
    Build(tree, R"(<sizerpane><pane id="A"/><pane id="B"/><pane id="C"/></sizerpane>)");
    tree.HideSite(Find(tree, "B"));
    auto* root = dynamic_cast<LayoutSiteGroupImpl*>(tree.GetRoot());
    EXPECT_TRUE(root->GetEntry(0).sash);
    EXPECT_FALSE(root->GetEntry(1).sash);
    EXPECT_FALSE(root->GetEntry(2).sash);
    // B still records 33 for later, while A and C alone make up 100.
    EXPECT_EQ(Shape(tree), "row(A 51, B 33, C 49)");
    EXPECT_EQ(host.pool.FreeCount(), 99u);
    CheckTree(tree);
}

// The range 100 to 102 holds two ids, but four panes need three bars. The last pair goes without
// one.
TEST(LayoutGeometry, SashIdsRunningOutLeaveNeighboursWithoutABar) {
    // A crafted file can ask for more sashes than there are ids: the layout goes on without them.
    FakeHost host({0, 0, 400, 40}, 100, 102);
    LayoutTree tree(host);
    Build(tree, R"(<sizerpane><pane id="A"/><pane id="B"/><pane id="C"/><pane id="D"/></sizerpane>)");
    auto* root = dynamic_cast<LayoutSiteGroupImpl*>(tree.GetRoot());
    EXPECT_TRUE(root->GetEntry(0).sash);
    EXPECT_TRUE(root->GetEntry(1).sash);
    EXPECT_FALSE(root->GetEntry(2).sash);
    // The gap stays although the bar is missing. Each pane before D takes 99 pixels plus a step of
    // 3, so D starts at 3 * 102 = 306.
    EXPECT_EQ(BoundsOf(tree, "D"), (LayoutRect{306, 0, 101, 40}));
    // An id coming back is used at the next layout.
    tree.HideSite(Find(tree, "A"));
    // A's bar went away with A, and its id now serves the bar between C and D.
    EXPECT_TRUE(root->GetEntry(2).sash);
    CheckTree(tree);
}

// ---- Docking -------------------------------------------------------------------------------

struct DockCase {
    // Each case names a starting tree, a place and a site; the expected text covers both the new
    // structure and the shares.
    const char* what;
    std::string initial;  // empty: empty tree
    std::string target;   // empty: dock at the tree's edge
    int side;
    // The percentage for the docked site, or 0 to let the tree propose one; a pane docked beside a
    // single pane then gets 25.
    int ratio;
    std::string site;  // a pane id or a sizerpane
    std::string expected;
};

class DockTest : public ::testing::TestWithParam<DockCase> {};

// A text starting with '<' is loaded into a scratch tree and taken out whole. RemoveSite(nullptr)
// gives up the root, so the site stays valid after the scratch tree is destroyed. The text must
// not be empty, since front() reads its first character.
std::unique_ptr<ILayoutSite> SiteFrom(FakeHost& host, const std::string& site) {
    if (site.front() != '<')
        return Item(site);
    LayoutTree scratch(host);
    Build(scratch, site);
    return scratch.RemoveSite(nullptr);
}

TEST_P(DockTest, DocksTheSite) {
    const DockCase& c = GetParam();
    FakeHost host;
    LayoutTree tree(host);
    if (!c.initial.empty())
        Build(tree, c.initial);
    // The target is looked up after Build, because the pointer refers to a site of this very tree.
    // Null means docking at the outer edge.
    ILayoutSite* target = c.target.empty() ? nullptr : Find(tree, c.target);
    tree.DockSite(SiteFrom(host, c.site), target, c.side, c.ratio);
    EXPECT_EQ(Shape(tree), c.expected) << c.what << "\n" << tree.Dump();
    // Docking may freeze the host while it works, but each freeze has to be matched by a release
    // before it returns.
    EXPECT_EQ(host.frozen, 0);
    CheckTree(tree);
}

// No shares are given, so the two panes start out as 50/50.
const char* const kRowAB = R"(<sizerpane vertical="true"><pane id="A"/><pane id="B"/></sizerpane>)";
const char* const kLeafA = R"(<pane id="A"/>)";

// Docking along the group's direction adds a sibling: with 25 for N, the old 50/50 shrinks to 75,
// split as 37 and 38. Docking across it wraps the target in a new group that inherits the target's
// 50, and the ratio then counts inside that group, as in col(N 40, A 60). A docked group of the
// same direction is dissolved, and its children divide its share: X and Y get 20 each of the 40.
INSTANTIATE_TEST_SUITE_P(
    Docking, DockTest,
    ::testing::Values(
        DockCase{"empty tree, top", "", "", kSideTop, 0, "N", "N"},
        DockCase{"empty tree, bottom", "", "", kSideBottom, 0, "N", "N"},
        DockCase{"empty tree, left", "", "", kSideLeft, 0, "N", "N"},
        DockCase{"empty tree, right", "", "", kSideRight, 0, "N", "N"},
        DockCase{"leaf, top: a stacked group with the new window first", kLeafA, "", kSideTop, 0, "N",
                 "col(N 25, A 75)"},
        DockCase{"leaf, bottom", kLeafA, "", kSideBottom, 0, "N", "col(A 75, N 25)"},
        DockCase{"leaf, left", kLeafA, "", kSideLeft, 0, "N", "row(N 25, A 75)"},
        DockCase{"leaf, right", kLeafA, "", kSideRight, 0, "N", "row(A 75, N 25)"},
        DockCase{"leaf as target, right", kLeafA, "A", kSideRight, 0, "N", "row(A 75, N 25)"},
        DockCase{"group, left edge", kRowAB, "", kSideLeft, 0, "N", "row(N 25, A 37, B 38)"},
        DockCase{"group, right edge", kRowAB, "", kSideRight, 0, "N", "row(A 37, B 38, N 25)"},
        DockCase{"group, top edge wraps the old root", kRowAB, "", kSideTop, 0, "N",
                 "col(N 25, row(A 50, B 50) 75)"},
        DockCase{"group, bottom edge", kRowAB, "", kSideBottom, 0, "N", "col(row(A 50, B 50) 75, N 25)"},
        DockCase{"sibling after a target with ratio 25", kRowAB, "A", kSideRight, 25, "N",
                 "row(A 37, N 25, B 38)"},
        DockCase{"sibling before a target", kRowAB, "B", kSideLeft, 25, "N", "row(A 37, N 25, B 38)"},
        DockCase{"above a target in a row: a new stacked group", kRowAB, "A", kSideTop, 40, "N",
                 "row(col(N 40, A 60) 50, B 50)"},
        DockCase{"below a target in a row", kRowAB, "B", kSideBottom, 40, "N",
                 "row(A 50, col(B 60, N 40) 50)"},
        DockCase{"a row docked into a row: children merge", kRowAB, "", kSideLeft, 0,
                 R"(<sizerpane vertical="true"><pane id="X"/><pane id="Y"/></sizerpane>)",
                 "row(X 21, Y 21, A 29, B 29)"},
        DockCase{"a column docked above a target in a row takes its place", kRowAB, "A", kSideTop, 40,
                 R"(<sizerpane vertical="false"><pane id="X"/><pane id="Y"/></sizerpane>)",
                 "row(col(X 20, Y 20, A 60) 50, B 50)"},
        DockCase{"a column docked below a target in a row", kRowAB, "B", kSideBottom, 40,
                 R"(<sizerpane vertical="false"><pane id="X"/><pane id="Y"/></sizerpane>)",
                 "row(A 50, col(B 60, X 20, Y 20) 50)"}));

// The three calls take the paths that create a group at the root and, with A as the target, a
// group inside a group.
TEST(LayoutDocking, DockingIntoAnUnsizedTreeDoesNotDivideByZero) {
    // Regression: a managed window that was never sized gives its groups no width to divide by.
    FakeHost host({0, 0, 0, 0});
    LayoutTree tree(host);
    tree.DockSite(Item("A"), nullptr, kSideRight, 0);
    tree.DockSite(Item("B"), nullptr, kSideRight, 0);
    tree.DockSite(Item("C"), Find(tree, "A"), kSideBottom, 0);
    // The new panes get the same quarter as in a tree with a real size, so the shares do not
    // depend on the area.
    EXPECT_EQ(Shape(tree), "row(col(A 75, C 25) 75, B 25)");
    CheckTree(tree);
}

// Even the first pane, which needs neither group nor sash, goes through adoption and one tab
// update.
TEST(LayoutDocking, DockedWindowsAreAdoptedAndTheirTabsUpdated) {
    FakeHost host;
    LayoutTree tree(host);
    tree.DockSite(Item("A"), nullptr, kSideLeft, 0);
    FakeWindow* a = WindowOf(Find(tree, "A"));
    EXPECT_TRUE(a->adopted);
    EXPECT_EQ(a->tabUpdates, 1);
    // A pane that is the root itself fills the client area exactly; the extra pixel at the far
    // edge appears only inside a group.
    EXPECT_EQ(a->GetBounds(), (LayoutRect{0, 0, 400, 300}));
}

// ---- Removing ------------------------------------------------------------------------------

struct RemoveCase {
    const char* what;
    std::string initial;
    std::string remove;
    std::string expected;
};

// After a removal a group with a single child left must not remain, and neither may a group sit
// directly inside one of the same direction.
class RemoveTest : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveTest, RemovesAndCollapses) {
    const RemoveCase& c = GetParam();
    FakeHost host;
    LayoutTree tree(host);
    Build(tree, c.initial);
    // The pointer is kept so that the test can check that the very same object comes back.
    LayoutSiteItemImpl* site = Find(tree, c.remove);
    ASSERT_TRUE(site);
    std::unique_ptr<ILayoutSite> removed = tree.RemoveSite(site);
    // Ownership moves to the caller, and the site must no longer point to the group it came from,
    // which may be destroyed by the collapse.
    ASSERT_EQ(removed.get(), site);
    EXPECT_EQ(removed->GetGroup(), nullptr);
    EXPECT_EQ(Shape(tree), c.expected) << c.what << "\n" << tree.Dump();
    CheckTree(tree);
}

// If B leaves a column holding 30, A moves up and takes the 30, not its own 50. In the merging
// case the surviving row holds 50 and lies in another row, so X and Y join that row with 25 each.
// In the case before it, Y lands in a column, a different direction, and the column stays.
INSTANTIATE_TEST_SUITE_P(
    Removing, RemoveTest,
    ::testing::Values(
        RemoveCase{"the survivor of the root becomes the root", kRowAB, "B", "A"},
        RemoveCase{"one of three stays a group",
                   R"(<sizerpane><pane id="A"/><pane id="B"/><pane id="C"/></sizerpane>)", "B",
                   "row(A 51, C 49)"},
        RemoveCase{
            "a leaf survivor takes the group's place and share",
            R"(<sizerpane><sizerpane vertical="false" sizeRatio="30"><pane id="A"/><pane id="B"/></sizerpane><pane id="C" sizeRatio="70"/></sizerpane>)",
            "B", "row(A 30, C 70)"},
        RemoveCase{
            "a survivor of the other orientation keeps its group",
            R"(<sizerpane><sizerpane vertical="false" sizeRatio="30"><pane id="A"/><sizerpane vertical="true"><pane id="X"/><pane id="Y"/></sizerpane></sizerpane><pane id="C" sizeRatio="70"/></sizerpane>)",
            "X", "row(col(A 50, Y 50) 30, C 70)"},
        RemoveCase{
            "a survivor of the grandparent's orientation merges into it",
            R"(<sizerpane><sizerpane vertical="false" sizeRatio="50"><pane id="A"/><sizerpane vertical="true"><pane id="X"/><pane id="Y"/></sizerpane></sizerpane><pane id="C" sizeRatio="50"/></sizerpane>)",
            "A", "row(X 25, Y 25, C 50)"},
        RemoveCase{"the only window leaves an empty tree", kLeafA, "A", ""}));

// Two groups with two children each use one bar apiece, hence 98 free ids. Taking the root out
// must return both, or the pool would shrink each time a whole tree is moved.
TEST(LayoutRemoving, RemovingTheWholeTreeHandsItBackWithoutSashes) {
    FakeHost host;
    LayoutTree tree(host);
    Build(
        tree,
        R"(<sizerpane><pane id="A"/><sizerpane vertical="false"><pane id="B"/><pane id="C"/></sizerpane></sizerpane>)");
    EXPECT_EQ(host.pool.FreeCount(), 98u);
    std::unique_ptr<ILayoutSite> all = tree.RemoveSite(nullptr);
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(host.pool.FreeCount(), 100u);
    ASSERT_TRUE(all);
    // Docked elsewhere, it lays out again.
    LayoutTree other(host);
    // The bars are created anew by the tree that receives the site, and the inner column keeps its
    // structure.
    other.DockSite(std::move(all), nullptr, kSideLeft, 0);
    EXPECT_EQ(Shape(other), "row(A 50, col(B 50, C 50) 50)");
    CheckTree(other);
}

// ---- Hiding and showing --------------------------------------------------------------------

TEST(LayoutShowing, ShowingAgainGivesAShareBackAndTheFocus) {
    FakeHost host({0, 0, 400, 100});
    LayoutTree tree(host);
    Build(tree, R"(<sizerpane><pane id="A"/><pane id="B"/></sizerpane>)");
    LayoutSiteItemImpl* b = Find(tree, "B");
    tree.HideSite(b);
    // B stays in the group with its old 50, which does not count towards the 100 of the visible
    // children.
    EXPECT_EQ(Shape(tree), "row(A 100, B 50)");
    EXPECT_EQ(BoundsOf(tree, "A"), (LayoutRect{0, 0, 401, 100}));
    tree.ShowSite(b);
    // B was 201 wide: capped at half the group, 200 of A's 401 is 49 percent, shared as 96.
    EXPECT_EQ(Shape(tree), "row(A 51, B 49)");
    // Showing a pane moves the focus to it, exactly once.
    EXPECT_EQ(WindowOf(b)->focused, 1);
    CheckTree(tree);
}

// With B and C both hidden their column has nothing to show and A takes the full width. Showing C
// has to bring back the column as well, not just the pane.
TEST(LayoutShowing, ShowingInAHiddenGroupWalksUpToTheVisibleParent) {
    FakeHost host({0, 0, 400, 100});
    LayoutTree tree(host);
    Build(
        tree,
        R"(<sizerpane><pane id="A"/><sizerpane vertical="false"><pane id="B"/><pane id="C"/></sizerpane></sizerpane>)");
    tree.HideSite(Find(tree, "B"));
    tree.HideSite(Find(tree, "C"));
    EXPECT_EQ(BoundsOf(tree, "A"), (LayoutRect{0, 0, 401, 100}));
    tree.ShowSite(Find(tree, "C"));
    // Only the pane asked for returns; its neighbour in the column stays hidden.
    EXPECT_TRUE(Find(tree, "C")->IsVisible());
    EXPECT_FALSE(Find(tree, "B")->IsVisible());
    // C starts 3 pixels after A ends, the usual step between neighbours, which shows that the
    // column was really laid out again.
    EXPECT_EQ(BoundsOf(tree, "C").x, BoundsOf(tree, "A").width + 3);
    CheckTree(tree);
}

// ---- Sash moves ----------------------------------------------------------------------------

struct SashMoveCase {
    // The offsets at the limits are the ones the geometry cases give for 100 pixels at 50/50: -14
    // and 18 side by side, -29 and 33 stacked.
    const char* what;
    bool vertical;
    int offset;  // along the drag axis, already clamped by the sash
    std::string expected;
    // Width or height of A after the move, one pixel less than its share of the 100 pixels.
    int firstExtent;
};

// Each move is made on a fresh tree, since one move changes the extents the next would start from.
class SashMoveTest : public ::testing::TestWithParam<SashMoveCase> {};

TEST_P(SashMoveTest, SharesFollowTheSash) {
    const SashMoveCase& c = GetParam();
    FakeHost host({0, 0, 100, 100});
    LayoutTree tree(host);
    Build(tree, std::string("<sizerpane vertical=\"") + (c.vertical ? "true" : "false") +
                    R"("><pane id="A"/><pane id="B"/></sizerpane>)");
    auto* root = dynamic_cast<LayoutSiteGroupImpl*>(tree.GetRoot());
    // The sash after the first child is the only one in a group of two. Id and identity both come
    // from it, as an event of its own would carry them.
    const LayoutSash* sash = root->GetEntry(0).sash.get();
    // The other axis gets 7, which must have no effect: a group reads only the offset along its
    // own direction.
    EXPECT_TRUE(tree.ApplySashMove(sash->GetId(), sash->Identity(), c.vertical ? c.offset : 7,
                                   c.vertical ? 7 : c.offset));
    EXPECT_EQ(Shape(tree), c.expected) << c.what;
    const LayoutRect a = BoundsOf(tree, "A");
    EXPECT_EQ(c.vertical ? a.width : a.height, c.firstExtent) << c.what;
    CheckTree(tree);
}

// New shares come from the extents on screen, not from the old percentages. A and B are 49 and 51
// pixels, so -14 gives 35 to 65 and 18 gives 67 to 33. That is also why a move of 0 turns 50/50
// into 49/51.
INSTANTIATE_TEST_SUITE_P(
    SashMoves, SashMoveTest,
    ::testing::Values(SashMoveCase{"side by side, lower limit", true, -14, "row(A 35, B 65)", 34},
                      SashMoveCase{"side by side, upper limit", true, 18, "row(A 67, B 33)", 66},
                      SashMoveCase{"side by side, no move", true, 0, "row(A 49, B 51)", 48},
                      SashMoveCase{"stacked, lower limit", false, -29, "col(A 20, B 80)", 19},
                      SashMoveCase{"stacked, upper limit", false, 33, "col(A 82, B 18)", 81}));

TEST(LayoutSashMoves, LimitsKeepTheMinimumExtents) {
    // Side by side a sash stops 35 pixels into the child before it and at the next child's share
    // less 32; stacked the constants are 20 and 17.
    for (const bool vertical : {true, false}) {
        FakeHost host({0, 0, 300, 300});
        LayoutTree tree(host);
        Build(tree, std::string("<sizerpane vertical=\"") + (vertical ? "true" : "false") +
                        R"("><pane id="A" sizeRatio="40"/><pane id="B" sizeRatio="60"/></sizerpane>)");
        auto* root = dynamic_cast<LayoutSiteGroupImpl*>(tree.GetRoot());
        const auto& e = root->GetEntry(0);
        // B holds 60 percent of the 300 pixels.
        const int shareB = 180;
        const int before = vertical ? kMinExtentSideBySide : kMinExtentStacked;
        // The bar lies at 119, one less than A's 120 pixels, so the lower limit is 35 - 119 = -84
        // side by side and 20 - 119 = -99 stacked. Using the bar's position works here because the
        // first child starts at 0.
        EXPECT_EQ(e.lowerLimit, before - (vertical ? e.sashRect.x : e.sashRect.y));
        // The step of 3 between neighbours comes off the minimum: 180 - 32 = 148 side by side, 180
        // - 17 = 163 stacked.
        EXPECT_EQ(e.upperLimit, shareB - (before - 3));
    }
}

// Covers three situations in turn: a tree without a root, an id that no bar uses, and a real bar
// between neighbours without any extent.
TEST(LayoutSashMoves, UnknownSashOrUnsizedNeighboursChangeNothing) {
    FakeHost host({0, 0, 100, 100});
    LayoutTree tree(host);
    // Only its address matters; it stands for a source that is none of the tree's sashes.
    int unrelated = 0;
    EXPECT_FALSE(tree.ApplySashMove(100, &unrelated, 5, 5));
    Build(tree, kPair);
    EXPECT_FALSE(tree.ApplySashMove(150, &unrelated, 5, 5));
    host.SetClient({0, 0, 0, 0});
    tree.Layout();
    // Regression: neighbours laid out at no width must not be divided by.
    auto* root = dynamic_cast<LayoutSiteGroupImpl*>(tree.GetRoot());
    // Window bounds and stored layout sizes are all cleared, because a layout at no area still
    // gives B a width of 1.
    WindowOf(root->GetChild(1))->SetBounds({});
    root->GetChild(0)->SetLayoutSize(0, 0);
    root->GetChild(1)->SetLayoutSize(0, 0);
    const LayoutSash* sash = root->GetEntry(0).sash.get();
    // True although nothing moved: the result says that the sash belongs to this tree, not that
    // the shares changed.
    EXPECT_TRUE(tree.ApplySashMove(sash->GetId(), sash->Identity(), 5, 5));
    EXPECT_EQ(Shape(tree), "row(A 50, B 50)");
}

// Sashes were told by id only: an event of another window with the id moved this tree's panes.
TEST(LayoutSashMoves, ASashIdFromAnotherSourceChangesNothing) {
    FakeHost host({0, 0, 100, 100});
    LayoutTree tree(host);
    Build(tree, kPair);
    auto* root = dynamic_cast<LayoutSiteGroupImpl*>(tree.GetRoot());
    const LayoutSash* sash = root->GetEntry(0).sash.get();
    const std::string before = Shape(tree);
    // Another address and a null one are both tried with an id that does exist, so the source
    // alone decides.
    int other = 0;
    for (const void* source : {static_cast<const void*>(&other), static_cast<const void*>(nullptr)})
        EXPECT_FALSE(tree.ApplySashMove(sash->GetId(), source, 20, 5));
    EXPECT_EQ(Shape(tree), before);
    // The same offsets are accepted with the right identity, which shows that the refusals above
    // did not come from the move itself.
    EXPECT_TRUE(tree.ApplySashMove(sash->GetId(), sash->Identity(), 20, 5));
    EXPECT_NE(Shape(tree), before);
}

// ---- Previews ------------------------------------------------------------------------------

struct PreviewCase {
    const char* what;
    // Empty for the edge of the whole tree, as in the docking cases.
    std::string target;
    int side;
    LayoutRect expected;
};

// Previews run on the tree before anything is docked, so the rectangles are measured against A and
// B as they lie now.
class PreviewTest : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewTest, ProposesWhereTheSiteWouldGo) {
    const PreviewCase& c = GetParam();
    FakeHost host({0, 0, 400, 300});
    LayoutTree tree(host);
    Build(tree, kRowAB);
    // N has never been laid out and has no size to keep, so a quarter of the area is proposed: 100
    // of 400 or 75 of 300.
    auto dragged = Item("N");
    ILayoutSite* target = c.target.empty() ? nullptr : Find(tree, c.target);
    EXPECT_EQ(tree.GetDockPreviewRect(dragged.get(), target, c.side), c.expected) << c.what;
}

// At the far edges the rectangle starts one pixel early: 400 - 100 - 1 = 299 and 300 - 75 - 1 =
// 224. Between siblings the place is A's half of 302, which is 151. Below B it keeps B's left edge
// and width. An unknown side gives an empty rectangle.
INSTANTIATE_TEST_SUITE_P(
    Previews, PreviewTest,
    ::testing::Values(PreviewCase{"right edge: a quarter of the width", "", kSideRight, {299, 0, 100, 300}},
                      PreviewCase{"left edge", "", kSideLeft, {0, 0, 100, 300}},
                      PreviewCase{"top edge", "", kSideTop, {0, 0, 400, 75}},
                      PreviewCase{"bottom edge", "", kSideBottom, {0, 224, 400, 75}},
                      PreviewCase{
                          "after the first of a row", "A", kSideRight, {0 + 50 * 302 / 100, 0, 100, 300}},
                      PreviewCase{"below a target of a row", "B", kSideBottom, {202, 224, 201, 75}},
                      PreviewCase{"a side out of range", "", 7, {}}));

// Codes next to the accepted range give -1, so a caller has to check the result before using it as
// a side.
TEST(LayoutSides, DockCodesMapToSides) {
    EXPECT_EQ(DockCodeToSide(2), kSideTop);
    EXPECT_EQ(DockCodeToSide(5), kSideRight);
    EXPECT_EQ(DockCodeToSide(1), -1);
    EXPECT_EQ(DockCodeToSide(6), -1);
}

// The last argument picks the axis to divide: true the width, false the height. A wanted size of 0
// becomes a quarter, 350 is cut to half of 400, and 60 stays because it is below half of 300. A
// negative area counts as 0.
TEST(LayoutSides, ProposedSizesAreAQuarterAndAtMostHalf) {
    EXPECT_EQ(ProposeDockSize(400, 300, 0, 0, true), (LayoutSize{100, 300}));
    EXPECT_EQ(ProposeDockSize(400, 300, 350, 0, true), (LayoutSize{200, 300}));
    EXPECT_EQ(ProposeDockSize(400, 300, 0, 60, false), (LayoutSize{400, 60}));
    EXPECT_EQ(ProposeDockSize(-5, 300, 0, 0, true), (LayoutSize{0, 300}));
}

}  // namespace
