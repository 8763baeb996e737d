// Idle timers run from the application's idle processing, in the toolkit's own event loop.
#include "app/startup/application.h"
#include "app/hooks/idle_timer.h"

#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

int g_runs = 0;
// The timers' clock: it moves on 20 ms at each reading, so what the runs show does not rest on
// how fast this machine turns the loop.
std::uint32_t g_tick = 0;
std::vector<std::uint32_t> g_runTicks;
int g_witnessRuns = 0;
int g_stopAfter = 0;
wxEventLoopBase* g_loop = nullptr;

void CountRun() {
    g_runTicks.push_back(g_tick);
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
    g_runTicks.clear();
    g_tick = 0;
    Tests_SetIdleTickSource([] { return g_tick += 20; });
    Tests_ResetApplicationState();
    wxAppConsole* previous = wxApp::GetInstance();
    auto app = std::make_unique<Application>();
    wxApp::SetInstance(app.get());

    AddIdleTimer(&CountRun, 100);
    // An idle program gets no idle passes of its own: the timers' wake-up brings them.
    RunLoop(3);
    ASSERT_EQ(g_runs, 3);
    // The passes in between ran nothing before a whole interval had gone by on the clock.
    EXPECT_GT(g_runTicks[1] - g_runTicks[0], 100u);
    EXPECT_GT(g_runTicks[2] - g_runTicks[1], 100u);

    // Removed, it runs no more while another timer runs three times at the same interval.
    RemoveIdleTimer(&CountRun);
    AddIdleTimer(&WitnessRun, 100);
    RunLoop(3);
    EXPECT_EQ(g_witnessRuns, 3);
    EXPECT_EQ(g_runs, 3);
    RemoveIdleTimer(&WitnessRun);
    Tests_SetIdleTickSource(nullptr);

    app.reset();  // its destructor clears the instance
    wxApp::SetInstance(previous);
    Tests_ResetApplicationState();
}

}  // namespace
