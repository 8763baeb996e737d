// Docked palette groups with real windows and the real pointer: the tab strip shows with two
// palettes, a tool window dropped on a title bar joins as tabs, dragging a title bar floats the
// group, and the selected tab survives a save and a load.
#include "tests/support/painted_container.h"
#include "tests/support/temp_scope.h"
#include "tests/ui_framework/docking/docking_fixture.h"
#include "tests/support/window_test.h"
#include "ui/framework/docking/docked_palettes_holder.h"
#include "ui/framework/docking/docked_palettes_tab_control.h"
#include "ui/framework/docking/drag_manager.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/panes_place_holder.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/frame/window_registry.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tarvo::ui;
using namespace tarvo::ui::layout;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;

namespace {

using namespace docking_test;

// Gives each test a frame filled by a place holder of 600 by 450. Tests add their groups while the
// frame is still hidden and then call ShowFrame, because the simulated pointer needs windows that
// are really on the screen. The windows are raw pointers that belong to the toolkit; TearDown
// destroys them.
class DockedGroupTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        // The registry keeps a pointer to the member, which is why TearDown resets the registry
        // while the fixture still exists.
        RegisterWindowCreator("", &creator_);
        frame_ = new MainFrame;
        wxTheApp->SetTopWindow(frame_);
        place_ = new GenericPanesPlaceHolder(frame_);
        frame_->SetClientSize(600, 450);
        // The place holder is sized by hand because groups are laid out in it before the frame is
        // shown.
        place_->SetSize(frame_->GetClientSize());
    }
    void TearDown() override {
        // A failed drag test must not leave the button down for the next one.
        if (wxGetMouseState().LeftIsDown())
            wxUIActionSimulator().MouseUp();
        // The next test's first press, on a title bar where this one pressed, must not be its
        // second click.
        if (frame_->IsShownOnScreen()) {
            EXPECT_TRUE(penvale::test::WaitPastDoubleClick(frame_));
        }
        // The drag and the active palette are let go first, while the windows they may refer to
        // still exist.
        DragManager::Get().Shutdown();
        SetActivePalette(nullptr);
        DestroyAllToolWindows();
        // Destroy on a top-level window queues it for deletion instead of deleting it at once, so
        // the loop can go on over the list. PumpEvents then lets the deletions happen, before the
        // registry is reset.
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        PumpEvents();
        Tests_ResetWindowRegistry();
    }
    // Builds a group with one palette per id, at the given side of target, or in the place holder
    // itself when target is null. The palette added last ends up as the shown one, which the tests
    // rely on. The group joins the place holder before it gets its palettes, and Layout comes last
    // so that it sees them all.
    DockedPalettesHolder* AddGroup(std::initializer_list<const char*> ids, wxWindow* target = nullptr,
                                   int side = kSideLeft) {
        auto* group = new DockedPalettesHolder(place_);
        place_->AddWindow(group, target, side, 0);
        group->ShowHolder();
        for (const char* id : ids)
            group->AddPalette(Make(frame_, id), true);
        place_->Layout();
        return group;
    }
    bool ShowFrame() {
        frame_->Show();
        // Waits for the size as well as for the window, since tests compute pointer positions from
        // the layout. A test that resizes the frame cannot use this helper, as the wait expects
        // 600 by 450.
        if (!WaitFor([&] { return frame_->IsShownOnScreen() && place_->GetSize() == wxSize(600, 450); }))
            return false;
        return PlaceAt(frame_, wxPoint(40, 60));
    }

    // Its made counter tells the load tests how many palettes were really created.
    Creator creator_;
    wxFrame* frame_ = nullptr;
    GenericPanesPlaceHolder* place_ = nullptr;
};

TEST_F(DockedGroupTest, TwoPalettesShowTheStripOneDoesNot) {
    DockedPalettesHolder* group = AddGroup({"one"});
    ASSERT_TRUE(ShowFrame());
    auto* strip = group->GetDockedTabStrip();
    EXPECT_FALSE(strip->IsShown());
    const wxSize client = group->GetClientSize();
    Palette* one = group->GetShownPalette();
    // The palette starts 1 pixel in and 21 down, under the title bar, and leaves 1 pixel free at
    // the right and at the bottom: 21 + (height - 22) = height - 1.
    EXPECT_EQ(one->GetRect(), wxRect(1, 21, client.x - 2, client.y - 22));

    group->AddPalette(Make(frame_, "two"), true);
    EXPECT_TRUE(strip->IsShown());
    const int th = strip->GetTabStripHeight();
    EXPECT_EQ(strip->GetRect(), wxRect(0, client.y - th, client.x, th));
    EXPECT_EQ(strip->GetTabs().size(), 2u);
    Palette* two = group->GetShownPalette();
    // The strip takes its height from the palette alone, whose lower edge is now 1 pixel above the
    // strip.
    EXPECT_EQ(two->GetRect(), wxRect(1, 21, client.x - 2, client.y - 22 - th));
    // The title bar names the shown palette.
    EXPECT_EQ(group->GetTitleBar()->GetTitle(), "Title of two");

    // A click on the first tab selects and activates its palette.
    wxUIActionSimulator mouse;
    wxPoint at;
    // PointAtTab also leaves the pointer on the tab: the click that follows has no move of its
    // own.
    ASSERT_TRUE(PointAtTab(strip, 0, at));
    mouse.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return GetActivePalette() == one; }));
    EXPECT_TRUE(one->IsShown());
    EXPECT_FALSE(two->IsShown());
    EXPECT_EQ(strip->GetSelection(), 0);

    // The title bar's close button, clicked for real, hides the shown palette in the group.
    ThinTitleBar* title = group->GetTitleBar();
    const wxRect close = title->GetCloseButton()->GetRect();
    const wxPoint onClose =
        title->GetScreenPosition() + title->GetBounds().GetPosition() + close.GetPosition() + wxPoint(6, 7);
    mouse.MouseMove(onClose);
    // The click waits until the title bar itself has noticed the pointer over the button; a
    // pointer that has arrived on the screen may not have been handled yet.
    ASSERT_TRUE(WaitFor([&] { return title->GetHot() == title->GetCloseButton(); }));
    mouse.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return !strip->IsShown(); }));
    // The closed palette stays a member of the group and is listed as hidden. With one visible
    // palette left, the strip goes and the other palette is shown.
    EXPECT_EQ(group->GetHiddenPalettes(), std::vector<Palette*>{one});
    EXPECT_EQ(group->GetShownPalette(), two);
}

// The title bar drawn as its paint handler draws it (the buttons each over their own part of the
// bar): the whole title where it fits, a shortened one where it does not, and never text under
// the buttons.
TEST_F(DockedGroupTest, TheTitleBarShortensItsTitleWhenNarrow) {
    DockedPalettesHolder* group = AddGroup({"with a rather long name for a narrow bar"});
    ASSERT_TRUE(ShowFrame());
    ThinTitleBar* title = group->GetTitleBar();
    auto render = [&] { return penvale::test::PaintedContainer(*title, *title); };
    // The room kept free at the right of the title: both buttons and 12 pixels.
    const int right =
        title->GetCloseButton()->GetRect().width + title->GetOptionsButton()->GetRect().width + 12;
    // The columns of the title's text: the black pixels left of the buttons, which begin 4 pixels
    // after the title's room.
    auto textColumns = [&](const wxImage& image) {
        // A column counts once, at its first nearly black pixel, and the top and bottom pixel rows
        // are left out. The scan goes 4 pixels beyond the title's room, so text that spills over
        // its end is seen too.
        std::vector<int> columns;
        for (int x = 0; x < image.GetWidth() - right + 4; ++x)
            for (int y = 1; y + 1 < image.GetHeight(); ++y)
                if (image.GetRed(x, y) < 60 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    const std::vector<int> wide = textColumns(render());
    ASSERT_FALSE(wide.empty());
    // The whole title must fit here, or the columns to compare with would come from a shortened
    // title already.
    ASSERT_LT(wide.back(), title->GetClientSize().x - right);
    // Narrower than the whole title: the bar keeps its beginning and ends it with the ellipsis.
    const int narrow = wide.back() / 2 + right;
    title->SetSize(narrow, title->GetSize().y);
    ASSERT_TRUE(WaitFor([&] { return title->GetClientSize().x == narrow; }));
    const std::vector<int> cut = textColumns(render());
    ASSERT_FALSE(cut.empty());
    EXPECT_LT(cut.back(), narrow - right);
    EXPECT_EQ(cut.front(), wide.front());
    // The last columns are the ellipsis's dots, not the title's letters there.
    const std::vector<int> begin(
        wide.begin(), std::find_if(wide.begin(), wide.end(), [&](int x) { return x > cut.back(); }));
    // A title that was merely cut off would show the same columns as the beginning of the whole
    // one. A difference means that something else was drawn at the end.
    EXPECT_NE(begin, cut);
}

TEST_F(DockedGroupTest, RemovingAnEarlierTabKeepsTheSelectedPalette) {
    DockedPalettesHolder* group = AddGroup({"a", "b", "c"});
    ASSERT_TRUE(ShowFrame());
    // The last one added is shown, so c has tab index 2. Removing a moves it to index 1, and a
    // selection kept as a bare index would then point past the end.
    Palette* c = group->GetShownPalette();
    group->ActivatePalette(c);
    Palette* a = group->GetPalettes().front();
    group->RemovePalette(a);
    EXPECT_EQ(group->GetDockedTabStrip()->GetSelectedPalette(), c);
    EXPECT_EQ(group->GetShownPalette(), c);
}

TEST_F(DockedGroupTest, AToolWindowDroppedOnATitleBarJoinsAsTabs) {
    DockedPalettesHolder* group = AddGroup({"docked"});
    AddGroup({"other"}, group, kSideRight);
    ASSERT_TRUE(ShowFrame());
    Palette* floating = Make(frame_, "floating");
    // The weak reference turns null when the tool window is destroyed, which is how the test later
    // sees that the emptied window has gone.
    wxWeakRef<ToolWindow> tool = new ToolWindow(floating, wxPoint(200, 300), wxSize(200, 150));
    ASSERT_TRUE(WaitFor([&] { return tool->IsShownOnScreen(); }));
    ASSERT_TRUE(PlaceAt(tool, wxPoint(200, 300)));
    tool->Raise();
    // A palette in a tool window sits in a group too, and that group sits in the window's own
    // place holder, so the parent of the parent is compared.
    ASSERT_EQ(floating->GetParent()->GetParent(), tool->GetPlaceHolder());

    wxUIActionSimulator mouse;
    const wxPoint grip = tool->GetCaption()->ClientToScreen(wxPoint(40, 9));
    mouse.MouseMove(grip);
    // Simulated input arrives some time after the call. Each step waits for its effect, or the
    // press could land at the pointer's old place.
    ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == grip; }));
    mouse.MouseDown();
    ASSERT_TRUE(WaitFor([&] { return tool->GetCaption()->IsPressed(); }));
    // Three pixels beyond the threshold, since a move of exactly the threshold starts no drag.
    const int step = DragSource::GetDragThreshold().x + 3;
    mouse.MouseMove(grip + wxPoint(step, 0));
    ASSERT_TRUE(WaitFor([&] { return DragManager::Get().IsDragging(); }));

    const wxPoint onTitle = group->GetTitleBar()->ClientToScreen(wxPoint(30, 10));
    // The pointer first stops 60 pixels below the title bar and then moves on to it, so the drag
    // manager gets a move that enters the target.
    for (const wxPoint& p : {onTitle + wxPoint(0, 60), onTitle}) {
        mouse.MouseMove(p);
        ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == p; }));
    }
    ASSERT_TRUE(WaitFor([&] {
        // The cast matters: a window that is also a docking site can have different addresses for
        // its two bases, so the site is compared as a DockingSite. The button may be released only
        // once both site and code are right, because they decide where the drop goes.
        return DragManager::Get().GetCurrentSite() == static_cast<DockingSite*>(group->GetTitleBar()) &&
               DragManager::Get().GetCurrentCode() == kDockCentre;
    })) << "site "
        << dynamic_cast<wxWindow*>(DragManager::Get().GetCurrentSite()) << " title "
        << static_cast<wxWindow*>(group->GetTitleBar()) << " group " << static_cast<wxWindow*>(group)
        << " tool " << static_cast<wxWindow*>(tool.get()) << " code " << DragManager::Get().GetCurrentCode();
    mouse.MouseUp();
    // The end of the drag and the end of the emptied tool window are both awaited, as the window
    // may outlive the drop for a moment.
    ASSERT_TRUE(WaitFor([&] { return !DragManager::Get().IsDragging() && !tool; }));
    // The palette itself changes its parent to the target group; it is not made anew.
    EXPECT_EQ(floating->GetParent(), group);
    EXPECT_EQ(group->GetDockedTabStrip()->GetTabs().size(), 2u);
    EXPECT_TRUE(group->GetDockedTabStrip()->IsShown());
    EXPECT_EQ(GetActivePalette(), floating);
    // The preview belongs to the drag and must not stay behind after the drop.
    EXPECT_EQ(DragManager::Get().GetPreviewWindow(), nullptr);
}

TEST_F(DockedGroupTest, DraggingATitleBarFloatsTheGroup) {
    DockedPalettesHolder* group = AddGroup({"left"});
    DockedPalettesHolder* stays = AddGroup({"right"}, group, kSideRight);
    ASSERT_TRUE(ShowFrame());
    ASSERT_TRUE(WaitFor([&] { return group->GetTitleBar()->IsShownOnScreen(); }));
    // Kept so that the test can check after the drop that the palette is still in the same group,
    // which moved as a whole.
    Palette* palette = group->GetShownPalette();

    wxUIActionSimulator mouse;
    const wxPoint grip = group->GetTitleBar()->ClientToScreen(wxPoint(20, 10));
    mouse.MouseMove(grip);
    ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == grip; }));
    mouse.MouseDown();
    ASSERT_TRUE(WaitFor([&] { return group->GetTitleBar()->IsPressed(); }));
    // Within the threshold nothing happens.
    const wxSize threshold = DragSource::GetDragThreshold();
    mouse.MouseMove(grip + wxPoint(threshold.x, 0));
    ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == grip + wxPoint(threshold.x, 0); }));
    // Handles what is still waiting, so that a drag started wrongly would show in the check that
    // follows.
    PumpEvents();
    EXPECT_FALSE(DragManager::Get().IsDragging());
    mouse.MouseMove(grip + wxPoint(threshold.x + 40, 200));
    ASSERT_TRUE(WaitFor([&] { return DragManager::Get().IsDragging(); }));
    // The group is already in its tool window while the button is still down; the drop merely
    // leaves it there.
    ToolWindow* tool = FindToolWindowFromHandle(group, false);
    ASSERT_NE(tool, nullptr);
    // Alone in its tool window the group has no title bar; the one left behind fills the place.
    EXPECT_FALSE(group->GetTitleBar()->IsShown());
    EXPECT_EQ(place_->GetShownPalettes(), std::vector<Palette*>{stays->GetShownPalette()});
    mouse.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return !DragManager::Get().IsDragging(); }));
    EXPECT_EQ(palette->GetParent(), group);
    EXPECT_EQ(FindToolWindowFromHandle(group, false), tool);
    EXPECT_TRUE(tool->IsShown());
}

// Fault pinned: a tall group floated by its title bar and dropped low hung below the screen's foot,
// its tabs out of reach.
TEST_F(DockedGroupTest, AGroupFloatedByItsTitleBarLiesInsideTheWorkArea) {
    DockedPalettesHolder* group = AddGroup({"left"});
    AddGroup({"right"}, group, kSideRight);
    // A high frame makes a high group, which would reach below the screen when dropped low.
    // ShowFrame waits for a height of 450, so its steps are done here with 900.
    frame_->SetClientSize(600, 900);
    place_->SetSize(frame_->GetClientSize());
    frame_->Show();
    ASSERT_TRUE(WaitFor([&] { return frame_->IsShownOnScreen() && place_->GetSize() == wxSize(600, 900); }));
    ASSERT_TRUE(PlaceAt(frame_, wxPoint(40, 20)));
    ASSERT_TRUE(WaitFor([&] { return group->GetTitleBar()->IsShownOnScreen(); }));

    wxUIActionSimulator mouse;
    ASSERT_TRUE(penvale::test::MovePointerTo(group->GetTitleBar(), wxPoint(20, 10)));
    // The grip is read back from the pointer, as the drag's targets are reckoned from where it
    // really is.
    const wxPoint grip = wxGetMousePosition();
    mouse.MouseDown();
    ASSERT_TRUE(WaitFor([&] { return group->GetTitleBar()->IsPressed(); }));
    const wxPoint low = grip + wxPoint(DragSource::GetDragThreshold().x + 40, 400);
    // Goes half of the way down first, to get the drag started, and then on to the low point where
    // the button is released.
    mouse.MouseMove(grip + wxPoint(DragSource::GetDragThreshold().x + 20, 200));
    ASSERT_TRUE(WaitFor([&] { return DragManager::Get().IsDragging(); }));
    mouse.MouseMove(low);
    ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == low; }));
    PumpEvents();
    mouse.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return !DragManager::Get().IsDragging(); }));
    ToolWindow* tool = FindToolWindowFromHandle(group, false);
    ASSERT_NE(tool, nullptr);
    const wxRect area = wxDisplay(0u).GetClientArea();
    // Declared outside the lambda so that the last measured rectangle is at hand for the failure
    // message.
    wxRect placed;
    // The position is polled, because the window's frame may settle on the screen some time after
    // the drop.
    EXPECT_TRUE(WaitFor([&] {
        return penvale::test::ScreenFrameRect(tool, &placed) && area.Contains(placed);
    })) << "the tool window is at "
        << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height << ", the work area "
        << area.x << "," << area.y << " " << area.width << "x" << area.height;
}

TEST_F(DockedGroupTest, SaveAndLoadKeepTheSelectedTab) {
    DockedPalettesHolder* group = AddGroup({"first", "second", "third"});
    ASSERT_TRUE(ShowFrame());
    Palette* second = group->GetPalettes()[1];
    // Selecting the middle palette and hiding the last gives a state that a fresh group would not
    // have: by default the last one added is shown.
    group->ActivatePalette(second);
    group->HidePalette(group->GetPalettes()[2]);
    // Save hands over the element, and the unique pointer frees it. It must live until the group
    // has been loaded from it below.
    std::unique_ptr<wxXmlNode> saved(group->Save());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetName(), "toolpane");
    EXPECT_EQ(saved->GetAttribute("selectedPane"), "second");
    const wxXmlNode* list = saved->GetChildren();
    ASSERT_TRUE(list && list->GetName() == "palettes");
    std::vector<wxString> stored;
    for (const wxXmlNode* p = list->GetChildren(); p; p = p->GetNext())
        stored.push_back(p->GetAttribute("id") + "=" + p->GetAttribute("visible"));
    // The hidden palette is stored as well, in its place in the order, with visible set to false.
    EXPECT_EQ(stored, (std::vector<wxString>{"first=true", "second=true", "third=false"}));

    // The palettes go with their group; loading the element makes them anew.
    SetActivePalette(nullptr);
    // The group leaves the layout before it is destroyed, so the place holder keeps no pointer to
    // a window that is going away.
    place_->RemoveWindow(group);
    group->Destroy();
    PumpEvents();
    // Counting from zero again shows that loading creates all three palettes, the hidden one
    // included.
    creator_.made = 0;
    wxWindow* loaded = place_->CreateSiteFromXml(saved.get());
    ASSERT_NE(loaded, nullptr);
    auto* again = dynamic_cast<DockedPalettesHolder*>(loaded);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(creator_.made, 3);
    // The palettes are new windows, so they are recognised by their id and not by their address.
    EXPECT_EQ(FindWindowCreateInfoByWindow(again->GetShownPalette())->GetId(), "second");
    EXPECT_EQ(FindWindowCreateInfoByWindow(again->GetDockedTabStrip()->GetSelectedPalette())->GetId(),
              "second");
    EXPECT_EQ(again->GetHiddenPalettes().size(), 1u);
}

TEST_F(DockedGroupTest, ASelectedPaneThatWasNotLoadedMakesNoWindow) {
    wxXmlDocument doc;
    wxStringInputStream in(
        "<toolpane selectedPane=\"elsewhere\"><palettes>"
        "<palette param=\"\"/><palette id=\"kept\" param=\"\"/></palettes></toolpane>");
    ASSERT_TRUE(doc.Load(in));
    wxWindow* loaded = place_->CreateSiteFromXml(doc.GetRoot());
    ASSERT_NE(loaded, nullptr);
    // The entry without id is skipped, the missing "visible" shows the palette, and the unknown
    // selected pane is only looked up.
    EXPECT_EQ(creator_.made, 1);
    // Finding nothing here shows that reading the selected pane left no entry for it in the
    // registry.
    EXPECT_EQ(FindWindowCreateInfo("elsewhere", ""), nullptr);
    auto* group = dynamic_cast<DockedPalettesHolder*>(loaded);
    EXPECT_EQ(FindWindowCreateInfoByWindow(group->GetShownPalette())->GetId(), "kept");

    // An element without its list loads nothing and is dropped.
    wxStringInputStream bare("<toolpane selectedPane=\"kept\"/>");
    ASSERT_TRUE(doc.Load(bare));
    // The result is null, so a caller has to expect that an element yields no window.
    EXPECT_EQ(place_->CreateSiteFromXml(doc.GetRoot()), nullptr);
}

TEST_F(DockedGroupTest, AGroupThatEmptiesGoesOnceTheHandlerReturned) {
    DockedPalettesHolder* group = AddGroup({"only"});
    DockedPalettesHolder* other = AddGroup({"other"}, group, kSideRight);
    ASSERT_TRUE(ShowFrame());
    Palette* only = group->GetShownPalette();
    // A plain pointer could not tell when the group is deleted; the weak reference can be asked
    // before and after.
    wxWeakRef<wxWindow> weak = group;
    group->RemovePalette(only);
    // Out of the layout and out of the live holders at once, deleted only after the call.
    EXPECT_FALSE(PalettesHolder::IsAlive(group));
    EXPECT_TRUE(weak);
    EXPECT_EQ(place_->FindSite(group), nullptr);
    // The other group is the only one still listed, although the emptied one has not been deleted
    // yet.
    EXPECT_EQ(GetPalettesHolders(place_), std::vector<PalettesHolder*>{other});
    ASSERT_TRUE(WaitFor([&] { return !weak; }));
    // A window's children are deleted with it, so the palette must have left the group before
    // that; it is parked instead.
    EXPECT_TRUE(Palette::IsAlive(only));
    EXPECT_TRUE(IsParked(only));
}

TEST_F(DockedGroupTest, DraggingATabFloatsItsPalette) {
    DockedPalettesHolder* group = AddGroup({"a", "b"});
    ASSERT_TRUE(ShowFrame());
    auto* strip = group->GetDockedTabStrip();
    ASSERT_TRUE(WaitFor([&] { return strip->IsShownOnScreen(); }));
    Palette* a = group->GetPalettes()[0];
    wxUIActionSimulator mouse;
    wxPoint grip;
    ASSERT_TRUE(PointAtTab(strip, 0, grip));
    mouse.MouseDown();
    ASSERT_TRUE(WaitFor([&] { return strip->IsPressed(); }));
    // Moves up and well off the strip, 60 pixels more than the vertical threshold.
    mouse.MouseMove(grip + wxPoint(0, -(DragSource::GetDragThreshold().y + 60)));
    ASSERT_TRUE(WaitFor([&] { return DragManager::Get().IsDragging(); }));
    // Looked up from the palette and not from the group, because dragging a tab takes one palette
    // out while the group stays docked.
    ToolWindow* tool = FindToolWindowFromHandle(a, false);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(group->GetPalettes().size(), 1u);
    // One palette is left in the group, so the strip hides as it does for a group made with one.
    EXPECT_FALSE(strip->IsShown());
    mouse.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return !DragManager::Get().IsDragging(); }));
    EXPECT_TRUE(tool->IsShown());
    EXPECT_EQ(tool->GetTitle(), "Title of a");
}

}  // namespace
