#pragma once
// The set-up program's close signals (SIGTERM at logout or shutdown, SIGHUP, a terminal's SIGINT):
// noted from the program's first instruction and watched for the whole run, so no step of it ends
// by a signal's default. The first one does what the run's step says (OnCloseSignal): by default
// every box ends as its Cancel would, and every box asked later answers so at once. A second one
// ends the process at once.

#include <functional>

namespace quenby {

// Notes the signals from now on; what the program's first instruction runs.
void NoteSetupSignals();
// Watches them until StopWatchingSetupSignals; a signal noted before is taken at once.
void WatchSetupSignals();
void StopWatchingSetupSignals();
// Whether a close signal came (on any thread, at once: the watcher may still be about to act).
bool CloseSignalCame();
// What the first signal does from now on, on the watcher's thread; when it came already, `action`
// runs now, on this thread. Empty: the default.
void OnCloseSignal(std::function<void()> action);

}  // namespace quenby
