#pragma once
// The one wait of the tests that run no event loop: a deadline long enough for a loaded machine,
// which ends at once when the condition holds and as soon as the wrong outcome shows (the child
// process ended, the server went away), so a failure does not sit out the whole deadline.

#include <chrono>
#include <concepts>
#include <thread>

namespace penvale::test {

// The deadline of every wait: a busy machine that runs the suite in parallel takes seconds for
// what takes a millisecond alone.
inline constexpr std::chrono::seconds kWaitLimit{60};

// Looks at `condition` until it holds, `wentWrong` holds, or `limit` passes; returns whether the
// condition held.
template <class Condition, std::invocable WentWrong>
bool WaitUntil(Condition condition, WentWrong wentWrong, std::chrono::milliseconds limit = kWaitLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (wentWrong() || std::chrono::steady_clock::now() > end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = kWaitLimit) {
    return WaitUntil(
        condition, [] { return false; }, limit);
}

}  // namespace penvale::test
