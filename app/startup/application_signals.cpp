// The watcher is the platform's; what the program does with a signal is its own: the orderly
// close through the event loop, and an end of the process when that close does not end in time.
#include "app/startup/application_signals.h"

#include "app/frame/instance_messages_desk.h"
#include "app/tracer/event_tracer.h"
#include "platform/close_signals.h"

#include <wx/app.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// A logout waits a few seconds for its programs: a close that has not ended by then (something on
// screen that nothing can end, say) ends the process.
constexpr auto kCloseGrace = std::chrono::milliseconds(4500);

// Set when the close has run to its end (the program leaves its event loop): what the exit does
// after that (destructors, a leak checker's report) has nothing on screen to wait for.
std::atomic<bool> g_closed{false};
// Never destroyed by the exit: a process may end without RemoveCloseSignals.
platform::CloseSignalWatcher* g_watcher = nullptr;
std::function<void()> g_close;

// On the watcher's thread.
void OnCloseSignal(int signal) {
    EventTracer::Trace("Application - signal %d: closing", signal);
    std::thread([] {
        std::this_thread::sleep_for(kCloseGrace);
        if (g_closed)
            return;
        EventTracer::TraceText("Application - the close did not end in time: ending the process");
        std::fprintf(stderr, "%s: the close did not end in time; ending now.\n",
                     EventTracer::ProgramName().c_str());
        std::_Exit(1);
    }).detach();
    // No more work is taken, and the dialogs on screen end as by their cancel answer (those the
    // close itself would raise too), so the close runs whatever is open.
    if (wxTheApp)
        wxTheApp->CallAfter([] {
            SetAcceptingHandOvers(false);
            EndModalDialogs();
            if (g_close)
                RunOutsideModalDialogs(g_close);
        });
}

}  // namespace

void InstallCloseSignals(std::function<void()> close) {
    if (g_watcher)
        return;
    TrackModalDialogs();
    g_close = std::move(close);
    g_closed = false;
    g_watcher = new platform::CloseSignalWatcher(OnCloseSignal);
}

void RemoveCloseSignals() {
    if (!g_watcher)
        return;
    g_closed = true;
    delete g_watcher;
    g_watcher = nullptr;
    g_close = nullptr;
}
