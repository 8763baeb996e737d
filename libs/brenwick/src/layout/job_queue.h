#pragma once
// Work for the render threads. Each owner (a view) replaces its waiting jobs as a whole when it
// asks again, so pages a view has already moved past are dropped before they are drawn. Long
// background reads (a whole page tree) run one at a time, so they never take every thread and a
// page a view waits for always finds one. Work of a later priority (pages ahead, background
// reads) waits while a page in sight renders, which then has the processor to itself.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace brenwick {

class JobQueue {
public:
    struct Job {
        uint64_t owner = 0;
        int priority = 0;  // lower first
        std::function<void()> run;
        bool background = false;  // a long read: at most one runs at a time
    };

    // Drops the owner's waiting jobs and queues these; answers how many were dropped.
    size_t Replace(uint64_t owner, std::vector<Job> jobs);
    // Drops the owner's waiting jobs; answers how many.
    size_t Drop(uint64_t owner) { return Replace(owner, {}); }
    // Waits for the next job it may start (lowest priority, then oldest); false once stopped.
    bool Take(Job& job);
    // The taker has run a job it took.
    void Finished(const Job& job);
    // Wakes every waiting taker with false and drops what waits; Restart undoes it.
    void Stop();
    void Restart();
    size_t Waiting() const;

private:
    // The job to start next; end when none may start.
    std::deque<Job>::iterator Next();

    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
    bool stopped_ = false;
    bool backgroundRunning_ = false;
    int firstRunning_ = 0;  // jobs of priority 0 taken and not finished
};

}  // namespace brenwick
