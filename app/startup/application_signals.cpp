// A signal handler may do almost nothing: it writes the signal's number to a pipe, and a thread
// of ours hands the close to the event loop and sees that the process ends in time.
#include "app/startup/application_signals.h"

#include "app/frame/instance_messages_desk.h"
#include "app/tracer/event_tracer.h"

#include <wx/app.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kCloseSignals[] = {SIGTERM, SIGINT, SIGHUP};
// A logout waits a few seconds for its programs: a close that has not ended by then (something on
// screen that nothing can end, say) ends the process.
constexpr auto kCloseGrace = std::chrono::milliseconds(4500);

int g_pipe[2] = {-1, -1};
std::atomic<int> g_received{0};
// Set when the close has run to its end (the program leaves its event loop): what the exit does
// after that (destructors, a leak checker's report) has nothing on screen to wait for.
std::atomic<bool> g_closed{false};
// Never destroyed while it runs: a process may end without RemoveCloseSignals.
std::thread* g_watcher = nullptr;
std::function<void()> g_close;

void OnCloseSignal(int signal) {
    if (g_received.fetch_add(1) > 0) {
        // The second one: end now, as the signal would have without us.
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigaction(signal, &action, nullptr);
        raise(signal);
        return;
    }
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &number, 1);
}

void Watch() {
    unsigned char number = 0;
    for (;;) {
        const ssize_t got = read(g_pipe[0], &number, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || number == 0)  // 0: RemoveCloseSignals
            return;
        EventTracer::Trace("Application - signal %d: closing", number);
        std::thread([] {
            std::this_thread::sleep_for(kCloseGrace);
            if (g_closed)
                return;
            EventTracer::TraceText("Application - the close did not end in time: ending the process");
            std::fprintf(stderr, "%s: the close did not end in time; ending now.\n",
                         EventTracer::ProgramName().c_str());
            std::_Exit(1);
        }).detach();
        // No more work is taken, and the dialogs on screen end as by their cancel answer (those
        // the close itself would raise too), so the close runs whatever is open.
        if (wxTheApp)
            wxTheApp->CallAfter([] {
                SetAcceptingHandOvers(false);
                EndModalDialogs();
                if (g_close)
                    RunOutsideModalDialogs(g_close);
            });
    }
}

}  // namespace

void InstallCloseSignals(std::function<void()> close) {
    if (g_watcher || pipe2(g_pipe, O_CLOEXEC) != 0)
        return;
    TrackModalDialogs();
    g_close = std::move(close);
    g_received = 0;
    g_closed = false;
    g_watcher = new std::thread(Watch);
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kCloseSignals)
        sigaction(signal, &action, nullptr);
}

void RemoveCloseSignals() {
    if (!g_watcher)
        return;
    g_closed = true;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int signal : kCloseSignals)
        sigaction(signal, &action, nullptr);
    const unsigned char stop = 0;
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &stop, 1);
    g_watcher->join();
    delete g_watcher;
    g_watcher = nullptr;
    for (int& fd : g_pipe) {
        close(fd);
        fd = -1;
    }
    g_close = nullptr;
}
