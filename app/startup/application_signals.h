#pragma once
// The signals that ask a program to end (SIGTERM at logout or shutdown, SIGINT from a terminal,
// SIGHUP when the terminal goes) run its orderly close through the event loop: the modal dialogs
// open end as by their cancel answer and no new box waits for a button. A close that is making
// progress runs to its end however long a loaded machine makes it; one that has made none for
// some 4.5 s (something on screen that nothing can end, a disk that does not answer) ends the
// process (code 1), and says so. A second such signal ends the process at once, as the signal
// does by default; so does the desktop at the end of its logout.

#include <wx/string.h>

#include <functional>

// From the process's first instruction: such a signal is noted, and the start ends in order at its
// next step (IsCloseSignalled). A second one ends the process as the signal does by default. One
// the process was started with ignored (nohup, a background job) stays ignored throughout.
void NoteCloseSignals();
// Whether a close signal came, before the orderly close took the signals over or after.
bool IsCloseSignalled();
// While a start waits for the running program's answer: a close signal ends the process at once
// with 0, after `line` on the standard error.
void EndOnCloseSignal(const wxString& line);
// Undoes EndOnCloseSignal: a close signal ends the start in order at its next step again.
void EndInOrderOnCloseSignal();
// Tests run several application objects in one process.
void Tests_ForgetCloseSignal();

// From now on the first of these signals runs `close` on the GUI thread. Call once, on the GUI
// thread; the toolkit's application object must exist.
void InstallCloseSignals(std::function<void()> close);
// Restores the signals' default actions; a close a signal began has ended, and nothing watches
// it any more (the program's exit calls it once its event loop is over).
void RemoveCloseSignals();
// A step of the close is done. Work of the program's threads counts as progress as such (but for
// threads whose work no close waits for, platform/process/thread_work.h); a step that waits rather than
// works (a file moved to another disk, say) says so when it is done.
void NoteCloseProgress();

// Whether a close watched over `stalled` has stopped: no step done and too little work of the
// program's threads in each sample since `lastProgress`. The watch takes a sample every so often;
// one with `busy` or more of their processor time, or a step done, is progress.
namespace tarvo::startup::close_watch {
struct Sample {
    long long workNanoseconds = 0;  // the processor time of the threads the close may wait for
    unsigned steps = 0;             // NoteCloseProgress calls so far
};
bool IsProgress(const Sample& before, const Sample& now, long long busyNanoseconds);
}  // namespace tarvo::startup::close_watch
