#pragma once
// Whose work a program's close waits for. A thread that draws for a screen the close takes away
// (a page being rendered) does work no close waits for: it marks itself so, and the close lets it
// go rather than join it. The close's watch counts the work of every other thread, and the exit,
// once everything of the close is done, does not run the process's destructors under a thread it
// let go that is still at work.

namespace platform::thread_work {

// Marks the calling thread, for the rest of its life, as one whose work no close waits for.
void MarkUnwaited();
// The thread's number (gettid) of the calling thread.
int CurrentThread();
// A marked thread (by its number) that the close no longer waits for is still running: until it
// ends, LetGoRunning answers true.
void LetGo(int thread);
bool LetGoRunning();
// Processor time in nanoseconds that the process's threads have used so far, but for the marked
// ones and the calling one. A thread that ends takes its time with it, so the sum may fall.
long long WaitedWorkNanoseconds();

}  // namespace platform::thread_work
