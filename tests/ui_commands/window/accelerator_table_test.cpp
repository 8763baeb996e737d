// The accelerator table on a real frame: its entries follow the shortcuts, and keys run commands.
#include "ui/commands/core/accelerator_table.h"

#include "platform/desktop/keys.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/shortcut.h"

#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "tests/ui_commands/window/fake_command.h"

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

using namespace tarvo::ui::commands;
using penvale::test::FakeCommand;
using penvale::test::WaitFor;

namespace {

class AcceleratorTable : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        DestroyAllCommands();
        frame_ = new wxFrame(nullptr, wxID_ANY, "accelerators", wxPoint(50, 50), wxSize(300, 200));
        panel_ = new wxPanel(frame_);
    }
    void TearDown() override {
        DetachAcceleratorTable(frame_);
        frame_->Destroy();
        penvale::test::PumpEvents();
        DestroyAllCommands();
    }

    // The command id the frame's table gives a key, -1 for none.
    int CommandOfKey(int key, bool ctrl = false, bool shift = false, bool alt = false) {
        const wxAcceleratorTable* table = frame_->GetAcceleratorTable();
        if (!table || !table->IsOk())
            return -1;
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.m_controlDown = ctrl;
        event.m_shiftDown = shift;
        event.m_altDown = alt;
        return table->GetCommand(event);
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
};

TEST_F(AcceleratorTable, EntriesFollowTheEffectiveShortcuts) {
    FakeCommand close("CloseDocument.command", "", Shortcut('W', false, true, false));
    FakeCommand reset("ResetToolbars.command", "", Shortcut(0x77, true, false, false));
    FakeCommand group("NewVerticalTabGroup.command", "", Shortcut('L', false, true, true));
    FakeCommand zoom("ZoomIn.command", "", Shortcut(platform::keys::VK_OEM_PLUS, false, true, false));
    FakeCommand zoomOut("ZoomOut.command", "", Shortcut(platform::keys::VK_OEM_MINUS, false, true, false));
    FakeCommand none("Options.command");

    // Zoom In's "Ctrl++" and Zoom Out's "Ctrl+-" also by every press that types the sign.
    const std::vector<wxAcceleratorEntry> entries = MakeAcceleratorEntries();
    ASSERT_EQ(entries.size(), 9u);
    for (const wxAcceleratorEntry& e : entries) {
        if (e.GetCommand() == reset.GetId()) {
            EXPECT_EQ(e.GetFlags(), wxACCEL_ALT);
            EXPECT_EQ(e.GetKeyCode(), WXK_F8);
        }
        if (e.GetCommand() == group.GetId()) {
            EXPECT_EQ(e.GetFlags(), wxACCEL_CTRL | wxACCEL_SHIFT);
        }
    }

    BuildAcceleratorTable(frame_);
    EXPECT_EQ(CommandOfKey('W', true), close.GetId());
    EXPECT_EQ(CommandOfKey(WXK_F8, false, false, true), reset.GetId());
    EXPECT_EQ(CommandOfKey('L', true, true), group.GetId());
    EXPECT_EQ(CommandOfKey('W'), -1);
    // The key events GTK gives for the presses (a key by its unshifted character).
    const struct {
        const char* press;
        int key;
        bool shift;
        int command;
    } presses[] = {
        {"Ctrl and the = key", '=', false, zoom.GetId()},
        {"Ctrl and + on a US layout (Shift and =)", '=', true, zoom.GetId()},
        {"Ctrl and a + key of its own", '+', false, zoom.GetId()},
        {"Ctrl and the keypad's +", WXK_NUMPAD_ADD, false, zoom.GetId()},
        {"Ctrl and -", '-', false, zoomOut.GetId()},
        {"Ctrl and the keypad's -", WXK_NUMPAD_SUBTRACT, false, zoomOut.GetId()},
        {"Ctrl and _ (Shift and -)", '-', true, -1},
    };
    for (const auto& p : presses)
        EXPECT_EQ(CommandOfKey(p.key, true, p.shift), p.command) << p.press;
}

TEST_F(AcceleratorTable, ChangedAndRemovedShortcutsTakeEffectAtOnce) {
    FakeCommand close("CloseDocument.command", "", Shortcut('W', false, true, false));
    auto* panes = new FakeCommand("ShowHideDocPanes.command", "", Shortcut(0x73, false, false, false));
    BuildAcceleratorTable(frame_);
    ASSERT_EQ(CommandOfKey(WXK_F4), panes->GetId());

    close.SetCustomShortcut(Shortcut('K', false, true, false));
    EXPECT_EQ(CommandOfKey('W', true), -1);
    EXPECT_EQ(CommandOfKey('K', true), close.GetId());

    // A command that goes away takes its entry with it.
    delete panes;
    EXPECT_EQ(CommandOfKey(WXK_F4), -1);

    // With every shortcut removed the old table must not stay in force.
    close.SetCustomShortcut(Shortcut());
    EXPECT_EQ(CommandOfKey('K', true), -1);
    EXPECT_EQ(CommandOfKey('W', true), -1);

    ResetCustomShortcuts();
    EXPECT_EQ(CommandOfKey('W', true), close.GetId());
}

TEST_F(AcceleratorTable, CommandsMadeAfterTheBuildWaitForTheNextOne) {
    BuildAcceleratorTable(frame_);
    FakeCommand late("Late.command", "", Shortcut('J', false, true, false));
    EXPECT_EQ(CommandOfKey('J', true), -1);
    BuildAcceleratorTable(frame_);
    EXPECT_EQ(CommandOfKey('J', true), late.GetId());
}

TEST_F(AcceleratorTable, MenuEventsRunOnlyEnabledCommands) {
    FakeCommand save("SaveFile.command", "", Shortcut('S', false, true, false));
    BuildAcceleratorTable(frame_);

    wxCommandEvent event(wxEVT_MENU, save.GetId());
    frame_->ProcessWindowEvent(event);
    EXPECT_EQ(save.runs, 1);

    save.enabled = false;
    frame_->ProcessWindowEvent(event);
    EXPECT_EQ(save.runs, 1);
    EXPECT_FALSE(DispatchCommandId(save.GetId() + 1));

    // Off the frame, its menu events are its own again.
    DetachAcceleratorTable(frame_);
    save.enabled = true;
    frame_->ProcessWindowEvent(event);
    EXPECT_EQ(save.runs, 1);
    EXPECT_EQ(CommandOfKey('S', true), -1);
}

TEST_F(AcceleratorTable, AKeyPressRunsItsCommandOnce) {
    FakeCommand save("SaveFile.command", "", Shortcut('S', false, true, false));
    FakeCommand open("OpenFile.command", "", Shortcut('O', false, true, false));
    frame_->Show();
    frame_->Raise();
    BuildAcceleratorTable(frame_);
    // Keys reach the frame once the window manager has given it the keyboard.
    ASSERT_TRUE(WaitFor([&] { return frame_->IsShownOnScreen() && frame_->IsActive(); }));
    panel_->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == panel_; }));

    // Keys arrive in order: once a later shortcut has run, a second run of an earlier one would
    // have come before it.
    wxUIActionSimulator sim;
    sim.Char('s', wxMOD_CONTROL);
    sim.Char('o', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return open.runs == 1; }));
    EXPECT_EQ(save.runs, 1);

    save.enabled = false;
    sim.Char('s', wxMOD_CONTROL);
    sim.Char('o', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return open.runs == 2; }));
    EXPECT_EQ(save.runs, 1);
}

}  // namespace
