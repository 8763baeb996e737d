/*
 * Checks that work begun on another thread reaches the toolkit's thread. In the first test a
 * notification sent to the running instance passes through its listener and ends in a counted
 * flash, while a lambda stands in for the wizard inside InitInstance. In the second, a worker's
 * message box is answered by a handler on the main thread. Both tests wait with WaitFor, so the
 * toolkit can act meanwhile.
 */
#include "installer/wizard/gui.h"
#include "installer/quenby_app.h"

#include "platform/ipc/instance_lock.h"
#include "tests/installer/window/installer_test_support.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <atomic>
#include <thread>

namespace quenby {
namespace {

class ComeForwardTest : public test::InstallerTest {};

TEST_F(ComeForwardTest, ASecondStartMakesTheRunningWizardAskForAttention) {
    ASSERT_TRUE(EnsureGui());  // the test program's toolkit serves
    auto* frame = new wxFrame(nullptr, wxID_ANY, "wizard");
    frame->Show();
    SetMainWindow(frame);
    const unsigned before = Tests_FlashCount();

    CQuenbyApp app;
    bool flashed = false;
    app.runWizard = [&](CQuenbyApp& running) {
        EXPECT_TRUE(platform::InstanceLock::Notify(kInstanceName, kComeForwardRequest));
        // Heard on the listener's thread, acted on by the toolkit's.
        flashed = penvale::test::WaitFor([&] { return Tests_FlashCount() > before; });
        EXPECT_EQ(running.ComeForwardRequests(), 1u);
        return true;
    };
    app.InitInstance({});
    EXPECT_TRUE(flashed);
    // Cleared before the frame goes, so that no pointer to it stays behind.
    SetMainWindow(nullptr);
    frame->Destroy();
}

TEST_F(ComeForwardTest, ABoxAskedForByAnotherThreadShowsOnTheToolkitsThread) {
    ASSERT_TRUE(EnsureGui());
    std::atomic<bool> onToolkitThread{false};
    SetMessageBoxHandler([&](const std::string&, const std::string&, unsigned) {
        onToolkitThread = wxIsMainThread();
        return kIdNo;
    });
    std::atomic<int> answer{0};
    std::thread worker([&] { answer = QuenbyMessageBox("text", "caption", kMbYesNo | kMbIconQuestion); });
    // 0 means no answer yet. Joining first would hang, as the worker waits for this thread to
    // answer its box.
    EXPECT_TRUE(penvale::test::WaitFor([&] { return answer.load() != 0; }));
    worker.join();
    EXPECT_TRUE(onToolkitThread);
    EXPECT_EQ(answer.load(), kIdNo);
}

}  // namespace
}  // namespace quenby
