#include "app/hooks/idle_timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::uint32_t g_now = 0;
std::vector<char> g_runs;

void TimerA() {
    g_runs.push_back('a');
}
void TimerB() {
    g_runs.push_back('b');
}
void RemovesItself() {
    g_runs.push_back('r');
    RemoveIdleTimer(&RemovesItself);
}

class IdleTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tests_ClearIdleTimers();
        g_runs.clear();
        g_now = 0;
        Tests_SetIdleTickSource([] { return g_now; });
    }
    void TearDown() override {
        Tests_ClearIdleTimers();
        Tests_SetIdleTickSource(nullptr);
    }
    int RunsAt(std::uint32_t now) {
        g_now = now;
        g_runs.clear();
        RunIdleTimers();
        return static_cast<int>(g_runs.size());
    }
};

TEST_F(IdleTimerTest, RunsOncePerIntervalOfTicks) {
    AddIdleTimer(&TimerA, 330);
    EXPECT_EQ(RunsAt(330), 0);  // due only once the tick exceeds the interval
    EXPECT_EQ(RunsAt(331), 1);
    EXPECT_EQ(RunsAt(500), 0);
    EXPECT_EQ(RunsAt(661), 0);
    EXPECT_EQ(RunsAt(662), 1);
    // A busy program runs the timer once at the next idle pass, not once per missed interval.
    EXPECT_EQ(RunsAt(5000), 1);
    EXPECT_EQ(RunsAt(5001), 0);
}

TEST_F(IdleTimerTest, SecondRegistrationKeepsTheFirstInterval) {
    AddIdleTimer(&TimerA, 100);
    AddIdleTimer(&TimerA, 1000);
    EXPECT_EQ(RunsAt(101), 1);
    EXPECT_EQ(RunsAt(202), 1);
}

TEST_F(IdleTimerTest, RemovedTimerStops) {
    AddIdleTimer(&TimerA, 10);
    AddIdleTimer(&TimerB, 10);
    EXPECT_EQ(RunsAt(11), 2);
    RemoveIdleTimer(&TimerA);
    RemoveIdleTimer(&TimerA);  // a second removal changes nothing
    EXPECT_EQ(RunsAt(22), 1);
    EXPECT_EQ(g_runs, std::vector<char>{'b'});
}

TEST_F(IdleTimerTest, TimerMayRemoveItselfWhileItRuns) {
    AddIdleTimer(&RemovesItself, 10);
    AddIdleTimer(&TimerA, 10);
    AddIdleTimer(&TimerB, 10);
    EXPECT_EQ(RunsAt(11), 3);
    EXPECT_EQ(RunsAt(22), 2);
}

// Regression: "last run + interval" wrapped past 2^32 made the timer due at every idle pass.
TEST_F(IdleTimerTest, StaysQuietNearTheWrapOfTheTickCount) {
    AddIdleTimer(&TimerA, 1000);
    EXPECT_EQ(RunsAt(0xFFFFFF00u), 1);
    EXPECT_EQ(RunsAt(0xFFFFFF10u), 0);
    EXPECT_EQ(RunsAt(0x00000010u), 0);
    EXPECT_EQ(RunsAt(0x000002E9u), 1);  // 1001 ticks after the last run, across the wrap
}

TEST_F(IdleTimerTest, NextDelayIsTheTimeUntilTheEarliestTimerIsDue) {
    EXPECT_EQ(NextIdleTimerDelay(0), -1);
    AddIdleTimer(&TimerA, 330);
    AddIdleTimer(&TimerB, 100);
    EXPECT_EQ(NextIdleTimerDelay(50), 51);
    EXPECT_EQ(RunsAt(101), 1);               // B ran at 101
    EXPECT_EQ(NextIdleTimerDelay(150), 52);  // B is due at 202
    EXPECT_EQ(NextIdleTimerDelay(330), 0);   // and is overdue here
    EXPECT_EQ(NextIdleTimerDelay(0xFFFFFFF0u), 0);
}

TEST(IdleTimerDue, ElapsedTimeDecides) {
    struct Case {
        std::uint32_t now, last, interval;
        bool due;
    } cases[] = {
        {331, 0, 330, true},
        {330, 0, 330, false},
        {100, 50, 49, true},
        {0x10, 0xFFFFFF00u, 1000, false},
        {0x2E8, 0xFFFFFF00u, 1000, false},
        {0x2E9, 0xFFFFFF00u, 1000, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsIdleTimerDue(c.now, c.last, c.interval), c.due) << c.now << " " << c.last;
}

}  // namespace
