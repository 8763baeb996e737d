#include "view/render_threads.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace brenwick::render_threads {
namespace {

// Two threads: pages render in parallel while the machine keeps cores for everything else.
constexpr unsigned kThreads = 2;
// A rendering leaves the heaps of the threads that drew it (poppler's documents, fonts and
// renderer) with free memory the C library keeps; once the work has stopped for this long it goes
// back to the system.
constexpr int kTrimAfterMs = 500;

struct State {
    // At exit without an orderly stop: the threads end, the handler is left to the toolkit.
    ~State() {
        queue.Stop();
        {
            std::lock_guard lock(holdMutex);
            held = false;
        }
        holdChanged.notify_all();
        for (std::thread& t : threads)
            t.join();
        (void)gui.release();
        (void)trim.release();
    }
    JobQueue queue;
    std::vector<std::thread> threads;
    std::unique_ptr<wxEvtHandler> gui;  // lives on the GUI thread; its queued calls die with it
    std::unique_ptr<wxTimer> trim;      // on the GUI thread
    std::atomic<size_t> busy{0};
    std::mutex holdMutex;
    std::condition_variable holdChanged;
    bool held = false;
};

State& S() {
    static State state;
    return state;
}

void Work() {
    State& s = S();
    JobQueue::Job job;
    while (s.queue.Take(job)) {
        {
            std::unique_lock lock(s.holdMutex);
            s.holdChanged.wait(lock, [&] { return !s.held; });
        }
        job.run();
        job.run = nullptr;
        s.queue.Finished(job);
        --s.busy;
    }
}

void Start() {
    State& s = S();
    if (!s.threads.empty())
        return;
    s.queue.Restart();
    if (!s.gui)
        s.gui = std::make_unique<wxEvtHandler>();
    if (!s.trim) {
        s.trim = std::make_unique<wxTimer>();
        s.trim->Bind(wxEVT_TIMER, [](wxTimerEvent&) { malloc_trim(0); });
    }
    for (unsigned i = 0; i < kThreads; ++i)
        s.threads.emplace_back(Work);
}

}  // namespace

size_t Queue(uint64_t owner, std::vector<JobQueue::Job> jobs) {
    if (jobs.empty() && S().threads.empty())
        return 0;
    Start();
    S().busy += jobs.size();
    const size_t dropped = S().queue.Replace(owner, std::move(jobs));
    S().busy -= dropped;
    return dropped;
}

uint64_t NewOwner() {
    static uint64_t next = 0;
    return ++next;
}

void Post(std::function<void()> f) {
    State& s = S();
    ++s.busy;
    s.gui->CallAfter([f = std::move(f)] {
        --S().busy;
        f();
        if (S().busy == 0 && S().trim)
            S().trim->StartOnce(kTrimAfterMs);
    });
}

void Stop() {
    State& s = S();
    s.queue.Stop();
    Hold(false);
    for (std::thread& t : s.threads)
        t.join();
    s.threads.clear();
    s.trim.reset();
    s.gui.reset();
    s.busy = 0;
}

size_t Busy() {
    return S().busy;
}

size_t Waiting() {
    return S().queue.Waiting();
}

void Hold(bool held) {
    State& s = S();
    {
        std::lock_guard lock(s.holdMutex);
        s.held = held;
    }
    s.holdChanged.notify_all();
}

}  // namespace brenwick::render_threads
