// The shared tooltip and the desktop children under a real X server.
#include "ui/framework/controls/tooltip.h"

#include "ui/framework/controls/framework_utils.h"

#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

using namespace tarvo::ui;
using namespace tarvo::ui::widgets;
using penvale::test::WaitFor;

namespace {

class ToolTipTest : public ::testing::Test {
protected:
    // The tooltip is shared by the whole process, so it is destroyed after each test; otherwise
    // its text, visibility or pending timer would reach the next one.
    void TearDown() override {
        DesktopChild::DestroyAll();
        penvale::test::PumpEvents();
    }
    // Gives an empty rectangle when no monitor contains the point, which the caller has to check
    // before computing positions from it.
    static wxRect WorkArea() {
        const gdi::Monitor* m = gdi::Monitor::FromPoint(wxPoint(10, 10));
        return m ? m->GetWorkArea() : wxRect();
    }
};

TEST_F(ToolTipTest, TextIsTrimmedAndSizesTheWindow) {
    ToolTip::SetText("Zoom In");
    ToolTip::Impl* tip = ToolTip::Instance();
    const wxSize plain = tip->GetSize();
    // The outer blanks go and the inner tab becomes a space, so the label equals the plain text.
    // The equal size shows that the cleaned text is what gets measured.
    ToolTip::SetText("  Zoom\tIn  ");
    EXPECT_EQ(tip->GetLabel(), "Zoom In");
    EXPECT_EQ(tip->GetSize(), plain);
    EXPECT_FALSE(ToolTip::IsShown());  // setting the text alone shows nothing

    // A longer text widens the window, one line keeps its height.
    ToolTip::SetText("Zoom In to the next step");
    EXPECT_GT(tip->GetSize().x, plain.x);
    EXPECT_EQ(tip->GetSize().y, plain.y);
    // The window shrinks again too; it does not keep the widest size it has had.
    ToolTip::SetText("Zoom In");
    EXPECT_EQ(tip->GetSize(), plain);
}

TEST_F(ToolTipTest, ShownAndHiddenAtAPositionFittedToTheMonitor) {
    const wxRect work = WorkArea();
    ASSERT_FALSE(work.IsEmpty());
    ToolTip::SetText("Rotate pages clockwise");
    ToolTip::Impl* tip = ToolTip::Instance();
    const wxSize size = tip->GetSize();

    // Five pixels from the right and bottom edges the tip fits in neither direction, so both
    // limits apply: one pixel free at the right and 33 at the bottom.
    tip->PlaceAt(work.GetRight() - 5, work.GetBottom() - 5, false);
    ASSERT_TRUE(WaitFor([] { return ToolTip::IsShown(); }));
    EXPECT_TRUE(tip->IsShownOnScreen());
    EXPECT_EQ(tip->GetScreenPosition(),
              wxPoint(work.x + work.width - size.x - 1, work.y + work.height - size.y - 33));

    ToolTip::Hide();
    EXPECT_FALSE(ToolTip::IsShown());

    // Away from the edges only centring and the drop count: half the width to the left, and 150 +
    // 22 = 172 down.
    tip->PlaceAt(200, 150, true);
    EXPECT_TRUE(ToolTip::IsShown());
    EXPECT_EQ(tip->GetScreenPosition(), wxPoint(200 - size.x / 2, 172));
    ToolTip::Hide();
    EXPECT_FALSE(ToolTip::IsShown());
}

TEST_F(ToolTipTest, MoveToCursorShowsItBelowThePointer) {
    wxUIActionSimulator sim;
    sim.MouseMove(300, 200);
    // The X server moves the pointer in its own time, and MoveToCursor places the tip by where the
    // pointer is at the call.
    ASSERT_TRUE(WaitFor([] { return wxGetMousePosition() == wxPoint(300, 200); }));
    ToolTip::SetText("Next page");
    ToolTip::MoveToCursor(false);
    EXPECT_TRUE(ToolTip::IsShown());
    EXPECT_EQ(ToolTip::Instance()->GetScreenPosition(), wxPoint(300, 222));
}

TEST_F(ToolTipTest, EmptyTextNeverShows) {
    // Blanks alone are trimmed to nothing, and then neither direct placing nor an immediate show
    // makes the window visible.
    ToolTip::SetText(" \t ");
    ToolTip::Instance()->PlaceAt(100, 100, false);
    ToolTip::Show(0);
    EXPECT_FALSE(ToolTip::IsShown());
}

TEST_F(ToolTipTest, DelayedShowAndHideLeavingThePendingTimer) {
    ToolTip::SetText("Delayed");
    ToolTip::Show(30);
    EXPECT_FALSE(ToolTip::IsShown());
    EXPECT_TRUE(WaitFor([] { return ToolTip::IsShown(); }));
    // The timer fires once: after it has shown the tip it is no longer running.
    EXPECT_FALSE(ToolTip::Instance()->IsTimerRunning());

    // This first Hide acts on a visible tip, so the next Show starts from a hidden one with a
    // fresh delay.
    ToolTip::Hide();
    ToolTip::Show(30);
    ToolTip::Hide();  // not visible yet: the pending show stays
    EXPECT_TRUE(WaitFor([] { return ToolTip::IsShown(); }));

    // The tip is still visible from the wait above. The long delay makes sure the timer is stopped
    // by Hide and has not simply run out before the check.
    ToolTip::Show(10000);
    ToolTip::Hide();  // visible: hiding stops the timer too
    EXPECT_FALSE(ToolTip::Instance()->IsTimerRunning());
}

TEST_F(ToolTipTest, SetTextOnAVisibleTooltipResizesAndKeepsItVisible) {
    ToolTip::SetText("Short");
    ToolTip::Instance()->PlaceAt(100, 100, false);
    ASSERT_TRUE(ToolTip::IsShown());
    const int before = ToolTip::Instance()->GetSize().x;
    ToolTip::SetText("A much longer tooltip text");
    EXPECT_TRUE(ToolTip::IsShown());
    EXPECT_GT(ToolTip::Instance()->GetSize().x, before);
}

TEST_F(ToolTipTest, DestroyAllDeletesEveryDesktopChildAndTheTooltipComesBack) {
    ToolTip::SetText("First");
    ToolTip::Impl* first = ToolTip::Instance();
    EXPECT_EQ(DesktopChild::Live().count(first), 1u);
    // `first` dangles from here on, so the checks below ask for the instance again.
    DesktopChild::DestroyAll();
    EXPECT_TRUE(DesktopChild::Live().empty());
    EXPECT_FALSE(ToolTip::IsShown());
    ToolTip::SetText("Second");
    ToolTip::Show(0);
    EXPECT_TRUE(ToolTip::IsShown());
    // Exactly one live child means that the new tooltip was registered and nothing of the old one
    // stayed behind.
    EXPECT_EQ(DesktopChild::Live().size(), 1u);
    EXPECT_EQ(ToolTip::Instance()->GetLabel(), "Second");
}

TEST_F(ToolTipTest, PaintsWithoutErrors) {
    ToolTip::SetText("Painted");
    ToolTip::Instance()->PlaceAt(50, 50, false);
    // Update carries out the pending repaint at once, so the paint handler runs inside the test.
    ToolTip::Instance()->Update();
    penvale::test::PumpEvents();
    EXPECT_TRUE(ToolTip::IsShown());
}

}  // namespace
