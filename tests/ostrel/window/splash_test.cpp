// The splash: shown on the GUI thread for a thread that waits, then the start-up message.
#include "libs/ostrel/ostrel_facade.h"
#include "libs/ostrel/window_message.h"

#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using penvale::test::WaitFor;

namespace {

// A hidden top window that counts the start-up messages it receives.
class Receiver : public wxFrame {
public:
    Receiver() : wxFrame(nullptr, wxID_ANY, "receiver") {
        Bind(wxEVT_WINDOW_MESSAGE, [this](WindowMessageEvent& e) {
            if (e.GetMessage() == kStartupMessage && e.GetLParam() == 0)
                ++messages;
        });
        wxTheApp->SetTopWindow(this);
    }
    ~Receiver() override { wxTheApp->SetTopWindow(nullptr); }
    int messages = 0;
};

class SplashTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override { setenv("OSTREL_SPLASH_MS", "30", 1); }
    void TearDown() override {
        unsetenv("OSTREL_SPLASH_MS");
        receiver_->Destroy();
        penvale::test::PumpEvents();
    }
    Receiver* receiver_ = new Receiver;
};

TEST_F(SplashTest, TheWaitingThreadEndsAfterTheStartupMessageWasPosted) {
    OstrelFacade facade;
    facade.CustomInitApp();
    std::atomic<int> result = -1;
    std::thread splash([&] { result = facade.ShowSplashScreen(); });
    EXPECT_TRUE(WaitFor([&] { return result != -1; }));
    splash.join();
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(WaitFor([&] { return receiver_->messages == 1; }));
}

TEST_F(SplashTest, ReleasingTheFacadeWakesTheThreadAndSendsNoMessage) {
    setenv("OSTREL_SPLASH_MS", "60000", 1);
    std::atomic<int> result = -1;
    {
        OstrelFacade facade;
        facade.CustomInitApp();
        std::thread splash([&] { result = facade.ShowSplashScreen(); });
        penvale::test::PumpEvents();  // the splash is up now
        facade.CustomReleaseApp();
        splash.join();
    }
    EXPECT_EQ(result, 0);
    penvale::test::PumpEvents();
    EXPECT_EQ(receiver_->messages, 0);
}

// Without a least display time the start-up message follows as soon as the GUI thread is free:
// no fixed wait after the start-up work.
TEST_F(SplashTest, WithoutALeastTimeTheStartupMessageComesAsSoonAsTheGuiThreadIsFree) {
    unsetenv("OSTREL_SPLASH_MS");
    penvale::test::PumpEvents();
    OstrelFacade facade;
    facade.CustomInitApp();
    std::atomic<int> result = -1;
    std::thread splash([&] { result = facade.ShowSplashScreen(); });
    // The GUI thread stays busy (as with start-up work) until the splash has handed it its part.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!wxTheApp->HasPendingEvents() && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    // A few passes over what is pending, far shorter than any display time.
    for (int pass = 0; pass < 10 && receiver_->messages == 0; ++pass)
        penvale::test::PumpEvents();
    EXPECT_EQ(receiver_->messages, 1);
    splash.join();
    EXPECT_EQ(result, 1);
}

TEST_F(SplashTest, OnTheGuiThreadItDoesNotWaitForItself) {
    OstrelFacade facade;
    EXPECT_EQ(facade.ShowSplashScreen(), 0);
    EXPECT_TRUE(WaitFor([&] { return receiver_->messages == 1; }));
}

}  // namespace
