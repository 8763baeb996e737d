#pragma once
// The engine's worker threads: they draw pages and read page sizes away from the GUI thread, and
// hand results back to it through its event loop. Started at the first job, stopped when the
// session ends: a thread still in a job then is let go rather than joined, and what it finishes
// goes nowhere. Queue, Post's results and Stop belong to the GUI thread; Post itself may be called
// from any thread.

#include "layout/job_queue.h"

#include <functional>
#include <vector>

namespace brenwick::render_threads {

// Replaces the owner's waiting jobs (JobQueue::Replace); answers how many were dropped.
size_t Queue(uint64_t owner, std::vector<JobQueue::Job> jobs);
// A fresh owner number for Queue.
uint64_t NewOwner();
// Runs f on the GUI thread from its event loop; dropped when the threads stop first.
void Post(std::function<void()> f);
// On a worker: whether its threads have stopped and let it go (what it makes is not wanted).
bool LetGo();
// Ends the threads (joins those at rest, lets go those in a job) and forgets what waits or was
// posted; the next Queue starts them again.
void Stop();
// Jobs waiting, running, or finished and not yet handed back.
size_t Busy();
// Jobs no thread has taken yet.
size_t Waiting();
// Tests: while held, the threads start no job.
void Hold(bool held);

}  // namespace brenwick::render_threads
