#include "app/hooks/idle_timer.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

namespace {

struct IdleTimer {
    std::uint32_t lastRun = 0;
    std::uint32_t interval = 0;
};

std::map<IdleTimerCallback, IdleTimer>& Timers() {
    static std::map<IdleTimerCallback, IdleTimer> timers;
    return timers;
}

std::function<std::uint32_t()>& TickSource() {
    static std::function<std::uint32_t()> source;
    return source;
}

// Milliseconds of the steady clock, cut to 32 bits as the original's tick count.
std::uint32_t Tick() {
    if (TickSource())
        return TickSource()();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(ms.count());
}

// Wakes the event loop when the next timer is due, so that an idle pass runs it.
class WakeUp : public wxTimer {
public:
    void Notify() override { wxWakeUpIdle(); }
};

std::unique_ptr<WakeUp>& WakeUpTimer() {
    static std::unique_ptr<WakeUp> timer;
    return timer;
}

void ArmWakeUp() {
    if (!wxTheApp)
        return;
    const long delay = NextIdleTimerDelay(Tick());
    if (delay < 0) {
        WakeUpTimer().reset();
        return;
    }
    if (!WakeUpTimer())
        WakeUpTimer() = std::make_unique<WakeUp>();
    WakeUpTimer()->StartOnce(std::max(delay, 1L));
}

}  // namespace

long NextIdleTimerDelay(std::uint32_t now) {
    long next = -1;
    for (const auto& [callback, timer] : Timers()) {
        const std::uint32_t elapsed = now - timer.lastRun;
        const long wait = elapsed > timer.interval ? 0 : static_cast<long>(timer.interval - elapsed) + 1;
        if (next < 0 || wait < next)
            next = wait;
    }
    return next;
}

bool IsIdleTimerDue(std::uint32_t now, std::uint32_t lastRun, std::uint32_t intervalMs) {
    // The elapsed time, not "last run + interval", so that a sum wrapping past 2^32 does not make
    // the timer due at every pass until the tick count wraps too.
    return static_cast<std::uint32_t>(now - lastRun) > intervalMs;
}

void AddIdleTimer(IdleTimerCallback callback, std::uint32_t intervalMs) {
    if (callback)
        Timers().try_emplace(callback, IdleTimer{0, intervalMs});
}

void RemoveIdleTimer(IdleTimerCallback callback) {
    Timers().erase(callback);
}

void RunIdleTimers() {
    auto& timers = Timers();
    for (auto it = timers.begin(); it != timers.end();) {
        const IdleTimerCallback callback = it->first;
        const std::uint32_t now = Tick();
        if (!IsIdleTimerDue(now, it->second.lastRun, it->second.interval)) {
            ++it;
            continue;
        }
        it->second.lastRun = now;
        // The callback may add or remove timers, itself included: find our place again after it.
        callback();
        it = timers.upper_bound(callback);
    }
    ArmWakeUp();
}

void Tests_SetIdleTickSource(std::function<std::uint32_t()> source) {
    TickSource() = std::move(source);
}

void Tests_ClearIdleTimers() {
    Timers().clear();
}
