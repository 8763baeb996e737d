// Editing keys pressed in the active tool palette reach its control; elsewhere, and for every
// other key, the main window's accelerators run their commands.
#include "app/frame/editing_keys.h"
#include "app/frame/pdf_main_frame.h"
#include "tests/app/window/quiet_main_frame_host.h"
#include "tests/support/window_test.h"
#include "ui/commands/core/accelerator_table.h"
#include "ui/commands/core/command.h"
#include "ui/framework/docking/palette.h"

#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

namespace {

using penvale::test::WaitFor;
using tarvo::objects::IsEditingKey;
using tarvo::objects::KeyPress;

// Each row holds a key, its Ctrl, Shift and Alt states and the expected answer. Modifiers must
// match exactly: Delete edits alone, with Ctrl or with Shift, but not with both, and Ctrl+C stops
// being an editing key once Shift or Alt joins it.
TEST(EditingKeys, TheRuleByModifiers) {
    const struct {
        int key;
        bool ctrl, shift, alt, editing;
    } cases[] = {
        {WXK_DELETE, false, false, false, true}, {WXK_NUMPAD_DELETE, false, false, false, true},
        {WXK_DELETE, true, false, false, true},  {WXK_DELETE, false, true, false, true},
        {WXK_DELETE, true, true, false, false},  {WXK_INSERT, true, false, false, true},
        {WXK_INSERT, false, true, false, true},  {WXK_INSERT, false, false, false, false},
        {'C', true, false, false, true},         {'V', true, false, false, true},
        {'X', true, false, false, true},         {'C', true, true, false, false},
        {'C', false, false, false, false},       {'A', true, false, false, false},
        {WXK_HOME, true, false, false, true},    {WXK_END, true, false, false, true},
        {WXK_HOME, false, false, false, false},  {WXK_END, false, true, false, false},
        {WXK_BACK, false, false, true, true},    {WXK_BACK, true, false, true, true},
        {WXK_BACK, false, false, false, false},  {WXK_DELETE, false, false, true, false},
        {'C', true, false, true, false},         {WXK_F1, false, false, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsEditingKey(KeyPress{c.key, c.ctrl, c.shift, c.alt}), c.editing)
            << c.key << " ctrl " << c.ctrl << " shift " << c.shift << " alt " << c.alt;
    // Only in the active palette, and never in a document window.
    const KeyPress ctrlC{'C', true, false, false};
    // Of the flag pairs tried here, only true then false lets the key past the accelerators. The
    // last case keeps that pair but presses Ctrl+Shift+C, showing that the key rule still applies
    // inside the palette.
    EXPECT_TRUE(tarvo::objects::KeyBypassesAccelerators(ctrlC, true, false));
    EXPECT_FALSE(tarvo::objects::KeyBypassesAccelerators(ctrlC, true, true));
    EXPECT_FALSE(tarvo::objects::KeyBypassesAccelerators(ctrlC, false, false));
    EXPECT_FALSE(tarvo::objects::KeyBypassesAccelerators({'C', true, true, false}, true, false));
}

// Stands in for a program command bound to plain Delete, the key that the text control also wants.
// It is always enabled, so a run count of zero means the key never reached it, not that it was
// refused.
class CountingCommand : public tarvo::ui::commands::Command {
public:
    CountingCommand() : Command("DeleteThings.command", "Test") {
        // The shortcut takes the Windows virtual-key code, 0x2E or 46, while the key presses in
        // this file use wxWidgets' own WXK_DELETE, 127.
        SetDefaultShortcut({0x2E, false, false, false});
    }
    wxBitmapBundle GetIcon(int) override { return {}; }
    bool IsEnabled() override { return true; }
    bool IsChecked() override { return false; }
    wxString GetMenuText() override { return GetName(); }
    wxString GetHint() override { return {}; }
    void Execute() override { ++runs; }
    int runs = 0;
};

TEST(EditingKeys, DeleteInTheActivePaletteEditsItsTextInsteadOfRunningTheCommand) {
    // Declared before the frame and on the stack, so it outlives the frame, whose destruction is
    // waited for at the end.
    penvale::test::QuietMainFrameHost host;
    auto* frame = new PdfMainFrame("penvale", host);
    auto* command = new CountingCommand;  // VK_DELETE
    auto* palette = new tarvo::ui::layout::Palette(frame);
    auto* text = new wxTextCtrl(palette, wxID_ANY, "abc");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text, 1, wxEXPAND);
    palette->SetSizer(sizer);
    palette->SetSize(10, 40, 300, 100);
    palette->Show();
    palette->Raise();
    // Comes after the command is made, so that its Delete shortcut can be part of the table.
    tarvo::ui::commands::BuildAcceleratorTable(frame);
    frame->ApplyPlacementAndShow();
    frame->Raise();
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive(); }));
    text->SetFocus();
    // Delete removes the character after the caret, so from position 0 "abc" becomes "bc"; at the
    // end of the text it would change nothing.
    text->SetInsertionPoint(0);
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == text; }));

    wxUIActionSimulator keyboard;
    tarvo::ui::layout::SetActivePalette(palette);
    ASSERT_TRUE(keyboard.Char(WXK_DELETE));
    // The simulated key arrives through the event loop, hence the wait. Once the text has changed
    // the key has been handled, which gives the zero count below its meaning.
    EXPECT_TRUE(WaitFor([&] { return text->GetValue() == "bc"; }));
    EXPECT_EQ(command->runs, 0);

    // Not the active palette: the accelerator runs the command and the text stays.
    tarvo::ui::layout::SetActivePalette(nullptr);
    ASSERT_TRUE(keyboard.Char(WXK_DELETE));
    EXPECT_TRUE(WaitFor([&] { return command->runs == 1; }));
    // The caret is still at the start, so a Delete that also reached the control would have left
    // "c".
    EXPECT_EQ(text->GetValue(), "bc");

    delete command;
    // Destroy only schedules a top-level window for deletion; the weak reference turns null when
    // the frame is really gone.
    wxWeakRef<wxWindow> weak = frame;
    frame->Destroy();
    ASSERT_TRUE(WaitFor([&] { return !weak; }));
}

}  // namespace
