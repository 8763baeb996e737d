#pragma once
// Small jobs that run now and then while the program is idle. The application's idle
// processing calls RunIdleTimers once per pass. GUI thread only.

#include <cstdint>
#include <functional>

using IdleTimerCallback = void (*)();

// Registers the callback to run every `intervalMs` milliseconds of idle time. A callback that is
// already registered keeps its first interval and last run.
void AddIdleTimer(IdleTimerCallback callback, std::uint32_t intervalMs);
// Stops the callback; nothing happens for one that is not registered.
void RemoveIdleTimer(IdleTimerCallback callback);
// Runs every due timer, in the order of the callbacks' addresses.
void RunIdleTimers();

// Whether a timer last run at `lastRun` with `intervalMs` is due at tick `now` (milliseconds,
// wrapping at 2^32).
bool IsIdleTimerDue(std::uint32_t now, std::uint32_t lastRun, std::uint32_t intervalMs);

// Milliseconds from `now` until the next timer is due (0 when one is due now), or -1 without
// timers. The run arms a wake-up for then, since an idle program gets no idle passes of its own.
long NextIdleTimerDelay(std::uint32_t now);

// Replaces the millisecond tick source (null restores the steady clock); for tests.
void Tests_SetIdleTickSource(std::function<std::uint32_t()> source);
// Forgets every timer; for tests.
void Tests_ClearIdleTimers();
