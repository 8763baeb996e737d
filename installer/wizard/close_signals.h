#pragma once
// The signals that ask a program to end (SIGTERM at logout or shutdown, SIGHUP when the session or
// terminal goes, SIGINT from a terminal) reach the wizard as a close on the toolkit's thread, so
// that it ends as its Cancel does and cleans up; by default they would end it at once and leave the
// working folder behind. A second such signal ends the process as the signal does by default.

#include <functional>

namespace quenby {

class CloseSignals {
public:
    // From now on the first of these signals runs `close` on the toolkit's thread (the toolkit's
    // application object must exist).
    explicit CloseSignals(std::function<void()> close);
    // The default actions come back.
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;
};

}  // namespace quenby
