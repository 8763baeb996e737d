// Files dropped on the main window go to the dropped-file dispatch; drags the window does not
// take show no effect.
#include "app/frame/frame_drop_target.h"
#include "app/frame/pdf_main_frame.h"
#include "tests/app/window/quiet_main_frame_host.h"
#include "tests/app/window/pointer_drag.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

namespace {

using namespace tarvo::objects;
using penvale::test::WaitFor;

// A drop is taken when the first flag is true, the second is false and the directive is not the
// watermark one. An empty directive, as with plain files, passes.
TEST(FrameDrop, OnlyFileListsTheEngineAllowsAndNoWatermark) {
    EXPECT_TRUE(MainFrameTakesDrop(true, false, ""));
    EXPECT_TRUE(MainFrameTakesDrop(true, false, "Tarvo.Insert.as.Pages"));
    EXPECT_FALSE(MainFrameTakesDrop(false, false, ""));
    EXPECT_FALSE(MainFrameTakesDrop(true, true, ""));
    EXPECT_FALSE(MainFrameTakesDrop(true, false, "Tarvo.Insert.as.Watermark"));
}

TEST(FrameDrop, AFileDroppedOnTheMainWindowGoesToTheDispatch) {
    std::vector<wxString> dispatched;
    // Takes the place of the real dispatch, so the names are recorded and no file is opened.
    // Returning true reports the drop as handled.
    Tests_SetDroppedFilesDispatch([&](shared::dnd::DataObject* data, const wxPoint&) {
        dispatched = shared::dnd::GetDroppedFileNames(data);
        return true;
    });
    penvale::test::QuietMainFrameHost host;
    auto* frame = new PdfMainFrame("penvale", host);
    ASSERT_TRUE(penvale::test::ShowAt(frame, wxRect(300, 100, 500, 400)));
    // The source window ends at x 210 and the main window starts at x 300, so they do not overlap
    // and the press lands on the source panel.
    auto* sourceFrame = new wxFrame(nullptr, wxID_ANY, "source", wxPoint(10, 10), wxSize(200, 80));
    auto* source = new wxPanel(sourceFrame, wxID_ANY, wxPoint(0, 0), wxSize(200, 80));
    ASSERT_TRUE(penvale::test::ShowAt(sourceFrame, wxRect(10, 10, 200, 80)));

    source->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) {
        wxFileDataObject files;
        files.AddFile("/tmp/dropped file.pdf");
        wxDropSource drag(files, source);
        penvale::test::DragWithPointer(drag, frame, wxPoint(250, 200));
    });
    ASSERT_TRUE(penvale::test::MovePointerTo(source, wxPoint(20, 20)));
    wxUIActionSimulator sim;
    sim.MouseDown();
    EXPECT_TRUE(WaitFor([&] { return !dispatched.empty(); }));
    sim.MouseUp();  // in case the drag never started
    penvale::test::PumpEvents();
    EXPECT_EQ(dispatched, std::vector<wxString>{"/tmp/dropped file.pdf"});

    // The handler writes to the local dispatched by reference, so it is taken out while that
    // vector still exists.
    Tests_SetDroppedFilesDispatch(nullptr);
    sourceFrame->Destroy();
    // Destroy puts off the deletion, and the weak reference turns null when the frame is really
    // gone. Waiting for that lets the frame end before host, a local it was given.
    wxWeakRef<wxWindow> weak = frame;
    frame->Destroy();
    ASSERT_TRUE(WaitFor([&] { return !weak; }));
}

}  // namespace
