// When a close that a signal began counts as making progress.
#include "app/startup/application_signals.h"

#include <gtest/gtest.h>

namespace {

using tarvo::startup::close_watch::Sample;

// Fault pinned: a close still at work on a loaded machine was cut off at a fixed time.
TEST(CloseWatch, WorkOrADoneStepIsProgressAndWaitingIsNot) {
    constexpr long long busy = 2'000'000;
    const struct {
        const char* name;
        Sample before, now;
        bool progress;
    } cases[] = {
        {"the program's threads at work", {10'000'000, 3}, {12'000'000, 3}, true},
        {"a step done while waiting", {10'000'000, 3}, {10'000'000, 4}, true},
        {"a little work, as an idle loop does", {10'000'000, 3}, {11'999'999, 3}, false},
        {"nothing at all", {10'000'000, 3}, {10'000'000, 3}, false},
        {"a thread ended, taking its time with it", {10'000'000, 3}, {4'000'000, 3}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tarvo::startup::close_watch::IsProgress(c.before, c.now, busy), c.progress) << c.name;
}

}  // namespace
