// Proves the window-test harness: a real frame shows on the X server and closes.
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/weakref.h>

TEST(WindowHarness, FrameShowsAndIsDestroyedOnClose) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "harness", wxDefaultPosition, wxSize(200, 120));
    wxWeakRef<wxFrame> ref(frame);
    frame->Show();
    ASSERT_TRUE(penvale::test::WaitFor([&] { return frame->IsShownOnScreen(); }));
    EXPECT_GT(frame->GetClientSize().GetWidth(), 0);
    frame->Close(true);
    EXPECT_TRUE(penvale::test::WaitFor([&] { return !ref; }));
}
