// Close buttons on a real display: a click closes the pane that holds the button, after the
// click's handler has returned.
#include "ui/framework/control.h"
#include "ui/framework/control_container.h"
#include "ui/framework/tool_button.h"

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

// Stands in for a palette: a pane whose title strip holds the close button.
class PaneCloseButton : public CloseGlyphButton {
public:
    PaneCloseButton(ControlContainer* container, wxWindow* pane) : CloseGlyphButton(container), pane_(pane) {}
    void OnClick() override {
        ++clicks;
        wxWindow* pane = pane_;
        paneAliveDuringClick = pane_ != nullptr;
        RunAfterClick(pane, [pane] { pane->Destroy(); });
    }
    int clicks = 0;
    bool paneAliveDuringClick = false;

private:
    wxWeakRef<wxWindow> pane_;
};

class CloseButton : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "panes", wxPoint(0, 0), wxSize(300, 200));
        pane = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 150));
        titleBar = new WindowBasedControlContainer(pane);
        titleBar->SetSize(0, 0, 200, 20);
        button = new PaneCloseButton(titleBar, pane);
        button->SetBounds(180, 3, 13, 14);
        frame->Show();
        ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen() && titleBar->IsShownOnScreen(); }));
    }
    void TearDown() override {
        frame->Destroy();
        penvale::test::PumpEvents();
    }

    void Send(wxEventType type, const wxPoint& at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(titleBar);
        titleBar->ProcessWindowEvent(event);
    }

    wxFrame* frame = nullptr;
    wxWeakRef<wxWindow> pane;
    WindowBasedControlContainer* titleBar = nullptr;
    PaneCloseButton* button = nullptr;
};

TEST_F(CloseButton, AClickClosesThePaneAfterTheHandler) {
    const wxPoint over(185, 8);
    Send(wxEVT_MOTION, over);
    Send(wxEVT_LEFT_DOWN, over);
    Send(wxEVT_LEFT_UP, over);
    EXPECT_EQ(button->clicks, 1);
    EXPECT_TRUE(button->paneAliveDuringClick);
    // The pane, its title bar and the button still stand until the event loop runs again.
    EXPECT_TRUE(pane);
    EXPECT_TRUE(Control::IsAlive(button));
    EXPECT_TRUE(WaitFor([&] { return !pane; }));
    EXPECT_FALSE(Control::IsAlive(button));
}

TEST_F(CloseButton, PressLeaveAndReturnDoesNotClose) {
    const wxPoint over(185, 8);
    Send(wxEVT_MOTION, over);
    Send(wxEVT_LEFT_DOWN, over);
    Send(wxEVT_MOTION, wxPoint(100, 8));
    Send(wxEVT_MOTION, over);
    Send(wxEVT_LEFT_UP, over);
    penvale::test::PumpEvents();
    EXPECT_EQ(button->clicks, 0);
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
