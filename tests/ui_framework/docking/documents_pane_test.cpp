// The documents pane with real windows and the real pointer: documents split into groups, tabs
// dragged between groups, the Active Files menu, the close button, moves and merges between
// groups, and the "tabbeddocspane" element.
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "tests/ui_framework/docking/docking_fixture.h"
#include "ui/framework/model/dock_geometry.h"
#include "ui/framework/docking/docked_palettes_holder.h"
#include "ui/framework/documents/docs_tab_control.h"
#include "ui/framework/docking/drag_manager.h"
#include "ui/framework/documents/ez_mdi_tab_owner.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/panes_place_holder.h"
#include "ui/framework/model/tab_groups.h"
#include "ui/framework/documents/tabbed_docs_palette.h"
#include "ui/framework/documents/tabbed_docs_pane.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/controls/tooltip.h"
#include "ui/framework/frame/window_registry.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/sstream.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <wx/xml/xml.h>

#include <memory>

using namespace tarvo::ui;
using namespace tarvo::ui::layout;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;

namespace {

using namespace docking_test;

// Drives the tabbed documents pane inside a shown frame, by direct calls and by simulated mouse
// input, and checks which group holds which document afterwards. SetUp builds the frame and the
// pane and routes the document area's menus and commands back into the fixture. A command chosen
// in a menu or sent by a button ends in ExecuteCommand, which acts on the active palette, so a
// test must make the right document active before it triggers one. Tests add documents first, show
// the frame, then split, drag or close. TearDown undoes the process-wide state, because the
// services, the drag manager and the window registry outlive a test.
class DocumentsPaneTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        // Has to precede the first AddDocument, because documents are created through the
        // registry.
        RegisterWindowCreator("", &creator_);
        frame_ = new MainFrame;
        wxTheApp->SetTopWindow(frame_);
        // The client size the later numbers rest on: ShowFrame waits for a 600 by 400 pane, and
        // the group rectangles are worked out from it.
        frame_->SetClientSize(600, 400);
        pane_ = GetTabbedDocsPane(frame_);
        pane_->Reparent(frame_);
        pane_->SetSize(frame_->GetClientSize());
        pane_->Show();
        // Taken by reference, so the assignments below change the shared services themselves. The
        // lambdas that capture this must not outlive the fixture, which is why TearDown assigns a
        // fresh object.
        DocumentAreaServices& services = GetDocumentAreaServices();
        // The commands layer stands in: tab-group commands are enabled, menus list the names, and
        // the popup "chooses" the entry the test asked for.
        services.isCommandEnabled = [](const wxString&) { return true; };
        services.createCommandMenu = [](const std::vector<wxString>& names) {
            auto* menu = new wxMenu;
            for (const wxString& name : names) {
                // Empty names add no item, so the menu holds only labels that can be compared with
                // choose_.
                if (!name.empty())
                    menu->Append(wxID_ANY, name);
            }
            return menu;
        };
        // Nothing is shown on screen: the choice is made at once, before the call returns. With
        // choose_ left empty no label matches, so the popup is counted but no command runs.
        services.popupMenu = [this](wxWindow*, wxMenu* menu) {
            ++popups_;
            for (wxMenuItem* item : menu->GetMenuItems()) {
                if (item->GetItemLabelText() == choose_)
                    ExecuteCommand(choose_);
            }
        };
        // Commands sent without a menu, such as the close button's, take the same path and are
        // recorded in executed_ too.
        services.executeCommand = [this](const wxString& name) { ExecuteCommand(name); };
    }
    // The order matters: input and callbacks are released first, then the windows go, and the
    // registry is reset last.
    void TearDown() override {
        // A fatal assertion between MouseDown and MouseUp leaves the test with the button still
        // held, and the next test would start with it pressed.
        if (wxGetMouseState().LeftIsDown())
            wxUIActionSimulator().MouseUp();
        // Drops the lambdas that hold this before the windows are destroyed, so nothing called
        // during their destruction reaches the fixture through them.
        GetDocumentAreaServices() = DocumentAreaServices();
        DragManager::Get().Shutdown();
        SetActivePalette(nullptr);
        DestroyAllToolWindows();
        // Destroying a frame only queues its deletion until the event loop is idle; the PumpEvents
        // below gives those deletions a chance to run.
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        PumpEvents();
        // The registry was handed the address of creator_, a member, so it has to be reset before
        // the fixture object goes away.
        Tests_ResetWindowRegistry();
    }
    // Records the name even when no palette is active, then applies it to the active one. The
    // direction passed to MoveToAdjacentTabGroup is 1 for the next group and 2 for the previous
    // one. Other names are recorded without effect.
    void ExecuteCommand(const wxString& name) {
        executed_.push_back(name);
        Palette* active = GetActivePalette();
        if (!active)
            return;
        if (name == "CloseWindow.command")
            active->Destroy();
        else if (name == "MoveNextTabGroup.command")
            pane_->MoveToAdjacentTabGroup(active, 1);
        else if (name == "MovePreviousTabGroup.command")
            pane_->MoveToAdjacentTabGroup(active, 2);
    }
    // The palette is a child window of the frame when it is made, so the tests don't delete the
    // returned pointer. Which group it joins is up to the pane.
    Palette* AddDocument(const char* id) {
        Palette* p = Make(frame_, id);
        pane_->AddDocument(p);
        return p;
    }
    // Waits for the pane to reach its full size before moving the frame, since tests read pixel
    // positions right afterwards. Returns false on a timeout, so callers wrap it in ASSERT_TRUE.
    bool ShowFrame() {
        frame_->Show();
        if (!WaitFor([&] { return frame_->IsShownOnScreen() && pane_->GetSize() == wxSize(600, 400); }))
            return false;
        return PlaceAt(frame_, wxPoint(40, 60));
    }
    // Looks the group up afresh on each call, so the same index can mean another group after a
    // split or a merge; keep the pointer to follow one group. An index past the end throws instead
    // of reading out of bounds.
    TabbedDocsPalette* Group(std::size_t i) { return pane_->GetTabGroups().at(i); }
    // The middle of tab `index` of a group's strip on the screen, once the strip sees the pointer.
    bool PointAtDocTab(tabcontrols::DocsTabControl* strip, int index, wxPoint& at) {
        // The index must be that of an existing tab. On success `at` holds the screen point under
        // the pointer, which drags then use as their start.
        wxUIActionSimulator mouse;
        int attempt = 0;
        return RepeatUntil(
            [&] {
                // Read again on each attempt, because the layout or the strip's screen position
                // may have changed since the last one.
                const wxRect tab = strip->GetTabs()[static_cast<std::size_t>(index)]->GetRect();
                at = strip->GetScreenPosition() + wxPoint(tab.x + tab.width / 2, tab.y + tab.height / 2);
                // Moving to a neighbouring pixel first makes the second move a real one, so the
                // strip gets a motion event even if the pointer was already there. The offset
                // alternates: 1 pixel on the first attempt, 2 on the second, then 1 again.
                mouse.MouseMove(at + wxPoint(1 + attempt++ % 2, 0));
                mouse.MouseMove(at);
            },
            [&] { return wxGetMousePosition() == at && strip->GetHover() == index; }, 250);
    }

    Creator creator_;
    MainFrame* frame_ = nullptr;
    TabbedDocsPane* pane_ = nullptr;
    // Label of the menu entry the popup is to pick; a drag test must set it before releasing the
    // button.
    wxString choose_;
    int popups_ = 0;
    // Command names in the order they arrived, including those that found no active palette.
    std::vector<wxString> executed_;
};

TEST_F(DocumentsPaneTest, ThreeDocumentsSplitIntoTwoGroups) {
    Palette* a = AddDocument("a");
    Palette* b = AddDocument("b");
    Palette* c = AddDocument("c");
    ASSERT_TRUE(ShowFrame());
    ASSERT_EQ(pane_->GetGroups().size(), 1u);
    EXPECT_EQ(Group(0)->GetPalettes().size(), 3u);
    EXPECT_TRUE(Group(0)->GetStripOwner()->IsShown());
    EXPECT_TRUE(pane_->CanNewVerticalTabGroup(c));
    EXPECT_TRUE(pane_->CanNewHorizontalTabGroup(c));

    // The second argument picks the direction: true puts the groups side by side, false stacks
    // them. The result here is [a b] [c].
    pane_->NewTabGroup(c, true);
    ASSERT_EQ(pane_->GetGroups().size(), 2u);
    EXPECT_EQ(pane_->GetSplitting(), kGroupsSideBySide);
    EXPECT_EQ(FindTabGroup(c), Group(1));
    EXPECT_EQ(FindTabGroup(a), Group(0));
    EXPECT_EQ(FindTabGroup(b), Group(0));
    EXPECT_NEAR(pane_->GetGroups()[0]->fraction, 0.5, 0.01);
    EXPECT_NEAR(pane_->GetGroups()[1]->fraction, 0.5, 0.01);
    // Side by side now: no stacking, and a group of one cannot split.
    EXPECT_FALSE(pane_->CanNewHorizontalTabGroup(a));
    EXPECT_FALSE(pane_->CanNewVerticalTabGroup(c));
    // Inside the pane's one-pixel frame: 299 pixels each.
    EXPECT_EQ(pane_->GetGroups()[0]->GetRect(), wxRect(1, 1, 299, 398));
    // The frame takes one pixel on each side, leaving 598 by 398. Half of 598 is 299, so the
    // second group starts at 1 + 299 = 300 and ends at 598, just before the right frame pixel at
    // 599.
    EXPECT_EQ(pane_->GetGroups()[1]->GetRect(), wxRect(300, 1, 299, 398));
    // Screen positions of new windows settle a little later.
    EXPECT_TRUE(WaitFor([&] {
        // The probes are relative to the pane: x 305 is five pixels into the second group, which
        // starts at 300, and x 5 lies in the first.
        const wxPoint origin = pane_->GetScreenPosition();
        return origin != wxPoint(0, 0) && pane_->GetTabGroupIndexAt(origin.x + 305, origin.y + 5) == 1 &&
               pane_->GetTabGroupIndexAt(origin.x + 5, origin.y + 5) == 0;
    }));
}

TEST_F(DocumentsPaneTest, TabDraggedToTheNextGroupMovesThere) {
    Palette* a = AddDocument("a");
    AddDocument("b");
    Palette* c = AddDocument("c");
    ASSERT_TRUE(ShowFrame());
    pane_->NewTabGroup(c, true);
    ASSERT_EQ(pane_->GetGroups().size(), 2u);
    auto* strip = Group(0)->GetDocsTabStrip();
    ASSERT_TRUE(WaitFor([&] { return strip->IsShownOnScreen() && strip->GetTabs().size() == 2; }));
    // Looked up instead of assumed, since tabs need not stand in the order the documents were
    // added.
    const int index = strip->IndexOfPalette(a);
    ASSERT_GE(index, 0);
    wxPoint at;
    ASSERT_TRUE(PointAtDocTab(strip, index, at));

    // Set before the release, because the popup makes its choice during the call that opens it.
    choose_ = "MoveNextTabGroup.command";
    wxUIActionSimulator mouse;
    mouse.MouseDown();
    // The press makes the document active. The menu command acts on the active palette, so
    // releasing before this holds could move another document.
    ASSERT_TRUE(WaitFor([&] { return GetActivePalette() == a; }));
    const wxRect target = pane_->GetGroups()[1]->GetScreenRect();
    const wxPoint drop(target.x + target.width / 2, target.y + target.height / 2);
    // Ten small moves give the strip a path to follow instead of one jump. Multiplying before
    // dividing keeps rounding out of the last step: at step 10 the point is exactly `drop`.
    for (int step = 1; step <= 10; ++step)
        mouse.MouseMove(at + (drop - at) * step / 10);
    ASSERT_TRUE(WaitFor([&] { return strip->IsDraggingTab(); }));
    mouse.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return FindTabGroup(a) == Group(1); }));
    // The move came through the menu, offered once, and not directly from the release.
    EXPECT_EQ(popups_, 1);
    EXPECT_EQ(Group(1)->GetPalettes().size(), 2u);
    EXPECT_EQ(GetActivePalette(), a);
    EXPECT_EQ(TabbedDocsPalette::GetActiveDocStrip(), Group(1)->GetTabStrip());
}

TEST_F(DocumentsPaneTest, TabReleasedOutsideTheDocumentsAreaOffersNothing) {
    AddDocument("a");
    Palette* b = AddDocument("b");
    // A second child keeps the frame from stretching the pane over its whole client area.
    new wxWindow(frame_, wxID_ANY, wxPoint(300, 0), wxSize(300, 400));
    // The pane takes the left half, so the frame has an area on the right that belongs to no tab
    // group.
    pane_->SetSize(0, 0, 300, 400);
    frame_->Show();
    ASSERT_TRUE(WaitFor([&] { return frame_->IsShownOnScreen(); }));
    ASSERT_TRUE(PlaceAt(frame_, wxPoint(40, 60)));
    auto* strip = Group(0)->GetDocsTabStrip();
    ASSERT_TRUE(WaitFor([&] { return strip->IsShownOnScreen() && strip->GetTabs().size() == 2; }));
    wxPoint at;
    ASSERT_TRUE(PointAtDocTab(strip, strip->IndexOfPalette(b), at));
    wxUIActionSimulator mouse;
    mouse.MouseDown();
    // Client x 450 lies in the right half, 150 pixels past the pane's right edge at 300.
    const wxPoint outside = frame_->ClientToScreen(wxPoint(450, 200));
    for (int step = 1; step <= 10; ++step)
        mouse.MouseMove(at + (outside - at) * step / 10);
    // Proves that a drag really started; without it the missing popup below could just mean that
    // the press was never taken as a drag.
    ASSERT_TRUE(WaitFor([&] { return strip->IsDraggingTab(); }));
    mouse.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return !strip->IsDraggingTab(); }));
    // Lets events still in the queue run, so that a popup opened late would be counted before the
    // check.
    PumpEvents();
    EXPECT_EQ(popups_, 0);
}

TEST_F(DocumentsPaneTest, ActiveFilesListsByTitleAndSwitches) {
    AddDocument("b");
    AddDocument("A");
    Palette* lower = AddDocument("a");
    // Made outside the window registry: no record, not listed.
    auto* loose = new Palette(frame_);
    pane_->AddDocument(loose);
    ASSERT_TRUE(ShowFrame());
    EzMdiTabOwner::WindowsButton* button = Group(0)->GetStripOwner()->GetWindowsButton();
    wxMenu* menu = button->BuildMenu();
    std::vector<wxString> labels;
    for (wxMenuItem* item : menu->GetMenuItems())
        labels.push_back(item->GetItemLabelText());
    // BuildMenu leaves the menu to its caller.
    delete menu;
    EXPECT_EQ(labels, (std::vector<wxString>{"Title of A", "Title of a", "Title of b"}));
    // Entry ids follow the sorted list, not the order of adding: offset 1 is the second label,
    // "Title of a", although that document was added third.
    button->RunMenuChoice(EzMdiTabOwner::WindowsButton::kFirstEntryId + 1);
    EXPECT_EQ(GetActivePalette(), lower);
    EXPECT_EQ(Group(0)->GetDocsTabStrip()->GetSelectedPalette(), lower);
}

TEST_F(DocumentsPaneTest, CloseButtonClosesTheActiveDocument) {
    Palette* a = AddDocument("a");
    Palette* b = AddDocument("b");
    ASSERT_TRUE(ShowFrame());
    // The close command carries no document of its own and closes whichever is active.
    Group(0)->ActivatePalette(b);
    EzMdiTabOwner* owner = Group(0)->GetStripOwner();
    // Waits until the owner has been given a real width, so that the button's rectangle is worth
    // aiming at.
    ASSERT_TRUE(WaitFor([&] { return owner->IsShownOnScreen() && owner->GetSize().x > 100; }));
    wxUIActionSimulator mouse;
    // The owner's origin on screen settles a little after the frame's: aim until it sees the
    // pointer over the button.
    int attempt = 0;
    ASSERT_TRUE(RepeatUntil(
        [&] {
            const wxRect close = owner->GetCloseButton()->GetRect();
            const wxPoint at =
                owner->GetScreenPosition() + wxPoint(close.x + close.width / 2, close.y + close.height / 2);
            mouse.MouseMove(at + wxPoint(1 + attempt++ % 2, 0));
            mouse.MouseMove(at);
        },
        [&] { return owner->GetHot() == owner->GetCloseButton(); }, 250));
    mouse.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return !Palette::IsAlive(b); }));
    // Comparing the whole list also shows that one click sent the command just once.
    EXPECT_EQ(executed_, (std::vector<wxString>{"CloseWindow.command"}));
    EXPECT_EQ(Group(0)->GetPalettes(), (std::vector<Palette*>{a}));
}

TEST_F(DocumentsPaneTest, MovesBetweenGroupsAtTheEdges) {
    Palette* a = AddDocument("a");
    Palette* b = AddDocument("b");
    Palette* c = AddDocument("c");
    ASSERT_TRUE(ShowFrame());
    pane_->NewTabGroup(a, true);  // [b c] [a]
    ASSERT_EQ(pane_->GetGroups().size(), 2u);
    // No neighbour past either edge.
    pane_->MoveToAdjacentTabGroup(a, 1);
    // Here a is in the last group and b in the first, so both calls have nowhere to go and must
    // leave the groups alone.
    pane_->MoveToAdjacentTabGroup(b, 2);
    EXPECT_EQ(FindTabGroup(a), Group(1));
    EXPECT_EQ(FindTabGroup(b), Group(0));
    pane_->MoveToTabGroup(a, 1);  // already there
    // Only indexes 0 and 1 exist, so 5 is ignored.
    pane_->MoveToTabGroup(a, 5);
    EXPECT_EQ(FindTabGroup(a), Group(1));

    // The only palette of the last group goes back: its group goes, the split ends.
    pane_->MoveToAdjacentTabGroup(a, 2);
    ASSERT_EQ(pane_->GetGroups().size(), 1u);
    EXPECT_EQ(pane_->GetSplitting(), kGroupsNotSplit);
    EXPECT_EQ(FindTabGroup(a), Group(0));

    // The only palette of the first group goes to the next one.
    pane_->NewTabGroup(c, false);  // [b a] [c], stacked
    EXPECT_EQ(pane_->GetSplitting(), kGroupsStacked);
    // The new group goes in right after the one that b left, ahead of c's group.
    pane_->NewTabGroup(b, false);  // [a] [b] [c]
    ASSERT_EQ(pane_->GetGroups().size(), 3u);
    // Kept as a pointer because the index is about to change: when a leaves, the first group goes
    // and b's group moves from index 1 to 0. The check below therefore shows that a joined the
    // existing group.
    TabbedDocsPalette* second = Group(1);
    pane_->MoveToAdjacentTabGroup(a, 1);
    ASSERT_EQ(pane_->GetGroups().size(), 2u);
    EXPECT_EQ(FindTabGroup(a), second);
    EXPECT_EQ(FindTabGroup(c), Group(1));
    // Lets queued deletions of the emptied groups run first, so the count shows that no document
    // went with them.
    PumpEvents();
    EXPECT_EQ(pane_->GetAllDocuments().size(), 3u);
}

TEST_F(DocumentsPaneTest, ClosedDocumentsOfAnEmptiedGroupMergeIntoTheNeighbour) {
    Palette* a = AddDocument("a");
    Palette* b = AddDocument("b");
    Palette* c = AddDocument("c");
    ASSERT_TRUE(ShowFrame());
    pane_->NewTabGroup(c, true);  // [a b] [c]
    // Hiding b leaves a open, so the group stays. Hiding a then leaves it with no open document,
    // and the merge follows.
    Group(0)->HidePalette(b);
    Group(0)->HidePalette(a);  // the last open one of the first group
    ASSERT_EQ(pane_->GetGroups().size(), 1u);
    EXPECT_EQ(FindTabGroup(c), Group(0));
    // Both closed documents must turn up in c's group, still hidden, so that they can be opened
    // again.
    const std::vector<Palette*> hidden = Group(0)->GetHiddenPalettes();
    EXPECT_EQ(hidden.size(), 2u);
    EXPECT_NEAR(pane_->GetGroups()[0]->fraction, 1.0, 1e-9);
    // With no other group the group is only hidden.
    Group(0)->HidePalette(c);
    ASSERT_EQ(pane_->GetGroups().size(), 1u);
    EXPECT_FALSE(pane_->GetGroups()[0]->IsShown());
}

TEST_F(DocumentsPaneTest, ElementRoundTrips) {
    // The unknown element between the two groups must be skipped without becoming a group. The
    // sizes are percentages, so 70 and 30 load as fractions 0.7 and 0.3.
    const char* xml =
        "<tabbeddocspane left=\"0\" top=\"0\" width=\"600\" height=\"400\" visible=\"true\" splitting=\"0\">"
        "<tabbeddocspalette Size=\"70\"><palettes><palette id=\"one\" param=\"\" "
        "visible=\"true\"/></palettes>"
        "</tabbeddocspalette>"
        "<other/>"
        "<tabbeddocspalette Size=\"30\"><palettes><palette id=\"two\" param=\"\" "
        "visible=\"true\"/></palettes>"
        "</tabbeddocspalette></tabbeddocspane>";
    wxStringInputStream in(xml);
    wxXmlDocument doc(in);
    ASSERT_TRUE(doc.IsOk());
    ASSERT_TRUE(pane_->Load(doc.GetRoot()));
    ASSERT_EQ(pane_->GetGroups().size(), 2u);
    // The element says splitting 0, yet two groups can't be unsplit, so loading settles on side by
    // side and saving writes 1.
    EXPECT_EQ(pane_->GetSplitting(), kGroupsSideBySide);
    EXPECT_NEAR(pane_->GetGroups()[0]->fraction, 0.7, 1e-9);
    EXPECT_NEAR(pane_->GetGroups()[1]->fraction, 0.3, 1e-9);
    EXPECT_EQ(FindWindowCreateInfoByWindow(Group(1)->GetPalettes().at(0))->GetId(), "two");

    // Save returns a detached node that the caller must free.
    std::unique_ptr<wxXmlNode> saved(pane_->Save());
    EXPECT_EQ(saved->GetName(), "tabbeddocspane");
    EXPECT_EQ(saved->GetAttribute("splitting"), "1");
    std::vector<wxString> sizes;
    for (wxXmlNode* child = saved->GetChildren(); child; child = child->GetNext()) {
        EXPECT_EQ(child->GetName(), "tabbeddocspalette");
        sizes.push_back(child->GetAttribute("Size"));
    }
    EXPECT_EQ(sizes, (std::vector<wxString>{"70", "30"}));

    // One group: no "splitting"; a group of documents only still writes its empty list.
    pane_->MoveToAdjacentTabGroup(Group(1)->GetPalettes().at(0), 2);
    ASSERT_EQ(pane_->GetGroups().size(), 1u);
    std::unique_ptr<wxXmlNode> one(pane_->Save());
    EXPECT_FALSE(one->HasAttribute("splitting"));
    ASSERT_NE(one->GetChildren(), nullptr);
    // The remaining group takes the whole pane, and its fraction of 1.0 is written as 100.
    EXPECT_EQ(one->GetChildren()->GetAttribute("Size"), "100");
}

TEST_F(DocumentsPaneTest, SashDragKeepsTenPixels) {
    AddDocument("a");
    Palette* b = AddDocument("b");
    ASSERT_TRUE(ShowFrame());
    pane_->NewTabGroup(b, true);
    ASSERT_EQ(pane_->GetGroups().size(), 2u);
    TabbedGroupPane* first = pane_->GetGroups()[0];
    // A hand-made event reaches the handler without the mouse, which allows a drag rectangle
    // narrower than a group may be.
    wxSashEvent event(first->GetId(), wxSASH_RIGHT);
    event.SetEventObject(first);
    event.SetDragRect(wxRect(0, 0, 3, 100));
    // The handler runs before ProcessEvent returns, so the size can be checked at once. The asked
    // width of 3 is raised to 10.
    first->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(first->GetSize().x, 10);
}

}  // namespace

namespace {

TEST_F(DocumentsPaneTest, SelectedTabThatDoesNotFitMovesToTheFront) {
    new wxWindow(frame_, wxID_ANY, wxPoint(200, 0), wxSize(400, 400));
    // 200 pixels is too narrow for the three tabs, which is what forces the strip to hide some.
    pane_->SetSize(0, 0, 200, 400);
    Palette* first = AddDocument("first");
    AddDocument("second");
    Palette* last = AddDocument("third");
    ASSERT_TRUE(WaitFor([&] { return pane_->GetSize() == wxSize(200, 400); }));
    frame_->Show();
    auto* strip = Group(0)->GetDocsTabStrip();
    ASSERT_TRUE(WaitFor([&] { return strip->IsShownOnScreen(); }));
    Group(0)->ActivatePalette(last);
    // Lays the strip out now, so the order can be read without waiting for a paint.
    strip->UpdateLayout();
    EXPECT_EQ(strip->GetSelection(), 0);
    EXPECT_EQ(strip->GetTabs().front()->palette, last);
    // The document added first ends up last, where running out of room hides tabs first.
    EXPECT_EQ(strip->GetTabs().back()->palette, first);
    EXPECT_TRUE(strip->HasHiddenTabs());
    // The Active Files button shows that some tabs are hidden.
    Group(0)->GetStripOwner()->Refresh();
    EXPECT_TRUE(
        WaitFor([&] { return Group(0)->GetStripOwner()->GetWindowsButton()->ShowsHiddenTabsGlyph(); }));
}

// Calls the docking site directly, in the order a drag would: CanDock, the preview, then Dock.
TEST_F(DocumentsPaneTest, GroupDroppedOnTheCentreBecomesTabbedDocuments) {
    auto* group = new DockedPalettesHolder(frame_);
    Palette* open = Make(frame_, "open");
    Palette* closed = Make(frame_, "closed");
    group->AddPalette(open, true);
    group->AddPalette(closed, true);
    // A closed palette must come along with the open one, not be lost with the old group.
    group->HidePalette(closed);
    ASSERT_TRUE(ShowFrame());
    ASSERT_TRUE(pane_->CanDock(group));
    pane_->ShowDockPreview(group, kDockCentre);
    EXPECT_EQ(pane_->GetDropCode(), kDockCentre);
    pane_->Dock(group);
    // Docking also clears the preview's code, with no separate call to hide it.
    EXPECT_EQ(pane_->GetDropCode(), 0);
    PumpEvents();
    const std::vector<Palette*> documents = pane_->GetAllDocuments();
    EXPECT_EQ(documents.size(), 2u);
    EXPECT_NE(FindTabGroup(open), nullptr);
    EXPECT_NE(FindTabGroup(closed), nullptr);
}

TEST_F(DocumentsPaneTest, OneTabDragsOnlyWhenAGroupCommandCanRun) {
    AddDocument("alone");
    auto* strip = Group(0)->GetDocsTabStrip();
    EXPECT_TRUE(strip->CanDragTabs());
    // Leaves only the cancel command enabled. That alone gives a drag nothing to offer, so a lone
    // tab must not start one. TearDown puts the services back.
    GetDocumentAreaServices().isCommandEnabled = [](const wxString& name) {
        return name == "CancelDrag.command";
    };
    EXPECT_FALSE(strip->CanDragTabs());
}

}  // namespace

namespace {

TEST_F(DocumentsPaneTest, DraggingTheSashResizesBothGroups) {
    AddDocument("a");
    Palette* b = AddDocument("b");
    ASSERT_TRUE(ShowFrame());
    pane_->NewTabGroup(b, true);
    ASSERT_EQ(pane_->GetGroups().size(), 2u);
    TabbedGroupPane* first = pane_->GetGroups()[0];
    TabbedGroupPane* second = pane_->GetGroups()[1];
    ASSERT_EQ(first->GetSize().x, 299);
    wxUIActionSimulator mouse;
    wxPoint at;
    // Aim at the sash on the first group's right edge until the screen position has settled.
    ASSERT_TRUE(WaitFor([&] {
        // Two pixels in from the right edge is within the sash, and y 200 is halfway down the
        // pane. The hit test below confirms it before the button goes down.
        at = first->ClientToScreen(wxPoint(first->GetClientSize().x - 2, 200));
        mouse.MouseMove(at);
        return first->GetScreenPosition() != wxPoint(0, 0) && wxGetMousePosition() == at &&
               first->SashHitTest(first->ScreenToClient(at).x, 200) == wxSASH_RIGHT;
    }));
    mouse.MouseDown();
    for (int step = 1; step <= 10; ++step)
        mouse.MouseMove(at - wxPoint(15 * step, 0));
    // A line follows the pointer down the whole pane.
    ASSERT_TRUE(WaitFor([&] { return first->GetTrackLineRect().x == at.x - 150; }));
    EXPECT_EQ(first->GetTrackLineRect().height, pane_->GetSize().y);
    mouse.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return first->GetSize().x < 200; }));
    // 299 minus 150 is 149; the margin of 5 allows for where on the sash the pointer took hold.
    EXPECT_NEAR(first->GetSize().x, 150, 5);
    EXPECT_EQ(second->GetPosition().x, first->GetPosition().x + first->GetSize().x);
    EXPECT_NEAR(first->fraction + second->fraction, 1.0, 1e-9);
    EXPECT_TRUE(first->GetTrackLineRect().IsEmpty());
}

}  // namespace

namespace {

TEST_F(DocumentsPaneTest, ClosingTheLastDocumentOfTheActiveGroupRemovesIt) {
    AddDocument("a");
    Palette* b = AddDocument("b");
    ASSERT_TRUE(ShowFrame());
    pane_->NewTabGroup(b, true);
    // The group about to vanish has to be the active one, so that the pane must drop it as the
    // target for new documents.
    Group(1)->ActivatePalette(b);
    ASSERT_EQ(pane_->GetActiveTabGroup(), Group(1));
    b->Destroy();
    // Checked before any events are pumped: the group has to leave the list during Destroy itself.
    ASSERT_EQ(pane_->GetGroups().size(), 1u);
    EXPECT_EQ(pane_->GetSplitting(), kGroupsNotSplit);
    // The next document joins the remaining group instead of opening a new one.
    Palette* c = AddDocument("c");
    EXPECT_EQ(pane_->GetGroups().size(), 1u);
    EXPECT_EQ(FindTabGroup(c), Group(0));
    PumpEvents();
    EXPECT_EQ(pane_->GetAllDocuments().size(), 2u);
}

}  // namespace

namespace {

TEST_F(DocumentsPaneTest, LoadStopsAtTheMostGroups) {
    wxString xml = "<tabbeddocspane splitting=\"2\">";
    // Five more groups than the limit. Loading still succeeds, and the surplus elements are
    // ignored.
    for (int i = 0; i < kMaxTabGroups + 5; ++i)
        xml += "<tabbeddocspalette Size=\"1\"><palettes/></tabbeddocspalette>";
    xml += "</tabbeddocspane>";
    wxStringInputStream in(xml);
    wxXmlDocument doc(in);
    ASSERT_TRUE(doc.IsOk());
    ASSERT_TRUE(pane_->Load(doc.GetRoot()));
    EXPECT_EQ(pane_->GetGroups().size(), static_cast<std::size_t>(kMaxTabGroups));
    // A full pane uses up the supply of sash ids, so one group more could not get its own.
    EXPECT_EQ(SashWindow::FreeIds(), 0u);
    EXPECT_EQ(pane_->GetSplitting(), kGroupsStacked);
}

}  // namespace

namespace {

// Puts the pane in a place holder, so that a dragged tool window can either join the documents or
// dock beside them. The helpers assert inside void functions, and a fatal assertion leaves only
// the helper, so tests wrap them in ASSERT_NO_FATAL_FAILURE.
class DocumentsPaneDropTest : public DocumentsPaneTest {
protected:
    void HostPane() {
        place_ = new GenericPanesPlaceHolder(frame_);
        place_->AddWindow(pane_, nullptr, kSideLeft, 0);
        place_->ShowWindow(pane_);
        frame_->Show();
        ASSERT_TRUE(PlaceAt(frame_, wxPoint(40, 60)));
        ASSERT_TRUE(WaitFor([&] { return pane_->GetSize() == wxSize(600, 400); }));
    }
    // Drags the tool window by its caption to `p`, through the pane's centre, and drops it there.
    void DragToolTo(ToolWindow* tool, const wxPoint& p, int code) {
        wxUIActionSimulator mouse;
        // A point in the caption, 30 pixels in and 9 down, where the press starts a drag of the
        // window.
        const wxPoint grip = tool->GetCaption()->GetScreenPosition() + wxPoint(30, 9);
        mouse.MouseMove(grip);
        ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == grip; }));
        mouse.MouseDown();
        ASSERT_TRUE(WaitFor([&] { return tool->GetCaption()->IsPressed(); }));
        // Three pixels past the drag threshold, since a smaller move would still count as a click.
        mouse.MouseMove(grip + wxPoint(DragSource::GetDragThreshold().x + 3, 0));
        ASSERT_TRUE(WaitFor([&] { return DragManager::Get().IsDragging(); }));
        const wxRect area = pane_->GetScreenRect();
        const wxPoint centre(area.x + area.width / 2, area.y + area.height / 2);
        // Enters the pane 100 pixels left of its centre and waits at each point, so the drag
        // manager can find the site before the target is reached.
        for (const wxPoint& at : {centre - wxPoint(100, 0), centre, p}) {
            mouse.MouseMove(at);
            ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == at; }));
        }
        // Both the site and the zone must be right before the release, as the drop uses whatever
        // is current at that moment.
        ASSERT_TRUE(WaitFor([&] {
            return DragManager::Get().GetCurrentSite() == static_cast<DockingSite*>(pane_) &&
                   DragManager::Get().GetCurrentCode() == code;
        }));
        mouse.MouseUp();
        ASSERT_TRUE(WaitFor([&] { return !DragManager::Get().IsDragging(); }));
    }
    // Reports a failure without stopping, because a function that returns a value can't use the
    // fatal assertions; the caller gets the window either way.
    ToolWindow* Float(const char* id, const wxPoint& at) {
        auto* tool = new ToolWindow(Make(frame_, id), at, wxSize(220, 160));
        if (!WaitFor([&] { return tool->IsShownOnScreen(); }) || !PlaceAt(tool, at))
            ADD_FAILURE() << "the tool window did not stand at its place";
        return tool;
    }

    GenericPanesPlaceHolder* place_ = nullptr;
};

TEST_F(DocumentsPaneDropTest, AToolWindowDroppedOnTheCentreBecomesATabbedDocument) {
    AddDocument("first");
    ASSERT_NO_FATAL_FAILURE(HostPane());
    ToolWindow* tool = Float("dropped", wxPoint(250, 150));
    // The drop may destroy the tool window. The weak reference then turns null, where a plain
    // pointer would dangle.
    wxWeakRef<ToolWindow> weak = tool;
    // Fetched before the drag, while the tool window still holds the palette.
    Palette* palette = GetFirstShownHolder(tool->GetPlaceHolder())->GetShownPalette();
    const wxRect area = pane_->GetScreenRect();
    ASSERT_NO_FATAL_FAILURE(
        DragToolTo(tool, wxPoint(area.x + area.width / 2, area.y + area.height / 2), kDockCentre));
    ASSERT_TRUE(WaitFor([&] { return FindTabGroup(palette) == Group(0); }));
    EXPECT_EQ(Group(0)->GetPalettes().size(), 2u);
    EXPECT_EQ(pane_->GetDropCode(), 0);
    EXPECT_EQ(DragManager::Get().GetPreviewWindow(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return !weak || !weak->IsShown(); }));
}

TEST_F(DocumentsPaneDropTest, AToolWindowDroppedOnTheRightZoneDocksBesideThePane) {
    AddDocument("first");
    ASSERT_NO_FATAL_FAILURE(HostPane());
    ToolWindow* tool = Float("beside", wxPoint(250, 150));
    wxWeakRef<ToolWindow> weak = tool;
    PalettesHolder* group = GetFirstShownHolder(tool->GetPlaceHolder());
    const wxRect area = pane_->GetScreenRect();
    // 35 pixels right of the centre is already the right zone, though the pane reaches 300 pixels
    // that way: the zones lie close around the centre.
    ASSERT_NO_FATAL_FAILURE(
        DragToolTo(tool, wxPoint(area.x + area.width / 2 + 35, area.y + area.height / 2), kDockRight));
    ASSERT_TRUE(WaitFor([&] { return !weak; }));
    // The group itself moves into the place holder with its palettes, instead of being taken apart
    // into documents.
    EXPECT_EQ(group->GetParent(), place_);
    ASSERT_TRUE(WaitFor([&] { return group->GetRect().x > pane_->GetRect().GetRight(); }));
    EXPECT_EQ(pane_->GetGroups().size(), 1u);
    EXPECT_EQ(DragManager::Get().GetPreviewWindow(), nullptr);
}

}  // namespace

namespace {

TEST_F(DocumentsPaneTest, TabTooltipShowsTheDocumentsParameter) {
    AddDocument("plain");
    // Created directly because Make passes an empty parameter, and the tooltip text under test
    // comes from it.
    auto* withPath =
        dynamic_cast<Palette*>(CreateWindowById(frame_, "file", "/docs/report.pdf")->GetWindow());
    pane_->AddDocument(withPath);
    ASSERT_TRUE(ShowFrame());
    auto* strip = Group(0)->GetDocsTabStrip();
    ASSERT_TRUE(WaitFor([&] { return strip->IsShownOnScreen() && strip->GetTabs().size() == 2; }));
    wxPoint at;
    // Returns once the strip reports the hover, and by then the shared tooltip must carry the
    // text.
    ASSERT_TRUE(PointAtDocTab(strip, strip->IndexOfPalette(withPath), at));
    EXPECT_EQ(widgets::ToolTip::Instance()->GetLabel(), "/docs/report.pdf");
}

}  // namespace
