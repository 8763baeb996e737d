#pragma once
// The set-up program's close signals (SIGTERM at logout or shutdown, SIGHUP, a terminal's SIGINT):
// noted from the program's first instruction and watched for the whole run, so no step of it ends
// by a signal's default. The first one does what the run's step says (OnCloseSignal): by default
// every box ends as its Cancel would, and every box asked later answers so at once. A second one
// ends the process at once, after a last line in the set-up log.

#include <functional>
#include <string>

namespace quenby {

struct Options;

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

// The log a second signal writes its last line to: the running set-up's (working folder ready).
// Until an installer runs, the line says that none did.
void SetSecondSignalLog(const Options& options);
// While an installer runs, what a second signal's line says instead: the process, what it does
// and what becomes of it without the set-up. Empty once it has ended.
void SetRunningInstallerLine(const std::string& line);

}  // namespace quenby
