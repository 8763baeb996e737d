// A signal handler may do almost nothing: it writes the signal's number to a pipe, and a thread
// hands the close to the event loop.
#include "installer/wizard/close_signals.h"

#include <wx/app.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace quenby {

namespace {

constexpr int kCloseSignals[] = {SIGTERM, SIGHUP, SIGINT};

// -1 means no pipe is open; the destructor then has nothing to undo.
int g_pipe[2] = {-1, -1};
std::atomic<int> g_received{0};
std::function<void()> g_close;
std::thread g_watcher;

void OnCloseSignal(int signal) {
    // The count covers all three signals together: the first finds 0 and is forwarded, while a
    // later one finds at least 1, restores its own default action and raises itself again.
    if (g_received.fetch_add(1) > 0) {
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
        // No signal has the number 0, so the destructor can use it to stop this thread.
        if (got <= 0 || number == 0)  // 0: the signals are given back
            return;
        if (wxTheApp)
            wxTheApp->CallAfter([] {
                // Checked when the event loop runs the call, since the destructor may have emptied
                // g_close after it was queued.
                if (g_close)
                    g_close();
            });
    }
}

}  // namespace

CloseSignals::CloseSignals(std::function<void()> close) {
    if (pipe2(g_pipe, O_CLOEXEC) != 0)
        return;
    // The callback, the counter and the reading thread must be in place before the handlers are
    // installed, because a signal may arrive at once.
    g_close = std::move(close);
    g_received = 0;
    g_watcher = std::thread(Watch);
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kCloseSignals)
        sigaction(signal, &action, nullptr);
}

CloseSignals::~CloseSignals() {
    if (g_pipe[1] < 0)
        return;
    // The order matters: default actions first, so that no new signal enters the handler, then the
    // stop byte and the join, and only then are the pipe ends closed.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (const int signal : kCloseSignals)
        sigaction(signal, &action, nullptr);
    const unsigned char stop = 0;
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &stop, 1);
    if (g_watcher.joinable())
        g_watcher.join();
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    g_close = nullptr;
}

}  // namespace quenby
