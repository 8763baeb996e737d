// The toolbars element applied to live toolbars, and the default layouts that Reset Toolbars
// restores.
#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_item.h"
#include "ui/commands/toolbars/toolbar_workspace.h"
#include "ui/framework/frame/main_frame.h"
#include "ui/framework/frame/workspace_file.h"

#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "tests/ui_commands/window/fake_command.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/weakref.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>

using namespace tarvo::ui;
using penvale::test::WaitFor;

namespace {

using Names = std::vector<wxString>;

// Puts a small toolbar in a live main frame, applies saved layouts to it or edits and resets it,
// and compares the resulting item names, where an empty name stands for a separator. The fixture
// registers four fake commands but places just A, a separator and B, so C and D are known and free
// for a test to add. Load turns XML text into the tree that LoadToolBars reads; another test makes
// that tree from the toolbar itself. The reset works from recorded defaults, which have to be
// recorded before the toolbar is changed.
class ToolbarWorkspaceTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        frame = new layout::MainFrame("toolbars", wxPoint(20, 20), wxSize(700, 300));
        weakFrame = frame;
        frame->ApplyPlacementAndShow();
        ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
        for (const char* name : {"A.command", "B.command", "C.command", "D.command"})
            new penvale::test::FakeCommand(name);
        toolbar = layout::CreateToolBar("Test.toolbar", "", 2);
        toolbar->AddButton("A.command");
        toolbar->AddSeparator();
        toolbar->AddButton("B.command");
    }
    void TearDown() override {
        // Covers the toolbars that tests add, such as mine and later, and runs before the frame
        // and the commands go.
        for (const wxString& name : layout::GetToolBarNames())
            layout::DestroyToolBar(layout::FindToolBar(name));
        if (weakFrame)
            frame->Destroy();
        EXPECT_TRUE(WaitFor([&] { return !weakFrame; })) << "the main frame was not destroyed";
        commands::DestroyAllCommands();
    }
    // A failed ASSERT ends this helper alone, and the calling test carries on. The document owns
    // the nodes, which are gone when the helper returns.
    static void Load(const std::string& text) {
        wxMemoryInputStream in(text.data(), text.size());
        wxXmlDocument document;
        ASSERT_TRUE(document.Load(in));
        layout::LoadToolBars(*document.GetRoot());
    }

    layout::MainFrame* frame = nullptr;
    wxWeakRef<wxWindow> weakFrame;
    layout::ToolBar* toolbar = nullptr;
};

TEST_F(ToolbarWorkspaceTest, AnElementAppendsWhatIsMissingAndSwitchesButtonsWithoutReordering) {
    // A is absent from the element and stays. Unknown.command has no command and is skipped, the
    // two separators before C become one, and the last one is dropped because nothing follows it.
    // Of the two toolbars that do not exist yet, the custom one is created.
    Load(R"(<toolbars showTooltips="false">
      <toolbar name="Test.toolbar" custom="false" visible="true">
        <command name="B.command" visible="false"/>
        <command name="Unknown.command"/>
        <separator/><separator/>
        <command name="C.command"/>
        <separator/>
      </toolbar>
      <toolbar name="Gone.toolbar" custom="false"><command name="A.command"/></toolbar>
      <toolbar name="mine" title="Mine" custom="true" visible="false"><command name="D.command"/></toolbar>
    </toolbars>)");
    // B keeps its place; one separator joins the end before the appended C, none after it.
    EXPECT_EQ(toolbar->GetItemNames(true), (Names{"A.command", "", "B.command", "", "C.command"}));
    EXPECT_FALSE(toolbar->IsButtonShown("B.command"));
    EXPECT_FALSE(layout::GetShowTooltips());
    EXPECT_EQ(layout::FindToolBar("Gone.toolbar"), nullptr);
    layout::ToolBar* mine = layout::FindToolBar("mine");
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->IsCustom());
    EXPECT_EQ(mine->GetDisplayTitle(), "Mine");
    EXPECT_FALSE(mine->IsShown());
    EXPECT_EQ(mine->GetItemNames(true), (Names{"D.command"}));
    // The tooltip setting does not belong to the fixture, so the test puts it back for those that
    // follow.
    layout::SetShowTooltips(true);
}

// A toolbar rebuilt at start-up gained a stray separator at its end from every restart.
TEST_F(ToolbarWorkspaceTest, ItsOwnSavedElementChangesNothingOnAToolbarThatHasItsItems) {
    const Names before = toolbar->GetItemNames(true);
    std::unique_ptr<wxXmlNode> saved(layout::SaveToolBar(*toolbar));
    wxXmlNode root(wxXML_ELEMENT_NODE, "toolbars");
    // A node deletes its children, and the smart pointer deletes the saved node, so the root gets
    // a copy; sharing the node would free it twice.
    root.AddChild(new wxXmlNode(*saved));
    layout::LoadToolBars(root);
    EXPECT_EQ(toolbar->GetItemNames(true), before);
}

TEST_F(ToolbarWorkspaceTest, ResetToolbarsBringsTheRecordedButtonsBack) {
    // Records A, a separator and B with an empty title; the edits below depart from each of these.
    layout::RememberDefaultToolBarLayouts();
    layout::CommandWorkspaceParts parts;
    layout::InstallToolbarWorkspace(parts);
    toolbar->SetButtonShown("A.command", false, true);
    toolbar->ClearButtons();
    toolbar->AddButton("C.command");
    toolbar->SetTitle("Renamed");
    toolbar->Show(false);
    // Unregistered since the record: its button comes back without a command.
    delete commands::FindCommandByName("B.command");

    const auto& restore = commands::GetInternalCommandServices().restoreToolBarDefault;
    ASSERT_TRUE(restore);
    EXPECT_TRUE(restore("Test.toolbar"));
    // Without a record under the name, the restore reports false.
    EXPECT_FALSE(restore("NoSuch.toolbar"));
    EXPECT_EQ(toolbar->GetItemNames(true), (Names{"A.command", "", "B.command"}));
    // A was hidden before the buttons were cleared, yet comes back shown, as it was when recorded.
    EXPECT_TRUE(toolbar->IsButtonShown("A.command"));
    EXPECT_EQ(toolbar->GetCommandContainer()->FindItem("B.command")->GetCommand(), nullptr);
    EXPECT_TRUE(toolbar->GetTitle().empty());
    // The restore keeps the shown state; the command shows every toolbar afterwards.
    EXPECT_FALSE(toolbar->IsShown());

    // A toolbar made later has no record.
    layout::ToolBar* later = layout::CreateCustomToolbar("later", "Later");
    // Recording happened once, above, and creating a toolbar does not add to it; the failed
    // restore also leaves the title alone.
    EXPECT_EQ(layout::FindDefaultToolBarLayout("later"), nullptr);
    EXPECT_FALSE(restore("later"));
    EXPECT_EQ(later->GetTitle(), "Later");
}

}  // namespace
