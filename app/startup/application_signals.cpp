// The watcher is the platform's; what the program does with a signal is its own: the orderly
// close through the event loop, and an end of the process when that close stops making progress.
#include "app/startup/application_signals.h"

#include "app/frame/instance_messages_desk.h"
#include "app/startup/post_start_work.h"
#include "app/tracer/event_tracer.h"
#include "platform/process/close_signals.h"
#include "platform/process/thread_work.h"

#include <wx/app.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace tarvo::startup::close_watch {

bool IsProgress(const Sample& before, const Sample& now, long long busyNanoseconds) {
    return now.steps != before.steps || now.workNanoseconds - before.workNanoseconds >= busyNanoseconds;
}

}  // namespace tarvo::startup::close_watch

namespace {

using namespace std::chrono_literals;

// A logout waits a few seconds for a program that does nothing: a close with no progress for this
// long ends the process.
constexpr auto kStalled = 4500ms;
constexpr auto kSampleEvery = 250ms;
// Threads that wait for a box or a disk use next to no processor time; one at work, even on a
// machine whose every core is busy, gets far more than this in a sample.
constexpr long long kBusyNanoseconds = 2'000'000;

// Set when the close has run to its end (the program leaves its event loop): what the exit does
// after that (destructors, a leak checker's report) has nothing on screen to wait for.
std::atomic<bool> g_closed{false};
std::atomic<unsigned> g_steps{0};
// What the process says when it ends a stalled close, in the user's language once the close began.
std::mutex g_textLock;
std::string g_stalledText = "the close stopped making progress; ending now.";
// Never destroyed by the exit: a process may end without RemoveCloseSignals.
platform::CloseSignalWatcher* g_watcher = nullptr;
std::function<void()> g_close;

// Noted by the handler of the start (before the watcher) and by the watcher.
std::atomic<bool> g_signalled{false};
// The process notes them whenever the orderly close does not watch them (see NoteCloseSignals).
bool g_noting = false;
std::atomic<int> g_earlySignals{0};
// A start that waits for the running program's answer ends at once: the line it then says.
std::atomic<bool> g_endOnSignal{false};
char g_endLine[1024];
std::size_t g_endLineLength = 0;

void EndNow() {
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, g_endLine, g_endLineLength);
    _exit(0);
}

// Only what a signal handler may do.
void NoteEarlySignal(int signal) {
    if (g_earlySignals.fetch_add(1) > 0) {
        platform::EndAsSignalled(signal);
        return;
    }
    g_signalled = true;
    if (g_endOnSignal)
        EndNow();
}

tarvo::startup::close_watch::Sample TakeSample() {
    tarvo::startup::close_watch::Sample sample;
    // The work of every thread the close may wait for: the GUI thread's, and any other's it joins.
    sample.workNanoseconds = platform::thread_work::WaitedWorkNanoseconds();
    sample.steps = g_steps.load();
    return sample;
}

// On a thread of its own until the close has ended or stopped.
void WatchClose() {
    auto lastProgress = std::chrono::steady_clock::now();
    tarvo::startup::close_watch::Sample before = TakeSample();
    while (!g_closed) {
        std::this_thread::sleep_for(kSampleEvery);
        const tarvo::startup::close_watch::Sample now = TakeSample();
        const auto time = std::chrono::steady_clock::now();
        if (tarvo::startup::close_watch::IsProgress(before, now, kBusyNanoseconds))
            lastProgress = time;
        before = now;
        if (g_closed || time - lastProgress < kStalled)
            continue;
        EventTracer::TraceText("Application - the close stopped making progress: ending the process");
        std::string text;
        {
            std::lock_guard lock(g_textLock);
            text = g_stalledText;
        }
        std::fprintf(stderr, "%s: %s\n", EventTracer::ProgramName().c_str(), text.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
}

// On the watcher's thread.
void OnCloseSignal(int signal) {
    g_signalled = true;
    SetCloseBegun(true);
    EventTracer::Trace("Application - signal %d: closing", signal);
    std::thread(WatchClose).detach();
    // No more work is taken, and the dialogs on screen end as by their cancel answer (those the
    // close itself would raise too), so the close runs whatever is open.
    if (wxTheApp)
        wxTheApp->CallAfter([] {
            const wxString text =
                UserText(L"Close.Stalled", {}, "the close stopped making progress; ending now.");
            {
                std::lock_guard lock(g_textLock);
                g_stalledText = text.utf8_string();
            }
            SetAcceptingHandOvers(false);
            EndModalDialogs();
            if (g_close)
                RunOutsideModalDialogs(g_close);
        });
}

}  // namespace

void NoteCloseSignals() {
    g_noting = true;
    // What the process was started with ignored (nohup, a background job) it keeps ignoring; the
    // first call, at the first instruction, reads it before anything is changed.
    platform::KeepInheritedIgnoredSignals();
    platform::SetCloseSignalActions(NoteEarlySignal);
    // A launcher may hold them back (blocked across its exec): one that came meanwhile is noted now.
    platform::UnblockCloseSignals();
}

bool IsCloseSignalled() {
    return g_signalled;
}

void EndOnCloseSignal(const wxString& line) {
    const std::string text = EventTracer::ProgramName() + ": " + line.utf8_string() + "\n";
    // The handler never reads a line half written.
    g_endOnSignal = false;
    g_endLineLength = std::min(text.size(), sizeof g_endLine);
    std::copy_n(text.data(), g_endLineLength, g_endLine);
    g_endOnSignal = true;
    if (g_signalled)
        EndNow();
}

void EndInOrderOnCloseSignal() {
    g_endOnSignal = false;
}

void Tests_ForgetCloseSignal() {
    g_signalled = false;
    g_earlySignals = 0;
}

void NoteCloseProgress() {
    ++g_steps;
}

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
    // The exit still writes (the registry's file): a signal now must not end it half-way.
    if (g_noting)
        NoteCloseSignals();
}
