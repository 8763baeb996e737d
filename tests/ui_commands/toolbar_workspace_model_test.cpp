// The toolbars' workspace elements as records (reading rules, byte-exact round trip) and the
// geometry of dragging and sizing toolbars: floating-frame hit test, resize in whole buttons,
// and the dock-bar row and offset a drop chooses.
#include "ui/commands/model/toolbar_workspace_model.h"

#include "ui/framework/model/dock_bar_layout.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>

using namespace tarvo::ui::toolbars;

namespace {

// The document takes ownership of root and deletes it on return, so callers pass a freshly written
// element and must not use it again.
std::string Bytes(wxXmlNode* root) {
    wxXmlDocument document;
    document.SetRoot(root);
    wxStringOutputStream out;
    document.Save(out);
    return out.GetString().ToStdString();
}

// The stream reads text in place without copying it, which is enough because loading finishes
// here. Nodes reached through GetRoot belong to the returned document, so callers keep it alive
// while they read.
std::unique_ptr<wxXmlDocument> Parse(const std::string& text) {
    wxMemoryInputStream in(text.data(), text.size());
    auto document = std::make_unique<wxXmlDocument>();
    EXPECT_TRUE(document->Load(in));
    return document;
}

constexpr const char* kToolbars = R"(<?xml version="1.0" encoding="UTF-8"?>
<toolbars showTooltips="false">
  <toolbar name="Standard.toolbar" custom="false" visible="true">
    <command name="FileOpen.command" visible="true"/>
    <command name="Print.command" visible="false"/>
    <separator/>
    <command name="Undo.command" visible="true"/>
  </toolbar>
  <toolbar name="mine" title="My %s tools" custom="true" visible="false">
    <command name="Copy.command" visible="true"/>
  </toolbar>
</toolbars>
)";

TEST(ToolbarWorkspaceModel, SaveLoadSaveGivesTheSameBytes) {
    const auto document = Parse(kToolbars);
    const ToolbarsElement first = ReadToolbarsElement(*document->GetRoot());
    // The bytes are compared between the first and second save, not with the source text, so the
    // layout of kToolbars does not have to match what the writer produces.
    const std::string saved = Bytes(WriteToolbarsElement(first));
    const auto again = Parse(saved);
    const ToolbarsElement second = ReadToolbarsElement(*again->GetRoot());
    EXPECT_EQ(second, first);
    EXPECT_EQ(Bytes(WriteToolbarsElement(second)), saved);

    EXPECT_FALSE(first.showTooltips);
    ASSERT_EQ(first.toolbars.size(), 2u);
    EXPECT_EQ(first.toolbars[0].items[1], (ToolbarElementItem{"Print.command", false}));
    // The separator element becomes an item of its own and keeps its place between the commands.
    EXPECT_TRUE(first.toolbars[0].items[2].separator());
    // The title is kept as text, format characters and all.
    EXPECT_EQ(first.toolbars[1].title, "My %s tools");
    EXPECT_TRUE(first.toolbars[1].custom);
    EXPECT_FALSE(first.toolbars[1].visible);
    // A toolbar without a title writes none.
    EXPECT_EQ(saved.find("title=\"\""), std::string::npos) << saved;
}

TEST(ToolbarWorkspaceModel, ReadingRules) {
    const auto document = Parse(R"(<toolbars showTooltips="TRUE">
      <toolbar name="a" visible="" custom="yes">
        <command name="" visible="false"/>
        <command name="X.command" visible="1"/>
        <label name="Y.command"/>
        <command name="Z.command"/>
      </toolbar>
      <toolbarFrame toolbarName="ignored"/>
      <toolbar/>
    </toolbars>)");
    const ToolbarsElement element = ReadToolbarsElement(*document->GetRoot());
    // Only exactly "true" is true.
    EXPECT_FALSE(element.showTooltips);
    // The toolbarFrame element is skipped, while a toolbar without attributes or commands still
    // counts.
    ASSERT_EQ(element.toolbars.size(), 2u);
    const ToolbarElement& a = element.toolbars[0];
    EXPECT_TRUE(a.visible);  // empty: the default
    EXPECT_FALSE(a.custom);
    // Four children give three items, because the label is not a command and is passed over.
    ASSERT_EQ(a.items.size(), 3u);
    EXPECT_TRUE(a.items[0].separator());  // a command without a name
    EXPECT_EQ(a.items[1], (ToolbarElementItem{"X.command", false}));
    // A missing attribute takes the default, true for visible, while "1" in the item before is
    // present and not "true", hence false.
    EXPECT_EQ(a.items[2], (ToolbarElementItem{"Z.command", true}));
    EXPECT_EQ(element.toolbars[1], ToolbarElement{});
}

TEST(ToolbarWorkspaceModel, FramesRoundTrip) {
    // The numbers are left, top, width and height. A negative top has to survive, as a frame may
    // lie above the origin.
    const std::vector<ToolbarFrameElement> frames = {{"Zoom.toolbar", 10, -20, 137, 59, false},
                                                     {"mine", 300, 400, 71, 92, true}};
    const std::string saved = Bytes(WriteToolbarFramesElement(frames));
    // Matches the exact text, so the order of the attributes is fixed too, with toolbarName last.
    EXPECT_NE(saved.find(R"(<toolbarFrame left="10" top="-20" width="137" height="59" visible="false" )"
                         R"(toolbarName="Zoom.toolbar"/>)"),
              std::string::npos)
        << saved;
    const auto document = Parse(saved);
    EXPECT_EQ(ReadToolbarFramesElement(*document->GetRoot()), frames);
}

// A button of 32 by 32. Neighbours are one pixel apart, so two take 65 and four take 131.
const LayoutItem B{32, 32, true, false};

TEST(FloatingFrameGeometry, ResizeSnapsToWholeButtons) {
    const std::vector<LayoutItem> four = {B, B, B, B};
    // The proposed rectangle is what the drag asks for, and the expected one is the frame after
    // snapping to the buttons.
    struct Case {
        const char* name;
        std::vector<LayoutItem> items;
        FrameEdge edge;
        ItemRect proposed;
        ItemRect expected;
        // Zero sets no minimum, so the rows that leave it out are shaped by the buttons alone.
        int leastWidth = 0;  // the caption's title
    };
    // The frame adds 6 to the width of the buttons and 27 to their height. In the first case 76 -
    // 6 = 70 holds two buttons (65) but not three (98), which gives 71 by 65 + 27 = 92. For the
    // top edge the old corner is 100 + 137 = 237 and 200 + 86 = 286, so the new frame starts at
    // 237 - 71 = 166 and 286 - 92 = 194.
    const Case cases[] = {
        {"right edge: two buttons a row",
         four,
         FrameEdge::Right,
         {100, 200, 76, 300},
         {100, 200, 71, 92, true}},
        {"right edge: one row", four, FrameEdge::Right, {100, 200, 500, 10}, {100, 200, 137, 59, true}},
        // One column is 32 wide, below 48: the first wrap at least 48 wide.
        {"never narrower than 48", four, FrameEdge::Right, {100, 200, 26, 300}, {100, 200, 71, 92, true}},
        {"bottom edge: 48 rule too", four, FrameEdge::Bottom, {100, 200, 71, 526}, {100, 200, 71, 92, true}},
        {"one narrow row stays", {B}, FrameEdge::Right, {0, 0, 10, 10}, {0, 0, 38, 59, true}},
        // The top and left edges keep the bottom-right corner.
        {"top edge keeps bottom-right", four, FrameEdge::Top, {100, 200, 137, 86}, {166, 194, 71, 92, true}},
        {"left edge keeps bottom-right",
         four,
         FrameEdge::Left,
         {100, 200, 206, 92},
         {169, 233, 137, 59, true}},
        // A long title keeps the frame wide enough for it, the buttons wrapped for that width.
        {"title's width", four, FrameEdge::Right, {100, 200, 26, 300}, {100, 200, 150, 59, true}, 150},
        {"title's width, left edge",
         four,
         FrameEdge::Left,
         {100, 200, 40, 92},
         {-10, 233, 150, 59, true},
         150},
        {"title's width, two rows",
         four,
         FrameEdge::Right,
         {100, 200, 26, 300},
         {100, 200, 90, 92, true},
         90},
        {"a narrower title changes nothing",
         four,
         FrameEdge::Right,
         {100, 200, 76, 300},
         {100, 200, 71, 92, true},
         60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapFloatingFrame(c.items, c.edge, c.proposed, c.leastWidth), c.expected) << c.name;
}

TEST(FloatingFrameGeometry, HitTestResizesByEdgesOnly) {
    // The caption buttons cover x from 60 to 99 and y from 5 to 18; a point on them is Client, so
    // that pressing a button does not drag the frame.
    const ItemRect buttons{60, 5, 40, 14, true};
    struct Case {
        int x, y;
        FrameHit expected;
    };
    // The left edge is 3 pixels wide, so x = 3 is already Client. The last column, 99, and the
    // last row, 49, belong to no edge. Left and right are tested before top and bottom: (0, 0) is
    // Left, but (99, 0) has passed the right edge and is Top.
    const Case cases[] = {
        {0, 25, FrameHit::Left},     {2, 25, FrameHit::Left},    {3, 25, FrameHit::Client},
        {96, 25, FrameHit::Right},   {98, 25, FrameHit::Right},  {99, 25, FrameHit::Client},
        {50, 0, FrameHit::Top},      {50, 46, FrameHit::Bottom}, {50, 49, FrameHit::Client},
        {0, 0, FrameHit::Left},      {99, 0, FrameHit::Top},     {97, 49, FrameHit::Right},
        {30, 10, FrameHit::Caption}, {70, 10, FrameHit::Client}, {30, 20, FrameHit::Client},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestFloatingFrame(100, 50, c.x, c.y, buttons), c.expected) << c.x << "," << c.y;
}

TEST(ToolbarDockDrop, RowAndOffsetUnderThePointer) {
    // The addresses only tell the bars apart, so any local object can stand for a toolbar. The
    // number after the address is the row.
    tarvo::ui::layout::DockBarRows one;
    one.Insert(&one, 0, 0);
    tarvo::ui::layout::DockBarRows two;
    int a = 0, b = 0;
    two.Insert(&a, 0, 0);
    two.Insert(&b, 1, 0);
    const tarvo::ui::layout::DockBarRows none;
    struct Case {
        const char* name;
        // A reference to the locals above, which outlive the table.
        const tarvo::ui::layout::DockBarRows& rows;
        std::vector<int> thickness;
        bool vertical;
        int x, y, offset, moving;
        DockDrop expected;
    };
    // The offset is the pointer minus the grip offset, kept between 0 and the bar's length of 600:
    // 200 - 50 = 150, 20 - 50 becomes 0 and 900 - 50 becomes 600. A vertical bar swaps the axes,
    // so y gives 300 - 20 = 280. Across the bar, 10 lies inside the 32 pixel row, while 2 and 30
    // are close enough to its edges to open a new row before or after it.
    const Case cases[] = {
        {"inside the row", one, {32}, false, 200, 10, 50, -1, {0, 150, false}},
        {"below the last row", one, {32}, false, 200, 30, 50, -1, {1, 150, true}},
        {"above the first row", one, {32}, false, 200, 2, 50, -1, {0, 150, true}},
        {"empty bar", none, {}, false, 40, 0, 10, -1, {0, 30, true}},
        {"left of the bar", one, {32}, false, 20, 10, 50, -1, {0, 0, false}},
        {"past the bar's end", one, {32}, false, 900, 10, 50, -1, {0, 600, false}},
        {"vertical bar", one, {32}, true, 10, 300, 20, -1, {0, 280, false}},
        // Just before its own row the toolbar stays there instead of opening a row.
        {"own row kept", two, {32, 32}, false, 100, 30, 0, 1, {1, 100, false}},
        {"between rows", two, {32, 32}, false, 100, 30, 0, -1, {1, 100, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolbarDockDrop(c.rows, c.thickness, c.vertical, 600, c.x, c.y, c.offset, c.moving),
                  c.expected)
            << c.name;
}

}  // namespace
