#pragma once
// The signals that ask a program to end: SIGTERM at logout or shutdown, SIGINT from a terminal,
// SIGHUP when the session or the terminal goes. By default they end the process at once; a program
// that watches them gets the first one as a call on a thread of the watcher's, from where it hands
// its own close to its event loop. A second such signal ends the process as the signal does by
// default, so a close that hangs can still be ended.

#include <functional>
#include <string>

namespace platform {

// Only what a signal handler may do: ends the process as the signal does by default.
void EndAsSignalled(int signal);

// A close signal the process was started with ignored (nohup's SIGHUP, the SIGINT a shell gives a
// background job) stays ignored: from the first call on, SetCloseSignalActions and the watcher
// leave it so. The first call reads what the process inherited, so it comes before any action of
// these signals is set. Without it every close signal is taken.
void KeepInheritedIgnoredSignals();
// Sets `handler` (SIG_DFL: the default action) for each close signal but those kept ignored.
void SetCloseSignalActions(void (*handler)(int));
// Lets the close signals through where a launcher held them back (blocked across its exec): one
// that came meanwhile is taken now.
void UnblockCloseSignals();

class CloseSignalWatcher {
public:
    // From now on the first of the signals runs `received` with the signal's number on the
    // watcher's thread (not in the signal handler, so it may lock, allocate and queue). One watcher
    // watches at a time: while one does, another is made idle (Watching() false).
    explicit CloseSignalWatcher(std::function<void(int signal)> received);
    // The signals' default actions come back, and the thread has ended when it returns.
    ~CloseSignalWatcher();
    CloseSignalWatcher(const CloseSignalWatcher&) = delete;
    CloseSignalWatcher& operator=(const CloseSignalWatcher&) = delete;

    bool Watching() const { return watching_; }
    // A file the second signal removes before it ends the process (a large temporary one): the
    // handler can do no more than unlink. A few at most; they are forgotten with the watcher.
    static void RemoveOnSecondSignal(const std::string& file);
    // A function the second signal runs before it ends the process (a last line into a log). It
    // runs in the signal handler, so it may do only what a handler may; null: none. Forgotten with
    // the watcher, as the files are.
    static void RunOnSecondSignal(void (*last)(int signal));

    // From now on the signals are noted while no watcher watches, instead of ending the process:
    // the first is handed to the next watcher as soon as it watches, and a watcher's end leaves
    // them noted, not at their defaults; a second still ends the process. Does no more than a
    // program's first instruction may (no allocation, no thread), so it can run before the
    // libraries' initialisers.
    static void NoteSignals();
    // Whether a signal came since the signals were noted, or since the watcher of a program that
    // does not note them started.
    static bool Signalled();

private:
    bool watching_ = false;
};

}  // namespace platform
