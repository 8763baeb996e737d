#pragma once

#include <functional>

#include <wx/string.h>

namespace penvale::test {

// Runs the event loop until the condition holds or the time-out (milliseconds) passes.
// Returns whether the condition held.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

// Lets the event loop handle everything that is pending now.
void PumpEvents();

// While alive, an error-level wxWidgets log message does not fail the running test.
class ExpectErrorLog {
public:
    ExpectErrorLog();
    ~ExpectErrorLog();
    int Count() const;
    wxString Last() const;
};

// A modal dialog that nobody answers would hang a test run, so every modal dialog fails the
// running test and is closed at once with wxID_CANCEL; while one of these lives, modal dialogs
// are shown as usual (the test must end them itself).
class AllowModalDialogs {
public:
    AllowModalDialogs();
    ~AllowModalDialogs();
};

}  // namespace penvale::test
