// Tool windows with real windows and the real pointer: closing hides their palettes and the frame,
// showing a palette brings the frame back, hidden ones stay hidden across a save and a load, one
// emptied by a drop goes away, and the title follows the only group's shown palette.
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "tests/support/x11_map_state.h"
#include "tests/ui_framework/docking/docking_fixture.h"
#include "ui/framework/docking/docked_palettes_holder.h"
#include "ui/framework/docking/docked_palettes_tab_control.h"
#include "ui/framework/docking/drag_manager.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/panes_place_holder.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/frame/window_registry.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/sstream.h>
#include <wx/uiaction.h>
#include <wx/xml/xml.h>

#include <map>
#include <memory>

using namespace docking_test;
using penvale::test::PumpEvents;

namespace {

class ToolWindowTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        RegisterWindowCreator("", &creator_);
        frame_ = new MainFrame;
        wxTheApp->SetTopWindow(frame_);
        place_ = new GenericPanesPlaceHolder(frame_);
        frame_->manager = place_;
        frame_->SetClientSize(600, 450);
        place_->SetSize(frame_->GetClientSize());
    }
    void TearDown() override {
        if (wxGetMouseState().LeftIsDown())
            wxUIActionSimulator().MouseUp();
        DragManager::Get().Shutdown();
        SetActivePalette(nullptr);
        DestroyAllToolWindows();
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        PumpEvents();
        Tests_ResetWindowRegistry();
    }
    ToolWindow* Float(const char* id, const wxPoint& at) {
        auto* tool = new ToolWindow(Make(frame_, id), at, wxSize(220, 160));
        if (!WaitFor([&] { return tool->IsShownOnScreen(); }) || !PlaceAt(tool, at))
            ADD_FAILURE() << "the tool window did not stand at its place";
        return tool;
    }
    static DockedPalettesHolder* GroupOf(ToolWindow* tool) {
        return dynamic_cast<DockedPalettesHolder*>(GetFirstShownHolder(tool->GetPlaceHolder()));
    }

    Creator creator_;
    MainFrame* frame_ = nullptr;
    GenericPanesPlaceHolder* place_ = nullptr;
};

TEST_F(ToolWindowTest, ClosingHidesBothPalettesAndTheFrameAndShowingOneBringsItBack) {
    frame_->Show();
    ASSERT_TRUE(PlaceAt(frame_, wxPoint(40, 60)));
    ToolWindow* tool = Float("first", wxPoint(300, 200));
    DockedPalettesHolder* group = GroupOf(tool);
    ASSERT_NE(group, nullptr);
    // Alone in its tool window the group shows no title bar: the caption serves.
    EXPECT_FALSE(group->GetTitleBar()->IsShown());
    Palette* first = group->GetShownPalette();
    Palette* second = Make(frame_, "second");
    group->AddPalette(second, true);
    ASSERT_TRUE(WaitFor([&] { return second->IsShownOnScreen(); }));

    // The caption's close button, clicked for real.
    ToolWindowCaption* caption = tool->GetCaption();
    const widgets::Control* button = caption->GetControls().front();
    const wxPoint centre = caption->GetBounds().GetPosition() + button->GetRect().GetPosition() +
                           wxPoint(button->GetRect().width / 2, button->GetRect().height / 2);
    const wxPoint at = caption->GetScreenPosition() + centre;
    wxUIActionSimulator mouse;
    mouse.MouseMove(at);
    ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == at && caption->GetHot() == button; }));
    mouse.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return !tool->IsShown(); }));
    EXPECT_TRUE(ToolWindow::All().count(tool));
    EXPECT_TRUE(group->GetPalettes().empty());
    EXPECT_EQ(group->GetHiddenPalettes().size(), 2u);

    // What the Window menu does to show a palette: the frame comes back with it.
    ActivateOrFloatPalette(second);
    ASSERT_TRUE(WaitFor([&] { return tool->IsShown() && second->IsShown(); }));
    EXPECT_EQ(second->GetParent(), group);
    EXPECT_EQ(first->GetParent(), group->FindInvisibleHolder());
    EXPECT_EQ(GetActivePalette(), second);
    EXPECT_TRUE(group->IsShown());
}

// A window manager maps a new window inside its frame before it moves the frame into place; a
// configure event read in between tells the program the frame's first position, and nothing
// later tells it otherwise until the window manager marks the window shown.
TEST_F(ToolWindowTest, ItKnowsItsPlaceOnceTheWindowManagerShowsIt) {
    frame_->Show();
    ToolWindow* tool = Float("first", wxPoint(300, 200));
    ASSERT_TRUE(penvale::test::SendConfigureAt(tool->GetHandle(), 0, 0));
    ASSERT_TRUE(WaitFor([&] { return tool->GetPosition() == wxPoint(0, 0); }));
    ASSERT_TRUE(penvale::test::RewriteWmState(tool->GetHandle()));
    EXPECT_TRUE(WaitFor([&] { return tool->GetPosition() == wxPoint(300, 200); }));
    EXPECT_TRUE(penvale::test::WaitForPlacement(tool));
}

TEST_F(ToolWindowTest, HiddenToolWindowsStayHiddenAcrossSaveAndLoad) {
    frame_->Show();
    ToolWindow* shown = Float("shown", wxPoint(300, 200));
    ToolWindow* hidden = Float("hidden", wxPoint(100, 300));
    hidden->Close();
    ASSERT_FALSE(hidden->IsShown());
    ASSERT_TRUE(shown->IsShown());

    std::unique_ptr<wxXmlNode> saved(SaveToolWindows());
    ASSERT_EQ(saved->GetName(), "toolwindows");
    // The set is ordered by address: compare without order.
    std::map<wxString, wxString> visibleById;
    for (const wxXmlNode* tool = saved->GetChildren(); tool; tool = tool->GetNext()) {
        EXPECT_EQ(tool->GetName(), "toolwindow");
        const wxXmlNode* holder = tool->GetChildren();
        ASSERT_TRUE(holder && holder->GetName() == "panesPlaceHolder");
        wxString id;
        for (const wxXmlNode* n = holder; n; n = n->GetChildren())
            if (n->GetName() == "palette")
                id = n->GetAttribute("id");
        visibleById[id] = tool->GetAttribute("visible");
    }
    EXPECT_EQ(visibleById, (std::map<wxString, wxString>{{"shown", "true"}, {"hidden", "false"}}));

    DestroyAllToolWindows();
    PumpEvents();
    ASSERT_TRUE(ToolWindow::All().empty());
    ASSERT_EQ(FindWindowCreateInfo("shown", ""), nullptr);
    // A tool window that holds no group is dropped.
    saved->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "toolwindow"));
    LoadToolWindows(saved.get());
    ASSERT_EQ(ToolWindow::All().size(), 2u);
    std::map<wxString, bool> shownById;
    for (ToolWindow* tool : ToolWindow::All()) {
        const std::vector<Palette*> palettes = tool->GetPlaceHolder()->GetAllPalettes();
        ASSERT_EQ(palettes.size(), 1u);
        shownById[FindWindowCreateInfoByWindow(palettes.front())->GetId()] = tool->IsShown();
    }
    EXPECT_EQ(shownById, (std::map<wxString, bool>{{"shown", true}, {"hidden", false}}));
}

TEST_F(ToolWindowTest, AToolWindowDroppedOnAStripPreviewsItsTabsAndGoes) {
    auto* group = new DockedPalettesHolder(place_);
    place_->AddWindow(group, nullptr, kSideLeft, 0);
    group->ShowHolder();
    group->AddPalette(Make(frame_, "a"), true);
    group->AddPalette(Make(frame_, "b"), true);
    frame_->Show();
    ASSERT_TRUE(PlaceAt(frame_, wxPoint(40, 60)));
    auto* strip = group->GetDockedTabStrip();
    ASSERT_TRUE(WaitFor([&] { return strip->IsShownOnScreen(); }));
    wxPoint overTab;
    ASSERT_TRUE(PointAtTab(strip, 1, overTab));

    ToolWindow* tool = Float("floating", wxPoint(250, 150));
    wxWeakRef<ToolWindow> weak = tool;
    Palette* floating = tool->GetPlaceHolder()->GetAllPalettes().front();
    wxUIActionSimulator mouse;
    const wxPoint grip = tool->GetCaption()->GetScreenPosition() + wxPoint(30, 9);
    mouse.MouseMove(grip);
    ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == grip; }));
    mouse.MouseDown();
    ASSERT_TRUE(WaitFor([&] { return tool->GetCaption()->IsPressed(); }));
    mouse.MouseMove(grip + wxPoint(DragSource::GetDragThreshold().x + 3, 0));
    ASSERT_TRUE(WaitFor([&] { return DragManager::Get().IsDragging(); }));

    // Over the strip the tool window disappears and its palette shows as a tab under the pointer.
    for (const wxPoint& p : {overTab + wxPoint(0, -80), overTab}) {
        mouse.MouseMove(p);
        ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == p; }));
    }
    ASSERT_TRUE(WaitFor([&] { return strip->GetPreviewed() == tool && !tool->IsShown(); }));
    EXPECT_EQ(strip->GetTabs().size(), 3u);
    // The preview tab comes in at the end and then follows the pointer along the strip.
    EXPECT_EQ(strip->IndexOfPalette(floating), 2);
    mouse.MouseMove(overTab + wxPoint(1, 0));
    ASSERT_TRUE(WaitFor([&] { return strip->IndexOfPalette(floating) == 1; }));
    EXPECT_EQ(strip->GetTabs().size(), 3u);

    mouse.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return !DragManager::Get().IsDragging() && !weak; }));
    EXPECT_EQ(floating->GetParent(), group);
    EXPECT_EQ(strip->IndexOfPalette(floating), 1);
    EXPECT_EQ(GetActivePalette(), floating);
    EXPECT_TRUE(ToolWindow::All().empty());
}

TEST_F(ToolWindowTest, TheTitleFollowsTheOnlyGroupAndTwoGroupsShowTheirTitleBars) {
    frame_->Show();
    ToolWindow* tool = Float("one", wxPoint(300, 200));
    UpdateAllToolWindowTitles();
    EXPECT_EQ(tool->GetTitle(), "Title of one");
    DockedPalettesHolder* first = GroupOf(tool);

    auto* second = new DockedPalettesHolder(tool->GetPlaceHolder());
    tool->GetPlaceHolder()->AddWindow(second, first, kSideRight, 0);
    second->ShowHolder();
    second->AddPalette(Make(frame_, "two"), true);
    tool->GetPlaceHolder()->Layout();
    UpdateAllToolWindowTitles();
    EXPECT_EQ(tool->GetTitle(), "");
    EXPECT_TRUE(first->GetTitleBar()->IsShown());
    EXPECT_TRUE(second->GetTitleBar()->IsShown());
    // A tool window with two shown groups is no target by its caption, but each group is.
    EXPECT_FALSE(tool->CanDock(first));
    EXPECT_TRUE(second->CanDock(first));
}

TEST_F(ToolWindowTest, ItsEdgesResizeIt) {
    frame_->Show();
    ToolWindow* tool = Float("sized", wxPoint(300, 200));
    const wxSize before = tool->GetSize();
    const wxPoint edge = tool->GetScreenPosition() + wxPoint(before.x - 1, before.y / 2);
    wxUIActionSimulator mouse;
    mouse.MouseMove(edge);
    ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == edge; }));
    mouse.MouseDown();
    mouse.MouseMove(edge + wxPoint(40, 10));
    ASSERT_TRUE(WaitFor([&] { return tool->GetSize().x == before.x + 40; }));
    mouse.MouseUp();
    EXPECT_EQ(tool->GetSize().y, before.y);
    EXPECT_EQ(tool->GetScreenPosition(), wxPoint(300, 200));
    // The panes follow.
    EXPECT_EQ(tool->GetPlaceHolder()->GetSize().x, before.x + 40 - 2 * ToolWindow::kBorder);
}

TEST_F(ToolWindowTest, AToolWindowDroppedOnTheRightZoneOfAGroupDocksItsTreeBesideIt) {
    auto* group = new DockedPalettesHolder(place_);
    place_->AddWindow(group, nullptr, kSideLeft, 0);
    group->ShowHolder();
    group->AddPalette(Make(frame_, "docked"), true);
    frame_->Show();
    ASSERT_TRUE(PlaceAt(frame_, wxPoint(40, 60)));
    ASSERT_TRUE(WaitFor([&] { return group->GetSize() == wxSize(600, 450); }));

    ToolWindow* tool = Float("floating", wxPoint(250, 150));
    wxWeakRef<ToolWindow> weak = tool;
    DockedPalettesHolder* floatingGroup = GroupOf(tool);
    wxUIActionSimulator mouse;
    const wxPoint grip = tool->GetCaption()->GetScreenPosition() + wxPoint(30, 9);
    mouse.MouseMove(grip);
    ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == grip; }));
    mouse.MouseDown();
    ASSERT_TRUE(WaitFor([&] { return tool->GetCaption()->IsPressed(); }));
    mouse.MouseMove(grip + wxPoint(DragSource::GetDragThreshold().x + 3, 0));
    ASSERT_TRUE(WaitFor([&] { return DragManager::Get().IsDragging(); }));

    // The central docker stands in the middle of the group; its right zone is 35 pixels right.
    const wxRect area = group->GetScreenRect();
    const wxPoint centre(area.x + area.width / 2, area.y + area.height / 2);
    for (const wxPoint& p : {centre - wxPoint(100, 0), centre, centre + wxPoint(35, 0)}) {
        mouse.MouseMove(p);
        ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == p; }));
    }
    ASSERT_TRUE(WaitFor([&] {
        return DragManager::Get().GetCurrentSite() == static_cast<DockingSite*>(group) &&
               DragManager::Get().GetCurrentCode() == kDockRight;
    }));
    ASSERT_NE(DragManager::Get().GetPreviewWindow(), nullptr);
    EXPECT_NEAR(DragManager::Get().GetPreviewWindow()->GetScreenRect().GetRight(), area.GetRight(), 1);

    mouse.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return !DragManager::Get().IsDragging() && !weak; }));
    // The tool window's group now stands at the right of the docked one, with its title bar.
    EXPECT_EQ(floatingGroup->GetParent(), place_);
    EXPECT_NE(place_->FindSite(floatingGroup), nullptr);
    ASSERT_TRUE(WaitFor([&] { return floatingGroup->GetRect().x > group->GetRect().GetRight(); }));
    EXPECT_TRUE(floatingGroup->GetTitleBar()->IsShown());
    EXPECT_EQ(place_->GetTree().CheckInvariants(), "");
    EXPECT_EQ(DragManager::Get().GetPreviewWindow(), nullptr);
}

}  // namespace
