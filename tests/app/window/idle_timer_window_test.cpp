// Idle timers run from the application's idle processing, in the toolkit's own event loop.
#include "app/startup/application.h"
#include "app/hooks/idle_timer.h"

#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int g_runs = 0;
std::vector<Clock::time_point> g_runTimes;
int g_witnessRuns = 0;
int g_stopAfter = 0;
wxEventLoopBase* g_loop = nullptr;

void CountRun() {
    g_runTimes.push_back(Clock::now());
    if (++g_runs == g_stopAfter && g_loop)
        g_loop->Exit();
}

// A second timer whose runs show that time went by in the loop.
void WitnessRun() {
    if (++g_witnessRuns == g_stopAfter && g_loop)
        g_loop->Exit();
}

// Runs a real event loop, with the application's idle processing, until a timer run ends it;
// nothing else wakes the loop. The limit only keeps a broken timer from hanging the test.
void RunLoop(int stopAfter) {
    g_stopAfter = stopAfter;
    wxGUIEventLoop loop;
    g_loop = &loop;
    wxTimer limit;
    limit.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    limit.StartOnce(60000);
    loop.Run();
    g_loop = nullptr;
}

TEST(IdleTimerWindow, FiresAtItsIntervalFromIdleProcessingAndStopsWhenRemoved) {
    g_runs = 0;
    g_witnessRuns = 0;
    g_runTimes.clear();
    Tests_ResetApplicationState();
    wxAppConsole* previous = wxApp::GetInstance();
    auto app = std::make_unique<Application>();
    wxApp::SetInstance(app.get());

    const Clock::time_point added = Clock::now();
    AddIdleTimer(&CountRun, 100);
    // An idle program gets no idle passes of its own: the timers' wake-up brings them.
    RunLoop(3);
    ASSERT_EQ(g_runs, 3);
    // Three runs need two full intervals after the first, however late the passes come.
    EXPECT_GE(g_runTimes[2] - added, std::chrono::milliseconds(200));

    // Removed, it runs no more while another timer runs three times at the same interval.
    RemoveIdleTimer(&CountRun);
    AddIdleTimer(&WitnessRun, 100);
    RunLoop(3);
    EXPECT_EQ(g_witnessRuns, 3);
    EXPECT_EQ(g_runs, 3);
    RemoveIdleTimer(&WitnessRun);

    app.reset();  // its destructor clears the instance
    wxApp::SetInstance(previous);
    Tests_ResetApplicationState();
}

}  // namespace
