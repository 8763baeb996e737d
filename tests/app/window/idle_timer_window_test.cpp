// Idle timers run from the application's idle processing, in the toolkit's own event loop.
#include "app/startup/application.h"
#include "app/hooks/idle_timer.h"

#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <chrono>
#include <memory>

namespace {

int g_runs = 0;
int g_stopAfter = 0;
wxEventLoopBase* g_loop = nullptr;

void CountRun() {
    if (++g_runs == g_stopAfter && g_loop)
        g_loop->Exit();
}

// Runs a real event loop, with the application's idle processing, until a timer run ends it
// or the time is up; nothing else wakes the loop.
void RunLoop(int stopAfter, int ms) {
    g_stopAfter = stopAfter;
    wxGUIEventLoop loop;
    g_loop = &loop;
    wxTimer limit;
    limit.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    limit.StartOnce(ms);
    loop.Run();
    g_loop = nullptr;
}

TEST(IdleTimerWindow, FiresAtItsIntervalFromIdleProcessingAndStopsWhenRemoved) {
    g_runs = 0;
    Tests_ResetApplicationState();
    wxAppConsole* previous = wxApp::GetInstance();
    auto app = std::make_unique<Application>();
    wxApp::SetInstance(app.get());

    AddIdleTimer(&CountRun, 100);
    const auto start = std::chrono::steady_clock::now();
    // An idle program gets no idle passes of its own: the timers' wake-up brings them.
    RunLoop(3, 5000);
    EXPECT_EQ(g_runs, 3);
    // Three runs need two full intervals after the first.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));

    RemoveIdleTimer(&CountRun);
    RunLoop(0, 350);
    EXPECT_EQ(g_runs, 3);

    app.reset();  // its destructor clears the instance
    wxApp::SetInstance(previous);
    Tests_ResetApplicationState();
}

}  // namespace
