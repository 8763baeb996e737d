// The chevron's options prompt with a real pointer: a click opens it under the chevron, hovering
// it opens the menu, and its buttons submenu hides a button.
#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_decorators.h"
#include "ui/commands/toolbars/toolbar_options_prompt.h"
#include "ui/framework/frame/main_frame.h"

#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "tests/ui_commands/window/fake_command.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

using namespace tarvo::ui;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;

namespace {

layout::ToolBar::OptionsPrompt* LivePrompt() {
    for (widgets::DesktopChild* child : widgets::DesktopChild::Live())
        if (auto* prompt = dynamic_cast<layout::ToolBar::OptionsPrompt*>(child); prompt && prompt->IsShown())
            return prompt;
    return nullptr;
}

class ToolbarOptionsTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        // Far enough right for the prompt to open left of the chevron.
        frame = new layout::MainFrame("toolbars", wxPoint(300, 20), wxSize(600, 300));
        weakFrame = frame;
        // The prompt's menu pops up over the top window.
        wxTheApp->SetTopWindow(frame);
        frame->ApplyPlacementAndShow();
        // The first window a process shows is left in the screen's corner by GTK under a window
        // manager; the frame is put where the test wants it.
        ASSERT_TRUE(penvale::test::WaitForPlacement(frame));
        frame->Move(300, 20);
        ASSERT_TRUE(WaitFor([&] {
            return penvale::test::WaitForPlacement(frame, 0) && frame->GetPosition() == wxPoint(300, 20);
        }));
        for (const char* name : {"A.command", "B.command", "C.command"})
            new penvale::test::FakeCommand(name);
        toolbar = layout::CreateToolBar("Options.toolbar", "", 2);
        for (const char* name : {"A.command", "B.command", "C.command"})
            toolbar->AddButton(name);
        toolbar->AddButton("Unregistered.command");
        ASSERT_TRUE(WaitFor([&] { return toolbar->IsShownOnScreen(); }));
        // Painted, it is on the screen where the window manager put the frame: screen points
        // taken now are where the pointer finds them.
        ASSERT_TRUE(penvale::test::WaitForPaint(toolbar));
    }
    void TearDown() override {
        for (const wxString& name : layout::GetToolBarNames())
            layout::DestroyToolBar(layout::FindToolBar(name));
        wxTheApp->SetTopWindow(nullptr);
        if (weakFrame)
            frame->Destroy();
        EXPECT_TRUE(WaitFor([&] { return !weakFrame; })) << "the main frame was not destroyed";
        commands::DestroyAllCommands();
    }

    layout::MainFrame* frame = nullptr;
    wxWeakRef<wxWindow> weakFrame;
    layout::ToolBar* toolbar = nullptr;
};

TEST_F(ToolbarOptionsTest, TheChevronsPromptOpensTheMenuThatHidesAButton) {
    toolbars::decorators::Chevron* chevron = toolbar->GetChevron();
    ASSERT_TRUE(penvale::test::Click(chevron));
    ASSERT_TRUE(WaitFor([] { return LivePrompt() != nullptr && LivePrompt()->IsShownOnScreen(); }));
    layout::ToolBar::OptionsPrompt* prompt = LivePrompt();
    const wxRect r = chevron->GetScreenRect();
    // Right-aligned under the chevron's bottom-right corner.
    const wxRect p = prompt->GetScreenRect();
    EXPECT_EQ(p.GetRight() + 1, r.GetRight() + 1);
    EXPECT_EQ(p.y, r.GetBottom() + 1);
    EXPECT_EQ(p.height, 26);

    // Only buttons with a registered command are offered.
    std::unique_ptr<wxMenu> buttons(prompt->BuildButtonsMenu());
    ASSERT_EQ(buttons->GetMenuItemCount(), 3u);
    EXPECT_TRUE(buttons->FindItemByPosition(0)->IsCheckable());
    buttons.reset();

    // Once the menu is up: into the toolbar's submenu, and its first entry (A) switched off.
    bool opened = false;
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        if (opened)
            return;
        opened = true;
        frame->CallAfter([] {
            wxUIActionSimulator keys;
            keys.Char(WXK_DOWN);
            keys.Char(WXK_RIGHT);
            keys.Char(WXK_RETURN);
        });
    });
    // Should the keys go astray, the menu still closes and the test fails instead of hanging.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxUIActionSimulator keys;
        keys.Char(WXK_ESCAPE);
        keys.Char(WXK_ESCAPE);
    });
    guard.StartOnce(60000);
    ASSERT_TRUE(penvale::test::MovePointerTo(prompt, wxPoint(p.width / 2, p.height / 2)));
    ASSERT_TRUE(WaitFor([&] { return !toolbar->IsButtonShown("A.command"); }));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(toolbar->IsButtonShown("B.command"));
    // The prompt is gone with its menu.
    EXPECT_TRUE(WaitFor([] { return widgets::DesktopChild::Live().empty() || !LivePrompt(); }));
}

TEST_F(ToolbarOptionsTest, AClickOutsideHidesThePromptBeforeItsMenu) {
    const wxRect r = toolbar->GetChevron()->GetScreenRect();
    layout::ToolBar::OptionsPrompt* prompt = layout::ShowOptionsPopup(toolbar, r.GetBottomRight());
    ASSERT_TRUE(WaitFor([&] { return prompt->IsShownOnScreen(); }));
    wxWeakRef<wxWindow> weak(prompt);
    ASSERT_TRUE(penvale::test::ClickAt(frame, wxPoint(300, 200)));
    EXPECT_TRUE(WaitFor([&] { return !weak; }));
}

TEST(ToolbarDecorators, TransposeSwapsRowsAndColumnsKeepingAlpha) {
    wxImage image(3, 2);
    image.InitAlpha();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            image.SetRGB(x, y, x * 10, y * 10, 7);
            image.SetAlpha(x, y, static_cast<unsigned char>(x + 3 * y));
        }
    const wxImage turned = toolbars::decorators::TransposeBitmap(image);
    ASSERT_EQ(turned.GetSize(), wxSize(2, 3));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(turned.GetRed(y, x), x * 10);
            EXPECT_EQ(turned.GetGreen(y, x), y * 10);
            EXPECT_EQ(turned.GetAlpha(y, x), x + 3 * y);
        }
}

}  // namespace
