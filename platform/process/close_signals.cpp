// A signal handler may do almost nothing: it writes the signal's number to a pipe, and the
// watcher's thread reads it and makes the call.
#include "platform/process/close_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <climits>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kCloseSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler reaches these, so they are the process's, not the watcher's.
int g_pipe[2] = {-1, -1};
std::atomic<int> g_received{0};
// What the second signal removes: written before the count that makes each entry visible.
constexpr int kMostRemoved = 4;
char g_removed[kMostRemoved][PATH_MAX];
std::atomic<int> g_removedCount{0};
std::atomic<void (*)(int)> g_last{nullptr};
// Set once the program notes the signals: the pipe then stays for the next watcher.
std::atomic<bool> g_noting{false};
std::mutex g_lock;
// Never destroyed by the exit: a process may end while its watcher watches.
std::thread* g_thread = nullptr;
// The close signals the process inherited as ignored, once KeepInheritedIgnoredSignals read them.
std::atomic<bool> g_ignoresRead{false};
bool g_keptIgnored[NSIG] = {};

void OnCloseSignal(int signal) {
    if (g_received.fetch_add(1) > 0) {
        // The second one: end now, as the signal would have without a watcher.
        if (void (*last)(int) = g_last.load())
            last(signal);
        const int removed = g_removedCount.load();
        for (int i = 0; i < removed && i < kMostRemoved; ++i)
            unlink(g_removed[i]);
        EndAsSignalled(signal);
        return;
    }
    const int saved = errno;
    // While no watcher watches, the number waits in the pipe for the next one.
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &number, 1);
    errno = saved;
}

sigset_t CloseSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kCloseSignals)
        sigaddset(&set, signal);
    return set;
}

void Watch(const std::function<void(int)>& received) {
    unsigned char number = 0;
    for (;;) {
        const ssize_t got = read(g_pipe[0], &number, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || number == 0)  // 0: the watcher is going
            return;
        if (received)
            received(number);
    }
}

}  // namespace

void KeepInheritedIgnoredSignals() {
    if (g_ignoresRead.exchange(true))
        return;
    for (const int signal : kCloseSignals) {
        struct sigaction inherited {};
        g_keptIgnored[signal] =
            sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN;
    }
}

void SetCloseSignalActions(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = handler == SIG_DFL ? 0 : SA_RESTART;
    for (const int signal : kCloseSignals)
        if (!g_keptIgnored[signal])
            sigaction(signal, &action, nullptr);
}

void UnblockCloseSignals() {
    const sigset_t held = CloseSignalSet();
    sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

void EndAsSignalled(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    raise(signal);
}

CloseSignalWatcher::CloseSignalWatcher(std::function<void(int signal)> received) {
    std::lock_guard lock(g_lock);
    if (g_thread || (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC) != 0))
        return;
    // A program that notes the signals counts them over its whole run.
    if (!g_noting)
        g_received = 0;
    // The watcher never takes the signals itself (its thread starts with them blocked): a handler
    // run on the thread that waits in read() for the handler's byte is held back by a sanitizer's
    // runtime until that read returns, which it then never does.
    const sigset_t closing = CloseSignalSet();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &closing, &before);
    g_thread = new std::thread([received = std::move(received)] { Watch(received); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    SetCloseSignalActions(OnCloseSignal);
    watching_ = true;
}

void CloseSignalWatcher::RemoveOnSecondSignal(const std::string& file) {
    std::lock_guard lock(g_lock);
    const int at = g_removedCount.load();
    if (at >= kMostRemoved || file.empty() || file.size() >= PATH_MAX)
        return;
    file.copy(g_removed[at], file.size());
    g_removed[at][file.size()] = '\0';
    g_removedCount.store(at + 1);
}

void CloseSignalWatcher::RunOnSecondSignal(void (*last)(int signal)) {
    g_last = last;
}

void CloseSignalWatcher::NoteSignals() {
    std::lock_guard lock(g_lock);
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC) != 0)
        return;
    g_noting = true;
    if (!g_thread)
        SetCloseSignalActions(OnCloseSignal);
    UnblockCloseSignals();
}

bool CloseSignalWatcher::Signalled() {
    return g_received.load() > 0;
}

CloseSignalWatcher::~CloseSignalWatcher() {
    if (!watching_)
        return;
    std::lock_guard lock(g_lock);
    g_removedCount = 0;
    g_last = nullptr;
    SetCloseSignalActions(g_noting ? OnCloseSignal : SIG_DFL);
    const unsigned char stop = 0;
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &stop, 1);
    g_thread->join();
    delete g_thread;
    g_thread = nullptr;
    if (g_noting)
        return;
    for (int& fd : g_pipe) {
        close(fd);
        fd = -1;
    }
}

}  // namespace platform
