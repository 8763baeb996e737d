#include "view/render_threads.h"

#include "platform/process/thread_work.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <malloc.h>
#include <pthread.h>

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

// The threads of one run of the engine and what they share. A thread still in a job when the
// threads stop is let go, not joined (a page can take any time to draw): it keeps its crew, and
// what it finishes goes nowhere.
struct Crew {
    struct Worker {
        std::thread thread;
        int id = 0;         // its thread number, once it runs
        bool busy = false;  // in a job
    };
    JobQueue queue;
    std::mutex mutex;  // guards the workers, stopped, and the GUI handler's use against its end
    Worker workers[kThreads];
    bool stopped = false;
    std::atomic<size_t> busy{0};
};

struct State {
    // At exit without an orderly stop: the threads end, the handler is left to the toolkit.
    ~State() {
        Hold(false);
        if (crew) {
            crew->queue.Stop();
            for (Crew::Worker& w : crew->workers)
                if (w.thread.joinable())
                    w.thread.join();
        }
        (void)gui.release();
        (void)trim.release();
    }
    std::shared_ptr<Crew> crew;
    std::unique_ptr<wxEvtHandler> gui;  // lives on the GUI thread; its queued calls die with it
    std::unique_ptr<wxTimer> trim;      // on the GUI thread
    std::mutex holdMutex;
    std::condition_variable holdChanged;
    bool held = false;
};

State& S() {
    static State state;
    return state;
}

// The crew of the calling worker thread.
thread_local Crew* t_crew = nullptr;

void Work(std::shared_ptr<Crew> crew, Crew::Worker* self) {
    // By this name a process list tells the page drawing from the rest.
    pthread_setname_np(pthread_self(), "render");
    platform::thread_work::MarkUnwaited();
    t_crew = crew.get();
    {
        std::lock_guard lock(crew->mutex);
        self->id = platform::thread_work::CurrentThread();
    }
    State& s = S();
    JobQueue::Job job;
    while (crew->queue.Take(job)) {
        {
            std::unique_lock lock(s.holdMutex);
            s.holdChanged.wait(lock, [&] { return !s.held; });
        }
        {
            std::lock_guard lock(crew->mutex);
            if (crew->stopped)
                break;
            self->busy = true;
        }
        job.run();
        job.run = nullptr;
        {
            std::lock_guard lock(crew->mutex);
            self->busy = false;
        }
        crew->queue.Finished(job);
        --crew->busy;
    }
}

void Start() {
    State& s = S();
    if (s.crew)
        return;
    if (!s.gui)
        s.gui = std::make_unique<wxEvtHandler>();
    if (!s.trim) {
        s.trim = std::make_unique<wxTimer>();
        s.trim->Bind(wxEVT_TIMER, [](wxTimerEvent&) { malloc_trim(0); });
    }
    s.crew = std::make_shared<Crew>();
    for (Crew::Worker& w : s.crew->workers)
        w.thread = std::thread(Work, s.crew, &w);
}

}  // namespace

size_t Queue(uint64_t owner, std::vector<JobQueue::Job> jobs) {
    if (jobs.empty() && !S().crew)
        return 0;
    Start();
    Crew& crew = *S().crew;
    crew.busy += jobs.size();
    const size_t dropped = crew.queue.Replace(owner, std::move(jobs));
    crew.busy -= dropped;
    return dropped;
}

uint64_t NewOwner() {
    static uint64_t next = 0;
    return ++next;
}

void Post(std::function<void()> f) {
    State& s = S();
    // On a worker its own crew; on the GUI thread the current one.
    Crew* crew = t_crew ? t_crew : s.crew.get();
    if (!crew)
        return;
    std::lock_guard lock(crew->mutex);
    if (crew->stopped)
        return;
    ++crew->busy;
    s.gui->CallAfter([crew, f = std::move(f)] {
        --crew->busy;
        f();
        if (crew->busy == 0 && S().trim)
            S().trim->StartOnce(kTrimAfterMs);
    });
}

bool LetGo() {
    if (!t_crew)
        return false;
    std::lock_guard lock(t_crew->mutex);
    return t_crew->stopped;
}

void Stop() {
    State& s = S();
    std::shared_ptr<Crew> crew = std::move(s.crew);
    if (crew) {
        {
            std::lock_guard lock(crew->mutex);
            crew->stopped = true;
            for (Crew::Worker& w : crew->workers)
                if (w.busy) {
                    platform::thread_work::LetGo(w.id);
                    w.thread.detach();
                }
        }
        crew->queue.Stop();
        Hold(false);
        for (Crew::Worker& w : crew->workers)
            if (w.thread.joinable())
                w.thread.join();
    }
    s.trim.reset();
    s.gui.reset();
}

size_t Busy() {
    return S().crew ? S().crew->busy.load() : 0;
}

size_t Waiting() {
    return S().crew ? S().crew->queue.Waiting() : 0;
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
