#include "installer/setup/setup_signals.h"

#include "installer/wizard/messages.h"

#include "platform/process/close_signals.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace quenby {

namespace {

std::mutex g_lock;
std::unique_ptr<platform::CloseSignalWatcher> g_watcher;
std::atomic<bool> g_watching{false};
// Set once the watcher has acted on the signal: an action set later runs at once.
bool g_taken = false;
std::function<void()> g_action;

void EndBoxes() {
    EndDialogsForCloseFromAnyThread();
}

}  // namespace

void NoteSetupSignals() {
    platform::CloseSignalWatcher::NoteSignals();
}

void WatchSetupSignals() {
    {
        std::lock_guard lock(g_lock);
        if (g_watcher)
            return;
        g_taken = false;
        g_action = nullptr;
    }
    auto watcher = std::make_unique<platform::CloseSignalWatcher>([](int) {
        std::lock_guard lock(g_lock);
        g_taken = true;
        if (g_action)
            g_action();
        else
            EndBoxes();
    });
    std::lock_guard lock(g_lock);
    g_watching = watcher->Watching();
    g_watcher = std::move(watcher);
}

void StopWatchingSetupSignals() {
    std::unique_ptr<platform::CloseSignalWatcher> watcher;
    {
        std::lock_guard lock(g_lock);
        watcher = std::move(g_watcher);
        g_watching = false;
        g_action = nullptr;
    }
    // Outside the lock: the watcher's thread may be waiting for it.
    watcher.reset();
}

bool CloseSignalCame() {
    return g_watching.load() && platform::CloseSignalWatcher::Signalled();
}

void OnCloseSignal(std::function<void()> action) {
    std::lock_guard lock(g_lock);
    g_action = std::move(action);
    if (!g_taken)
        return;
    if (g_action)
        g_action();
    else
        EndBoxes();
}

}  // namespace quenby
