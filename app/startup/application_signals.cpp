// The watcher is the platform's; what the program does with a signal is its own: the orderly
// close through the event loop, and an end of the process when that close stops making progress.
#include "app/startup/application_signals.h"

#include "app/frame/instance_messages_desk.h"
#include "app/startup/post_start_work.h"
#include "app/tracer/event_tracer.h"
#include "platform/process/close_signals.h"

#include <wx/app.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>

namespace tarvo::startup::close_watch {

bool IsProgress(const Sample& before, const Sample& now, long long busyNanoseconds) {
    return now.steps != before.steps || now.threadNanoseconds - before.threadNanoseconds >= busyNanoseconds;
}

}  // namespace tarvo::startup::close_watch

namespace {

using namespace std::chrono_literals;

// A logout waits a few seconds for a program that does nothing: a close with no progress for this
// long ends the process.
constexpr auto kStalled = 4500ms;
constexpr auto kSampleEvery = 250ms;
// A GUI thread that waits for a box or a disk uses next to no processor time; one at work, even on
// a machine whose every core is busy, gets far more than this in a sample.
constexpr long long kBusyNanoseconds = 2'000'000;

// Set when the close has run to its end (the program leaves its event loop): what the exit does
// after that (destructors, a leak checker's report) has nothing on screen to wait for.
std::atomic<bool> g_closed{false};
std::atomic<unsigned> g_steps{0};
// The GUI thread's processor-time clock.
clockid_t g_guiClock{};
bool g_haveGuiClock = false;
// What the process says when it ends a stalled close, in the user's language once the close began.
std::mutex g_textLock;
std::string g_stalledText = "the close stopped making progress; ending now.";
// Never destroyed by the exit: a process may end without RemoveCloseSignals.
platform::CloseSignalWatcher* g_watcher = nullptr;
std::function<void()> g_close;

tarvo::startup::close_watch::Sample TakeSample() {
    tarvo::startup::close_watch::Sample sample;
    timespec used{};
    if (g_haveGuiClock && clock_gettime(g_guiClock, &used) == 0)
        sample.threadNanoseconds = used.tv_sec * 1'000'000'000LL + used.tv_nsec;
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

void NoteCloseProgress() {
    ++g_steps;
}

void InstallCloseSignals(std::function<void()> close) {
    if (g_watcher)
        return;
    TrackModalDialogs();
    g_close = std::move(close);
    g_closed = false;
    g_haveGuiClock = pthread_getcpuclockid(pthread_self(), &g_guiClock) == 0;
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
