// Close buttons on a real display, driven by the real pointer: a click closes the pane that holds
// the button, after the click's handler has returned.
#include "ui/framework/controls/control.h"
#include "ui/framework/controls/control_container.h"
#include "ui/framework/controls/tool_button.h"

#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

using namespace tarvo::ui::widgets;
using namespace tarvo::ui::widgets::windowless;
using penvale::test::WaitFor;

namespace {

// What a click did, kept apart from the button: the click closes the pane, which deletes the button.
struct ClickRecord {
    int clicks = 0;
    bool paneAliveAfterHandler = false;
    bool buttonAliveAfterHandler = false;
};

// Stands in for a palette: a pane whose title strip holds the close button.
class PaneCloseButton : public CloseGlyphButton {
public:
    PaneCloseButton(ControlContainer* container, wxWindow* pane, ClickRecord& record)
        : CloseGlyphButton(container), pane_(pane), record_(record) {}
    void OnClick() override {
        ++record_.clicks;
        wxWindow* pane = pane_;
        RunAfterClick(pane, [pane] { pane->Destroy(); });
        // The close waits until the click's handling is over.
        record_.paneAliveAfterHandler = pane_ != nullptr;
        record_.buttonAliveAfterHandler = Control::IsAlive(this);
    }

private:
    wxWeakRef<wxWindow> pane_;
    ClickRecord& record_;
};

class CloseButton : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "panes", wxPoint(0, 0), wxSize(300, 200));
        pane = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 150));
        titleBar = new WindowBasedControlContainer(pane);
        titleBar->SetSize(0, 0, 200, 20);
        button = new PaneCloseButton(titleBar, pane, record);
        button->SetBounds(180, 3, 13, 14);
        frame->Show();
        ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen() && titleBar->IsShownOnScreen(); }));
        titleBar->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
            lastMotion = event.GetPosition();
            event.Skip();
        });
        titleBar->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            ++releases;
            event.Skip();
        });
    }
    void TearDown() override {
        frame->Destroy();
        penvale::test::PumpEvents();
    }

    // Moves the real pointer to `at` in the title bar and waits until the title bar has handled
    // the move (its own handler runs in the same dispatch, right after the test's).
    bool PointerTo(const wxPoint& at) {
        // A pointer that is there already makes no move, and where "there" is on the screen is
        // known only once the window manager has placed the frame: the pointer comes from beside.
        return penvale::test::MovePointerTo(titleBar, at + wxPoint(0, 1)) &&
               penvale::test::MovePointerTo(titleBar, at) && WaitFor([&] { return lastMotion == at; });
    }
    // Lets the real left button go and waits until the title bar has handled it.
    bool Release() {
        const int before = releases;
        wxUIActionSimulator().MouseUp();
        return WaitFor([&] { return releases > before; });
    }

    wxFrame* frame = nullptr;
    wxWeakRef<wxWindow> pane;
    WindowBasedControlContainer* titleBar = nullptr;
    PaneCloseButton* button = nullptr;
    ClickRecord record;
    wxPoint lastMotion = wxDefaultPosition;
    int releases = 0;
};

TEST_F(CloseButton, AClickClosesThePaneAfterTheHandler) {
    const wxPoint over(185, 8);
    ASSERT_TRUE(PointerTo(over));
    ASSERT_TRUE(wxUIActionSimulator().MouseDown());
    ASSERT_TRUE(Release());
    EXPECT_EQ(record.clicks, 1);
    // The pane, its title bar and the button still stood when the click's handler returned.
    EXPECT_TRUE(record.paneAliveAfterHandler);
    EXPECT_TRUE(record.buttonAliveAfterHandler);
    EXPECT_TRUE(WaitFor([&] { return !pane; }));
    EXPECT_FALSE(Control::IsAlive(button));
}

TEST_F(CloseButton, PressLeaveAndReturnDoesNotClose) {
    const wxPoint over(185, 8);
    ASSERT_TRUE(PointerTo(over));
    ASSERT_TRUE(wxUIActionSimulator().MouseDown());
    ASSERT_TRUE(PointerTo(wxPoint(100, 8)));
    ASSERT_TRUE(PointerTo(over));
    ASSERT_TRUE(Release());
    penvale::test::PumpEvents();
    EXPECT_EQ(record.clicks, 0);
    EXPECT_TRUE(pane);
}

TEST_F(CloseButton, ARealMouseClickClosesThePane) {
    ASSERT_TRUE(penvale::test::MovePointerTo(titleBar, wxPoint(186, 10)));
    ASSERT_TRUE(WaitFor([&] { return titleBar->GetHot() == button; }));
    wxUIActionSimulator mouse;
    mouse.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return !pane; }));
    EXPECT_FALSE(Control::IsAlive(button));
}

}  // namespace
