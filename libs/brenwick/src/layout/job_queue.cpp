/*
 * Hands waiting jobs to worker threads by priority while limiting what runs together. Take records
 * a job as running and Finished must be called for it afterwards, or jobs held back by it keep
 * waiting. One mutex guards the list, the stop flag and the running state.
 */
#include "layout/job_queue.h"

#include <algorithm>

namespace brenwick {

size_t JobQueue::Replace(uint64_t owner, std::vector<Job> jobs) {
    size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        const auto end =
            std::remove_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.owner == owner; });
        dropped = static_cast<size_t>(jobs_.end() - end);
        jobs_.erase(end, jobs_.end());
        if (!stopped_)
            for (Job& j : jobs)
                jobs_.push_back(std::move(j));
    }
    ready_.notify_all();
    return dropped;
}

// Call with the mutex held. Passes over background jobs while one runs, and jobs of priority above
// 0 while any of priority 0 or below runs; null work shows as end().
std::deque<JobQueue::Job>::iterator JobQueue::Next() {
    auto next = jobs_.end();
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
        if (!(it->background && backgroundRunning_) && !(it->priority > 0 && firstRunning_ > 0) &&
            (next == jobs_.end() || it->priority < next->priority))
            next = it;
    return next;
}

bool JobQueue::Take(Job& job) {
    std::unique_lock lock(mutex_);
    auto next = jobs_.end();
    // The iterator found by the predicate stays valid because the lock is held from there to the
    // erase.
    ready_.wait(lock, [&] { return stopped_ || (next = Next()) != jobs_.end(); });
    if (stopped_)
        return false;
    job = std::move(*next);
    jobs_.erase(next);
    backgroundRunning_ = backgroundRunning_ || job.background;
    if (job.priority <= 0)
        ++firstRunning_;
    return true;
}

void JobQueue::Finished(const Job& job) {
    // Such a job changed no running state in Take, so nobody waits for its end.
    if (!job.background && job.priority > 0)
        return;
    {
        std::lock_guard lock(mutex_);
        if (job.background)
            backgroundRunning_ = false;
        // Stop may have zeroed the count while the job ran.
        if (job.priority <= 0 && firstRunning_ > 0)
            --firstRunning_;
    }
    ready_.notify_all();
}

void JobQueue::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        jobs_.clear();
        backgroundRunning_ = false;
        firstRunning_ = 0;
    }
    ready_.notify_all();
}

void JobQueue::Restart() {
    std::lock_guard lock(mutex_);
    stopped_ = false;
}

size_t JobQueue::Waiting() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

}  // namespace brenwick
