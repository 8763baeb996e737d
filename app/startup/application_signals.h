#pragma once
// The signals that ask a program to end (SIGTERM at logout or shutdown, SIGINT from a terminal,
// SIGHUP when the terminal goes) run its orderly close through the event loop: the modal dialogs
// open end as by their cancel answer, no new box waits for a button, and a process whose close
// has not ended some 4.5 s after the signal ends anyway (code 1). A second such signal ends the
// process at once, as the signal does by default.

#include <functional>

// From now on the first of these signals runs `close` on the GUI thread. Call once, on the GUI
// thread; the toolkit's application object must exist.
void InstallCloseSignals(std::function<void()> close);
// Restores the signals' default actions; a close a signal began has ended, and its time limit
// no longer ends the process (the program's exit calls it once its event loop is over).
void RemoveCloseSignals();
