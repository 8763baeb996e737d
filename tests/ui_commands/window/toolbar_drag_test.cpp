// Dragging a docked toolbar by its grip with a real pointer: into another dock bar, and back
// into the row under the pointer.
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_decorators.h"
#include "ui/framework/docking/dock_bar.h"
#include "ui/framework/frame/main_frame.h"

#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "tests/ui_commands/window/fake_command.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

using namespace tarvo::ui;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;

namespace {

class ToolbarDragTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        frame = new layout::MainFrame("toolbars", wxPoint(20, 20), wxSize(700, 400));
        weakFrame = frame;
        frame->ApplyPlacementAndShow();
        ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
        new penvale::test::FakeCommand("A.command");
        first = layout::CreateToolBar("First.toolbar", "", 2);
        first->AddButton("A.command");
        second = layout::CreateToolBar("Second.toolbar", "", 2);
        second->AddButton("A.command");
        ASSERT_TRUE(WaitFor([&] { return second->IsShownOnScreen() && first->IsShownOnScreen(); }));
        // Painted, they are on the screen where the window manager put the frame: screen points
        // taken now are where the pointer finds them.
        ASSERT_TRUE(penvale::test::WaitForPaint(first));
        ASSERT_TRUE(penvale::test::WaitForPaint(second));
    }
    void TearDown() override {
        for (const wxString& name : layout::GetToolBarNames())
            layout::DestroyToolBar(layout::FindToolBar(name));
        if (weakFrame)
            frame->Destroy();
        EXPECT_TRUE(WaitFor([&] { return !weakFrame; })) << "the main frame was not destroyed";
        commands::DestroyAllCommands();
    }
    static void MoveTo(const wxPoint& screen) {
        wxUIActionSimulator sim;
        sim.MouseMove(screen);
        EXPECT_TRUE(WaitFor([&] { return wxGetMousePosition() == screen; }))
            << "the pointer stayed at " << wxGetMousePosition().x << "," << wxGetMousePosition().y;
        PumpEvents();
    }
    // Presses on the toolbar's grip, moves in steps to the point and lets go.
    static void DragGrip(layout::ToolBar* toolbar, const wxPoint& to) {
        const wxPoint from = toolbar->ClientToScreen(wxPoint(3, 10));
        MoveTo(from);
        wxUIActionSimulator sim;
        sim.MouseDown();
        PumpEvents();
        EXPECT_TRUE(WaitFor([&] { return toolbar->IsDragging(); })) << "the grip did not start a drag";
        for (int step = 1; step <= 4; ++step)
            MoveTo(from + (to - from) * step / 4);
        sim.MouseUp();
        EXPECT_TRUE(WaitFor([&] { return !toolbar->IsDragging(); })) << "the drag did not end";
        PumpEvents();
    }

    layout::MainFrame* frame = nullptr;
    wxWeakRef<wxWindow> weakFrame;
    layout::ToolBar* first = nullptr;
    layout::ToolBar* second = nullptr;
};

TEST_F(ToolbarDragTest, AGripDragMovesTheToolbarToTheBarAndRowUnderThePointer) {
    layout::DockBar* top = layout::DockBar::FromDockCode(2);
    layout::DockBar* bottom = layout::DockBar::FromDockCode(3);
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(top->RowOfToolbar(first), top->RowOfToolbar(second));

    const wxRect b = bottom->GetScreenRect();
    DragGrip(second, wxPoint(b.x + 100, b.y + b.height / 2));
    ASSERT_TRUE(WaitFor([&] { return second->GetDockBar() == bottom; }));
    EXPECT_FALSE(second->IsDragging());
    EXPECT_EQ(bottom->RowOfToolbar(second), 0);

    // Back over the middle of the first toolbar's row, right of it: the same row.
    const wxRect f = first->GetScreenRect();
    DragGrip(second, wxPoint(f.GetRight() + 60, f.y + f.height / 2));
    ASSERT_TRUE(WaitFor([&] { return second->GetDockBar() == top; }));
    EXPECT_EQ(top->RowOfToolbar(second), top->RowOfToolbar(first));
    EXPECT_EQ(top->GetRows().Rows().size(), 1u);
    EXPECT_GT(second->GetPosition().x, first->GetPosition().x);
}

TEST_F(ToolbarDragTest, ThePointerOverAGripShowsTheMoveCursor) {
    toolbars::decorators::Grip* grip = nullptr;
    for (wxWindow* child : second->GetChildren())
        if (auto* g = dynamic_cast<toolbars::decorators::Grip*>(child))
            grip = g;
    ASSERT_NE(grip, nullptr);
    ASSERT_TRUE(penvale::test::MovePointerTo(grip, wxPoint(3, 10)));
    // The toolkit hands out one cursor object per shape.
    const wxCursor move(wxCURSOR_SIZING);
    EXPECT_TRUE(WaitFor(
        [&] { return grip->GetCursor().IsOk() && grip->GetCursor().GetCursor() == move.GetCursor(); }));
}

}  // namespace
