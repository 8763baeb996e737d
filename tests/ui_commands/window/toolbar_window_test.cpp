// Toolbars docked in a main frame's top bar: real clicks on their buttons, the look of disabled
// buttons, the combo box's drop-down list, and buttons going behind the chevron when the frame
// shrinks.
#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/core/external_command.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_combo_box.h"
#include "ui/commands/toolbars/toolbar_decorators.h"
#include "ui/commands/toolbars/toolbar_item.h"
#include "ui/framework/docking/dock_bar.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/frame/main_client_window.h"
#include "ui/framework/frame/main_frame.h"

#include "brenwick/commands.h"

#include "tests/support/painted_container.h"
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "tests/ui_commands/window/fake_engine.h"
#include "tests/ui_commands/window/fake_session.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/vlbox.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

using namespace tarvo::ui;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;

namespace {

// Drives toolbars inside a live main frame with simulated pointer clicks, and reads pixels from a
// painted copy of the strip. Each test starts from the fixture's shown frame and an empty toolbar
// of dock code 2, adds buttons or combo boxes backed by the fake commands here, and waits for the
// layout before it measures or clicks. Icon buttons are judged by their run counters; a combo box
// sends its choice through the fake session, whose callback moves the fake engine's current
// option. Clicks and frame resizes take effect in the event loop, so a check that depends on one
// has to wait for it.
const wxColour kIconColour(220, 30, 30);

// A command with a plain red large icon and no grey one.
class IconCommand : public commands::Command {
public:
    // The flag is public and IsEnabled reads it afresh, so a test can switch it later; the button
    // shows the change after RefreshToolbarItemStates and a new drawing.
    explicit IconCommand(const wxString& name, bool enabled = true)
        : Command(name, "Test"), enabled(enabled) {}
    wxBitmapBundle GetIcon(int kind) override {
        // Other kinds give an empty bundle, so the disabled look has to be derived from this
        // coloured icon.
        if (kind != 2)
            return {};
        wxBitmap bitmap(32, 32, 24);
        {
            // The DC has a block of its own because a bitmap must be released by its memory DC
            // before it is used elsewhere.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(kIconColour));
            dc.Clear();
        }
        return wxBitmapBundle::FromBitmap(bitmap);
    }
    bool IsEnabled() override { return enabled; }
    bool IsChecked() override { return false; }
    wxString GetMenuText() override { return GetName(); }
    wxString GetHint() override { return "hint " + GetName(); }
    void Execute() override { ++runs; }
    bool enabled;
    // Counts executions, so a test can tell a single run from a double one.
    int runs = 0;
};

// An option-driven engine command: zoom factors.
class ZoomCommand : public penvale::test::FixedUiCommand<ITarvoOptionDrivenUiCommand> {
public:
    ZoomCommand() : FixedUiCommand("ZoomTo.command", "Zoom", "View.command.category") {}
    HRESULT getCurrentOption(wxString& text, int32_t* value) override {
        // The value stays 0 whatever the text is, so the text alone says where the engine stands.
        text = current;
        *value = 0;
        return S_OK;
    }
    HRESULT getCurrentOptionForContext(ITarvoUnknown*, wxString& text, int32_t* value) override {
        return getCurrentOption(text, value);
    }
    HRESULT getOptionCount(uint32_t* count) override {
        *count = 5;
        return S_OK;
    }
    // The index must be below the 5 that getOptionCount reports. Because option 1 fails, rows of
    // the drop-down list do not match these indices: the list reads 50%, 100%, Fit Width, nothing,
    // so 100% is option 2 here but row 1 there.
    HRESULT getOption(uint32_t index, wxString& text, int32_t* value) override {
        static const std::pair<const char*, int32_t> options[] = {
            {"50%", 50}, {"broken", 7}, {"100%", 100}, {"Fit Width", -1}, {"nothing", 0}};
        if (index == 1)
            return E_FAIL;  // skipped
        text = options[index].first;
        *value = options[index].second;
        return S_OK;
    }
    // Starts at a factor that getOption does not offer, so the box has a text to show while its
    // list has no row to select.
    wxString current = "75%";
};

// The session provider is a plain function without a context argument, so it reaches the running
// test's session through this global. TearDown sets it back to null.
penvale::test::FakeSession* g_session = nullptr;
ITarvoSessionExt* CurrentSession() {
    return g_session;
}

// Holds the frame and the toolbar as raw pointers, since the toolkit manages the lifetime of
// windows. The weak reference turns null when the frame dies and so tells whether the frame
// pointer may still be used.
class ToolbarWindowTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        commands::SetSessionProvider(&CurrentSession);
        g_session = &session;
        frame = new layout::MainFrame("toolbars", wxPoint(20, 20), wxSize(700, 300));
        weakFrame = frame;
        frame->ApplyPlacementAndShow();
        ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
        // Painted, it is on the screen where the window manager put it: screen points taken from
        // now on are where the pointer finds them.
        ASSERT_TRUE(penvale::test::WaitForPaint(frame->GetClientWindow()));
        // Comes after the frame is up, because the toolbar is docked in one of that frame's bars.
        toolbar = layout::CreateToolBar("Test.toolbar", "", 2);
        ASSERT_NE(toolbar, nullptr);
    }
    void TearDown() override {
        // Looked up by name and not through the member: if a test had deleted the toolbar, the
        // member would dangle while the lookup gives null.
        if (layout::ToolBar* t = layout::FindToolBar("Test.toolbar"))
            layout::DestroyToolBar(t);
        if (weakFrame)
            frame->Destroy();
        // A top-level window's deletion is deferred, so events have to run until the weak
        // reference clears. The commands go afterwards, when no button of this frame is left to
        // refer to them.
        EXPECT_TRUE(WaitFor([&] { return !weakFrame; })) << "the main frame was not destroyed";
        commands::DestroyAllCommands();
        g_session = nullptr;
        commands::SetSessionProvider(nullptr);
    }

    // The item's rectangle is relative to the container, hence the conversion. An item behind the
    // chevron has an empty rectangle and therefore no usable centre.
    wxPoint CentreOf(toolbars::items::Item* item) const {
        const wxRect r = item->GetControl()->GetRect();
        return toolbar->GetCommandContainer()->ClientToScreen(r.GetPosition() +
                                                              wxPoint(r.width / 2, r.height / 2));
    }

    // Returns once the click is sent, without checking that it was handled; callers wait for its
    // effect or pump events.
    void Click(const wxPoint& screen) {
        wxUIActionSimulator sim;
        sim.MouseMove(screen);
        // Pointer motion arrives asynchronously, and a click sent too early would land at the old
        // place. The pump after it lets the window handle the motion before the button press.
        EXPECT_TRUE(WaitFor([&] { return wxGetMousePosition() == screen; }))
            << "the pointer stayed at " << wxGetMousePosition().x << "," << wxGetMousePosition().y;
        PumpEvents();
        sim.MouseClick();
    }

    // The strip as its paint handler draws it.
    wxImage RenderStrip() const {
        // The image uses the container's own coordinates, so an item's rectangle can index its
        // pixels directly. It is a snapshot and does not follow later changes.
        toolbars::WindowBasedCommandContainer* strip = toolbar->GetCommandContainer();
        return penvale::test::PaintedContainer(*strip, *strip);
    }

    penvale::test::FakeSession session;
    layout::MainFrame* frame = nullptr;
    wxWeakRef<wxWindow> weakFrame;
    layout::ToolBar* toolbar = nullptr;
};

TEST_F(ToolbarWindowTest, IsDockedInTheTopBarAndFoundByName) {
    // Dock code 2 and GetDockBar(0) lead to the same bar: codes and bar indices are different
    // numberings.
    EXPECT_EQ(toolbar->GetDockBar(), layout::DockBar::FromDockCode(2));
    EXPECT_EQ(toolbar->GetParent(), frame->GetDockBar(0));
    EXPECT_EQ(layout::FindToolBar("Test.toolbar"), toolbar);
    EXPECT_EQ(layout::FindToolBar("test.toolbar"), nullptr);
    // The same name gives the same toolbar, whatever the title or dock code.
    EXPECT_EQ(layout::CreateToolBar("Test.toolbar", "Other", 5), toolbar);
    const std::vector<wxString> names = layout::GetToolBarNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Test.toolbar"), names.end());
    // Destroyed with its bar, it leaves the list.
    auto* doomed = layout::CreateToolBar("Doomed.toolbar", "", 2);
    // Deleted directly, without DestroyToolBar, so the destructor itself has to take the name off
    // the list.
    delete doomed;
    EXPECT_EQ(layout::FindToolBar("Doomed.toolbar"), nullptr);
}

TEST_F(ToolbarWindowTest, AClickRunsTheCommandOnceAndADisabledButtonIgnoresClicksAndLooksGrey) {
    auto* enabled = new IconCommand("Enabled.command");
    auto* disabled = new IconCommand("Disabled.command", false);
    // With an empty reference name the buttons are appended in call order. The separator goes
    // ahead of the button it names and shows up as an empty name.
    toolbar->InsertButton("Enabled.command", "", false);
    toolbar->InsertButton("Disabled.command", "", false);
    toolbar->InsertSeparator("Disabled.command", true);
    // A button that is already there is not added again: the call returns 1 and the list below
    // still has a single Enabled.command.
    EXPECT_EQ(toolbar->InsertButton("Enabled.command", "", false), 1);
    EXPECT_EQ(toolbar->GetItemNames(true),
              (std::vector<wxString>{"Enabled.command", "", "Disabled.command"}));
    toolbars::CommandContainer* strip = toolbar->GetCommandContainer();
    // One button makes a toolbar 7 + 33 + 16 - 2 = 54 wide and two make at least 87, so a width
    // above 70 means that both are laid out.
    ASSERT_TRUE(WaitFor([&] { return toolbar->IsShownOnScreen() && toolbar->GetSize().x > 70; }));

    Click(CentreOf(strip->FindItem("Enabled.command")));
    ASSERT_TRUE(WaitFor([&] { return enabled->runs > 0; }));
    // Gives a mistaken second run time to arrive before the exact count is checked.
    PumpEvents();
    EXPECT_EQ(enabled->runs, 1);

    // A click on the enabled button after it runs once its turn comes, which is after the
    // disabled button's click has been handled.
    Click(CentreOf(strip->FindItem("Disabled.command")));
    Click(CentreOf(strip->FindItem("Enabled.command")));
    ASSERT_TRUE(WaitFor([&] { return enabled->runs > 1; }));
    EXPECT_EQ(enabled->runs, 2);
    EXPECT_EQ(disabled->runs, 0);

    // The icon is centred in its button; the disabled one has no colour left.
    const wxImage image = RenderStrip();
    // Reads the snapshot taken above, so it goes on giving the old pixels after the button has
    // changed.
    const auto pixelAt = [&](const char* name) {
        const wxRect r = strip->FindItem(name)->GetControl()->GetRect();
        const int x = r.x + r.width / 2;
        const int y = r.y + r.height / 2;
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    EXPECT_EQ(pixelAt("Enabled.command"), kIconColour);
    const wxColour grey = pixelAt("Disabled.command");
    EXPECT_NE(grey, kIconColour);
    // Channels within 12 of each other count as grey; in the icon's own colour red and green are
    // 220 - 30 = 190 apart.
    EXPECT_LE(std::abs(grey.Red() - grey.Green()), 12) << grey.GetAsString();
    EXPECT_LE(std::abs(grey.Green() - grey.Blue()), 12) << grey.GetAsString();

    // Enabled on idle, the button takes its colour again and runs.
    disabled->enabled = true;
    // Setting the flag does not reach the button by itself; this call makes the items ask their
    // commands again, and a new snapshot then shows the result.
    layout::RefreshToolbarItemStates();
    EXPECT_EQ(pixelAt("Disabled.command"), grey);  // the old drawing
    const wxImage again = RenderStrip();
    const wxRect r = strip->FindItem("Disabled.command")->GetControl()->GetRect();
    // 16 is half of the 32-pixel button, so this is the spot pixelAt reads, taken from the new
    // image.
    EXPECT_EQ(wxColour(again.GetRed(r.x + 16, r.y + 16), again.GetGreen(r.x + 16, r.y + 16),
                       again.GetBlue(r.x + 16, r.y + 16)),
              kIconColour);
    Click(CentreOf(strip->FindItem("Disabled.command")));
    ASSERT_TRUE(WaitFor([&] { return disabled->runs == 1; }));
}

TEST_F(ToolbarWindowTest, HidingAButtonShrinksTheToolbarAndItsBarLaysItOutAgain) {
    for (const char* name : {"A.command", "B.command", "C.command"}) {
        new IconCommand(name);
        toolbar->AddButton(name);
    }
    // The width is 7 + 33 for each button + 16 - 2: three buttons give 120 and two give 87.
    ASSERT_TRUE(WaitFor([&] { return toolbar->GetSize() == wxSize(120, 32); }));
    layout::ToolBar* next = layout::CreateToolBar("Next.toolbar", "", 2);
    next->AddButton("A.command");
    layout::DockBar* bar = toolbar->GetDockBar();
    // Places the second toolbar in the same row at 120, exactly where the first one ends.
    bar->InsertToolbar(next, bar->RowOfToolbar(toolbar), 120);
    ASSERT_TRUE(WaitFor([&] { return next->GetPosition().x == 120; }));

    // The new size is in force when the call returns, so nothing is awaited here. Hiding the same
    // button again further down must not take off another 33 pixels.
    toolbar->SetButtonShown("B.command", false, true);
    EXPECT_EQ(toolbar->GetSize(), wxSize(87, 32));
    EXPECT_FALSE(toolbar->IsButtonShown("B.command"));
    EXPECT_EQ(next->GetPosition().x, 120);  // it keeps its wanted place
    toolbar->SetButtonShown("B.command", false, true);
    EXPECT_EQ(toolbar->GetSize(), wxSize(87, 32));
    toolbar->SetButtonShown("B.command", true, true);
    EXPECT_EQ(toolbar->GetSize(), wxSize(120, 32));
    // TearDown looks up Test.toolbar alone, so the test removes its second toolbar itself.
    layout::DestroyToolBar(next);
    EXPECT_EQ(layout::FindToolBar("Next.toolbar"), nullptr);
}

TEST_F(ToolbarWindowTest, AToolbarInTheLeftBarIsAColumn) {
    for (const char* name : {"A.command", "B.command", "C.command"})
        new IconCommand(name);
    layout::ToolBar* column = layout::CreateToolBar("Column.toolbar", "", 4);
    ASSERT_NE(column, nullptr);
    for (const char* name : {"A.command", "B.command", "C.command"})
        column->AddButton(name);
    // No call here asks for a column: the orientation follows from dock code 4, whose bar is
    // GetDockBar(2).
    EXPECT_EQ(column->GetOrientation(), toolbars::kOrientationColumn);
    EXPECT_EQ(column->GetDockBar(), frame->GetDockBar(2));
    EXPECT_EQ(column->GetClientSize(), wxSize(32, 119));
    // A button is 32 pixels and the next one starts 1 pixel further, so the third begins at 2 * 33
    // = 66.
    EXPECT_EQ(column->GetCommandContainer()->FindItem("C.command")->GetControl()->GetRect(),
              wxRect(0, 66, 32, 32));
    layout::DestroyToolBar(column);
}

TEST_F(ToolbarWindowTest, AButtonWhoseCommandIsDeletedStaysInert) {
    auto* command = new IconCommand("Gone.command");
    toolbar->AddButton("Gone.command");
    ASSERT_TRUE(WaitFor([&] { return toolbar->IsShownOnScreen(); }));
    // Fetched before the deletion: the item has to outlive its command and let go of its pointer
    // to it.
    toolbars::items::Item* item = toolbar->GetCommandContainer()->FindItem("Gone.command");
    delete command;
    EXPECT_EQ(item->GetCommand(), nullptr);
    // No values are compared from here on; the click, the drawing and the state refresh each have
    // to cope with a null command.
    Click(CentreOf(item));
    PumpEvents();
    RenderStrip();  // draws without its command
    layout::RefreshToolbarItemStates();
}

TEST_F(ToolbarWindowTest, ShrinkingTheFrameMovesButtonsBehindTheChevron) {
    // Keeps the commands in button order so that the loop below can find the visible ones by name;
    // TearDown deletes them.
    std::vector<IconCommand*> commands;
    for (int i = 0; i < 10; ++i) {
        const wxString name = wxString::Format("Button%d.command", i);
        commands.push_back(new IconCommand(name));
        toolbar->AddButton(name);
    }
    const int natural = toolbar->GetFullSize().x;
    // That is 7 + 330 + 16 - 2 = 351, which fits in the 700-pixel frame, so nothing overflows yet.
    EXPECT_EQ(natural, 7 + 10 * 33 + 16 - 2);
    ASSERT_TRUE(WaitFor([&] { return toolbar->GetSize().x == natural; }));
    EXPECT_FALSE(toolbar->GetChevron()->HasOverflow());
    EXPECT_TRUE(toolbar->GetCommandContainer()->GetOverflowItems().empty());

    frame->SetSize(200, 300);
    layout::DockBar* bar = toolbar->GetDockBar();
    // Both conditions are awaited together, because geometry read after one of them alone could
    // come from a layout still under way.
    ASSERT_TRUE(WaitFor([&] { return bar->GetSize().x <= 200 && toolbar->GetChevron()->HasOverflow(); }));
    const wxRect chevron = toolbar->GetChevron()->GetScreenRect();
    EXPECT_LE(chevron.GetRight(), bar->GetScreenRect().GetRight() + 1);
    const auto behind = toolbar->GetCommandContainer()->GetOverflowItems();
    ASSERT_FALSE(behind.empty());
    // Buttons leave from the end of the row, so the ones in sight are the first ones; the count
    // and the loop below rely on this.
    EXPECT_EQ(behind.back()->GetCommandName(), "Button9.command");
    // What is behind the chevron is neither drawn nor clicked.
    EXPECT_TRUE(behind.front()->GetControl()->GetRect().IsEmpty());
    const std::size_t visible = 10 - behind.size();
    // At a width of 200, grip and chevron leave 200 - 7 - 16 = 177 pixels, room for five steps of
    // 33; the test accepts three or more.
    EXPECT_GE(visible, 3u);
    // Every button left in sight ends before the chevron (the strip starts after the grip).
    for (std::size_t i = 0; i < visible; ++i) {
        const wxRect r =
            toolbar->GetCommandContainer()->FindItem(commands[i]->GetName())->GetControl()->GetRect();
        // The button's rectangle is relative to the strip, and the chevron's screen position is
        // brought back to the toolbar's origin. The third button, for example, spans 66 to 97 and
        // so ends at 7 + 97 = 104.
        EXPECT_LE(7 + r.GetRight(), chevron.x - toolbar->GetScreenPosition().x) << i;
    }

    frame->SetSize(700, 300);
    ASSERT_TRUE(
        WaitFor([&] { return !toolbar->GetChevron()->HasOverflow() && toolbar->GetSize().x == natural; }));
    EXPECT_TRUE(toolbar->GetCommandContainer()->GetOverflowItems().empty());
}

TEST_F(ToolbarWindowTest, TheComboBoxRunsItsCommandWithTheChosenValue) {
    ZoomCommand engine;
    // Goes before the engine command it holds.
    auto command = std::make_unique<commands::ExternalCommand>(&engine);
    // The combo boxes hold the engine command: they go first, however the test ends.
    struct ClearFirst {
        // Locals are destroyed in reverse order, so this guard, declared last, empties the toolbar
        // before the wrapper and then the engine go. A failed ASSERT returns early and still
        // passes through it.
        layout::ToolBar* toolbar;
        ~ClearFirst() { toolbar->ClearButtons(); }
    } clearFirst{toolbar};
    // Plays the engine's part: an accepted run moves the current option, 100 becoming 100%, while
    // a refused one leaves it as it was.
    session.onExecute = [&](ITarvoCommand*, TarvoParameter* const* parameters, uint32_t count) {
        if (count == 1 && session.result == S_OK)
            engine.current = wxString::Format("%d%%", parameters[0]->value.i);
    };
    auto* combo = toolbar->GetCommandContainer()->AddComboBox("ZoomTo.command");
    using tarvo::ui::GetMenuFontHeight;
    ASSERT_NE(combo, nullptr);
    // A strip takes the combo box of a given command once; the second request gives null.
    EXPECT_EQ(toolbar->GetCommandContainer()->AddComboBox("ZoomTo.command"), nullptr);
    toolbar->LayoutControls();
    ASSERT_TRUE(WaitFor([&] { return combo->IsShownOnScreen(); }));
    // Brings the engine's current option into the editor.
    combo->Refresh();
    EXPECT_EQ(combo->GetEditor()->GetValue(), "75%");

    // A real click on the arrow opens the list of the options that could be read.
    const wxSize size = combo->GetClientSize();
    // The arrow sits at the right edge, so the click goes 7 pixels in from it, at half height.
    Click(combo->ClientToScreen(wxPoint(size.x - 7, size.y / 2)));
    ASSERT_TRUE(WaitFor([&] { return toolbars::items::ComboBox::Tests_GetOpenDropDownList() != nullptr; }));
    EXPECT_EQ(toolbars::items::ComboBox::Tests_GetDropDownEntries(),
              (std::vector<wxString>{"50%", "100%", "Fit Width", "nothing"}));
    EXPECT_EQ(toolbars::items::ComboBox::Tests_GetOpenDropDownList()->GetSelection(), wxNOT_FOUND);
    // It opens under the box.
    EXPECT_EQ(toolbars::items::ComboBox::Tests_GetOpenDropDownList()->GetParent()->GetScreenPosition().y,
              combo->GetScreenRect().GetBottom() + 1);

    // A real click on an entry chooses it.
    const auto choose = [&](int index) {
        // The index counts rows of the open list, not the engine's options. The click lands in the
        // middle of a row: with a menu font 16 high, a row is 20 and row 3 is hit at 20 * 3 + 10 =
        // 70.
        wxVListBox* open = toolbars::items::ComboBox::Tests_GetOpenDropDownList();
        ASSERT_NE(open, nullptr);
        const int row = GetMenuFontHeight() + 4;
        Click(open->ClientToScreen(wxPoint(20, row * index + row / 2)));
        ASSERT_TRUE(
            WaitFor([&] { return toolbars::items::ComboBox::Tests_GetOpenDropDownList() == nullptr; }));
        // Lets a command that runs after the list has closed arrive before the caller counts runs.
        PumpEvents();
    };
    choose(1);
    ASSERT_EQ(session.runs.size(), 1u);
    ASSERT_EQ(session.runs[0].copies.size(), 1u);
    // What travels is the option's value, 100, and neither its row number 1 nor its text.
    EXPECT_EQ(session.runs[0].copies[0].type, 3u);
    EXPECT_EQ(session.runs[0].copies[0].size, 4u);
    EXPECT_EQ(session.runs[0].copies[0].value.i, 100);
    EXPECT_EQ(combo->GetEditor()->GetValue(), "100%");

    // A value the engine refuses leaves the box on the previous option.
    session.result = E_INVALIDARG;
    combo->ShowDropDown();
    ASSERT_TRUE(WaitFor([&] { return toolbars::items::ComboBox::Tests_GetOpenDropDownList() != nullptr; }));
    choose(0);
    ASSERT_EQ(session.runs.size(), 2u);
    EXPECT_EQ(session.runs[1].copies[0].value.i, 50);
    EXPECT_EQ(combo->GetEditor()->GetValue(), "100%");

    // An entry of value 0 only closes the list.
    combo->ShowDropDown();
    ASSERT_TRUE(WaitFor([&] { return toolbars::items::ComboBox::Tests_GetOpenDropDownList() != nullptr; }));
    choose(3);
    EXPECT_EQ(session.runs.size(), 2u);

    // Deleting the combo box while its list is open closes the list with it.
    combo->ShowDropDown();
    // The list exists as soon as ShowDropDown returns, so the deletion below meets it open.
    ASSERT_NE(toolbars::items::ComboBox::Tests_GetOpenDropDownList(), nullptr);
    toolbar->ClearButtons();
    EXPECT_EQ(toolbars::items::ComboBox::Tests_GetOpenDropDownList(), nullptr);
    // Handles events still queued from the removed box and list while the test is running.
    PumpEvents();
}

}  // namespace

namespace {

TEST_F(ToolbarWindowTest, ASecondClickClosesTheListAndAnotherComboBoxTakesItOver) {
    ZoomCommand engine;
    auto command = std::make_unique<commands::ExternalCommand>(&engine);
    // The combo boxes hold the engine command: they go first, however the test ends.
    struct ClearFirst {
        layout::ToolBar* toolbar;
        ~ClearFirst() { toolbar->ClearButtons(); }
    } clearFirst{toolbar};
    toolbars::CommandContainer* strip = toolbar->GetCommandContainer();
    auto* first = strip->AddComboBox("ZoomTo.command");
    auto* second = strip->AddComboBox("");  // no command: an empty list
    toolbar->LayoutControls();
    ASSERT_TRUE(WaitFor([&] { return first->IsShownOnScreen() && second->IsShownOnScreen(); }));
    // Works out the screen position at each call, so it must be used after LayoutControls has
    // placed the boxes.
    const auto arrow = [](toolbars::items::ComboBox* combo) {
        const wxSize size = combo->GetClientSize();
        return combo->ClientToScreen(wxPoint(size.x - 7, size.y / 2));
    };
    using toolbars::items::ComboBox;

    Click(arrow(first));
    ASSERT_TRUE(WaitFor([&] { return first->IsDropDownOpen(); }));
    // Clicking the box again closes its list and does not open it anew.
    Click(arrow(first));
    ASSERT_TRUE(WaitFor([&] { return ComboBox::Tests_GetOpenDropDownList() == nullptr; }));
    // The list may close on the first part of the click; the pump lets the rest of it through, so
    // that a list opened anew would be noticed.
    PumpEvents();
    EXPECT_FALSE(first->IsDropDownOpen());
    EXPECT_TRUE(session.runs.empty());

    first->ShowDropDown();
    ASSERT_TRUE(WaitFor([&] { return first->IsDropDownOpen(); }));
    // The other box's arrow closes the first list and opens its own (empty) one.
    Click(arrow(second));
    // The two boxes share one open list at most, so the first has to give way before the second
    // shows its own.
    ASSERT_TRUE(WaitFor([&] { return !first->IsDropDownOpen(); }));
    ASSERT_TRUE(WaitFor([&] { return second->IsDropDownOpen(); }));
    EXPECT_TRUE(ComboBox::Tests_GetDropDownEntries().empty());
    // Closing is complete when the call returns and chooses nothing, so no command runs.
    ComboBox::CloseAllDropDowns();
    EXPECT_EQ(ComboBox::Tests_GetOpenDropDownList(), nullptr);
    EXPECT_TRUE(session.runs.empty());
}

}  // namespace
