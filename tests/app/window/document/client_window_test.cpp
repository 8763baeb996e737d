// Client windows and viewports over a real scrolled canvas.
#include "app/document/client_window.h"
#include "tests/app/window/document_fakes.h"
#include "tests/support/temp_scope.h"

#include "brenwick/model.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

using tarvo::objects::TarvoClientWindow;
using tarvo::objects::TarvoViewport;

namespace {

// Accepts any panes state without looking at it; everything else the tests call is
// TarvoClientWindow's own behaviour.
class TestClientWindow : public TarvoClientWindow {
public:
    using TarvoClientWindow::TarvoClientWindow;
    HRESULT applyPanesState(ITarvoPanesState*) override { return S_OK; }
};

// Counts how often the scroll bars are laid out anew.
class CountingCanvas : public wxScrolledCanvas {
public:
    using wxScrolledCanvas::wxScrolledCanvas;
    // The call is passed on, so view start and virtual size remain those of a working canvas.
    void AdjustScrollbars() override {
        ++adjusted;
        wxScrolledCanvas::AdjustScrollbars();
    }
    int adjusted = 0;
};

// Gives each test its own shown frame to parent windows on.
class ClientWindowTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "client", wxPoint(0, 0), wxSize(400, 300));
        frame_->Show();
    }
    void TearDown() override {
        frame_->Destroy();
        // A top-level window is deleted only once events are processed, so without this the frame
        // would outlive its test.
        penvale::test::PumpEvents();
    }
    wxFrame* frame_ = nullptr;
};

TEST_F(ClientWindowTest, KeepsTheFirstModelAndRemovesOneViewportEntryAtATime) {
    // Both fakes live on the stack, so every reference to them has to be gone before the test
    // returns.
    penvale::test::FakeModel first, second;
    auto* window = new TestClientWindow(frame_);
    EXPECT_TRUE(window->setModel(ITarvoComPtr<ITarvoModelInfo>(&first)));
    // Reports success although the first model stays; the count of 1 below shows that the window
    // took no lasting reference to the second.
    EXPECT_TRUE(window->setModel(ITarvoComPtr<ITarvoModelInfo>(&second)));
    ITarvoComPtr<ITarvoModelInfo> kept;
    window->getModel(kept);
    EXPECT_EQ(kept.get(), static_cast<ITarvoModelInfo*>(&first));
    EXPECT_EQ(second.refs, 1u);

    ITarvoComPtr<ITarvoViewport> viewport(new TarvoViewport(1));
    window->addViewport(viewport);
    // A duplicate is kept as a second entry, so two removals succeed and the third finds nothing.
    window->addViewport(viewport);
    EXPECT_EQ(window->removeViewport(viewport.get()), S_OK);
    std::vector<ITarvoComPtr<ITarvoViewport>> left;
    window->getViewports(left);
    EXPECT_EQ(left.size(), 1u);
    EXPECT_EQ(window->removeViewport(viewport.get()), S_OK);
    EXPECT_EQ(window->removeViewport(viewport.get()), E_FAIL);

    // The test's own reference goes first, so the final count of 1 tells whether the window gave
    // back its own.
    kept = nullptr;
    window->Destroy();
    EXPECT_EQ(first.refs, 1u);
}

TEST_F(ClientWindowTest, TheViewportMapsExtentAndScrollingOntoFivePixelUnits) {
    ITarvoComPtr<TarvoViewport> viewport(new TarvoViewport(3));
    wxSize size;
    EXPECT_EQ(viewport->getExtent(&size), E_FAIL);  // no canvas yet
    auto* canvas = new wxScrolledCanvas(frame_, wxID_ANY, wxPoint(0, 0), wxSize(200, 100));
    viewport->AttachCanvas(canvas);

    // Set, and still a failure as the engine expects.
    EXPECT_EQ(viewport->setExtent(1003, 498, nullptr), E_FAIL);
    int ux = 0, uy = 0;
    canvas->GetScrollPixelsPerUnit(&ux, &uy);
    EXPECT_EQ(wxSize(ux, uy), wxSize(5, 5));
    // Extents are cut down to whole units: 1003 / 5 = 200 gives 1000 pixels, and 498 / 5 = 99
    // gives 495.
    ASSERT_EQ(viewport->getExtent(&size), S_OK);
    EXPECT_EQ(size, wxSize(1000, 495));

    EXPECT_EQ(viewport->scrollTo(12, 7), S_OK);
    // The view start is in units, 12 / 5 = 2 and 7 / 5 = 1, which read back in pixels as 10 and 5.
    EXPECT_EQ(canvas->GetViewStart(), wxPoint(2, 1));
    wxPoint position;
    ASSERT_EQ(viewport->getScrollPosition(&position), S_OK);
    EXPECT_EQ(position, wxPoint(10, 5));
    EXPECT_EQ(viewport->getWindowHandle(), canvas);

    // Outside a paint there is no device context to hand out.
    ITarvoUnknown* info = reinterpret_cast<ITarvoUnknown*>(1);
    EXPECT_EQ(viewport->getDeviceContextInfo(&info), E_FAIL);
    // The pointer went in as a nonzero dummy, so null here proves that the failing call cleared
    // it.
    EXPECT_EQ(info, nullptr);

    void* out = nullptr;
    ASSERT_EQ(viewport->queryInterface("Tarvo.CTarvoViewportExt", &out), S_OK);
    // The result is compared after a cast to the requested interface because, with several bases,
    // each may sit at a different address in the object.
    EXPECT_EQ(out, static_cast<ITarvoViewport*>(viewport.get()));
    viewport->release();
    ASSERT_EQ(viewport->queryInterface("tarvo.itarvoeventlistener", &out), S_OK);
    EXPECT_EQ(out, static_cast<ITarvoEventListener*>(viewport.get()));
    // Each successful query adds a reference. Without both releases the viewport would survive the
    // reset below and keep its canvas.
    viewport->release();

    // The viewport owns its canvas.
    wxWeakRef<wxWindow> watched(canvas);
    viewport = nullptr;
    EXPECT_FALSE(watched);
}

TEST_F(ClientWindowTest, TheViewportLeavesTheScrollBarsAloneWhenNothingChanged) {
    ITarvoComPtr<TarvoViewport> viewport(new TarvoViewport(3));
    auto* canvas = new CountingCanvas(frame_, wxID_ANY, wxPoint(0, 0), wxSize(200, 100));
    viewport->AttachCanvas(canvas);
    const wxPoint place(10, 5);
    // Sets the starting state for the steps: 200 by 99 units, scrolled to unit 2,1.
    viewport->setExtent(1003, 498, &place);
    EXPECT_EQ(canvas->GetViewStart(), wxPoint(2, 1));

    struct Step {
        wxSize extent;
        wxPoint position;
        bool userScrollsHome;  // the user scrolls to the top left corner first
        // Whether this setExtent call is expected to lay the scroll bars out again.
        bool adjusts;
        wxPoint viewStart;
        wxSize virtualSize;
    };
    // The steps share one viewport, so each starts from the state the previous one left. In the
    // second, 1004 / 5, 499 / 5, 14 / 5 and 9 / 5 still give 200, 99, 2 and 1, so nothing moves.
    // The fourth repeats the third's arguments after the user scrolled away: the comparison has to
    // use the canvas's real position, not the last one requested.
    const Step steps[] = {
        {{1003, 498}, {10, 5}, false, false, {2, 1}, {1000, 495}},
        {{1004, 499}, {14, 9}, false, false, {2, 1}, {1000, 495}},  // the same units
        {{1003, 498}, {20, 10}, false, true, {4, 2}, {1000, 495}},
        {{1003, 498}, {20, 10}, true, true, {4, 2}, {1000, 495}},
        {{2003, 498}, {20, 10}, false, true, {4, 2}, {2000, 495}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.extent.x << "x" << step.extent.y << " at " << step.position.x
                                        << "," << step.position.y);
        if (step.userScrollsHome)
            canvas->Scroll(0, 0);
        // Read after the user's scroll, so that layouts it causes are not charged to setExtent.
        const int before = canvas->adjusted;
        EXPECT_EQ(viewport->setExtent(step.extent.x, step.extent.y, &step.position), E_FAIL);
        // Only a rise matters, since one change may lay the bars out more than once.
        EXPECT_EQ(canvas->adjusted > before, step.adjusts);
        EXPECT_EQ(canvas->GetViewStart(), step.viewStart);
        wxSize size;
        ASSERT_EQ(viewport->getExtent(&size), S_OK);
        EXPECT_EQ(size, step.virtualSize);
    }
}

}  // namespace
