/*
 * Hands waiting jobs to worker threads, lowest priority value first. Replace swaps an owner's
 * waiting jobs for new ones, Take blocks until a job or a stop arrives, and one mutex guards the
 * list and the stop flag. After Stop, new jobs are discarded until Restart.
 */
#include "job_queue.h"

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

bool JobQueue::Take(Job& job) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return stopped_ || !jobs_.empty(); });
    if (stopped_)
        return false;
    // min_element returns the first of equal values, so jobs of the same priority leave in the
    // order they were added.
    const auto next = std::min_element(jobs_.begin(), jobs_.end(),
                                       [](const Job& a, const Job& b) { return a.priority < b.priority; });
    job = std::move(*next);
    jobs_.erase(next);
    return true;
}

void JobQueue::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        jobs_.clear();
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
