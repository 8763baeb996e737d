#pragma once

#include <functional>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

namespace penvale::test {

// Runs the event loop until the condition holds or the time-out (milliseconds) passes; each pass
// runs everything that is ready, paints too. Returns whether the condition held. The default time-out leaves
// a busy machine the time its X round trips need; a condition that holds ends the wait at once.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 30000);

// Does `act` and waits for `condition` as WaitFor does, doing `act` again every `againMs` while it
// does not hold: for a step the window manager or the toolkit may undo or miss while a window
// settles (an early move of a new window, a pointer move before a strip has its place).
bool RepeatUntil(const std::function<void()>& act, const std::function<bool()>& condition, int againMs,
                 int timeoutMs = 30000);

// Lets the event loop handle everything that is pending now.
void PumpEvents();

// Waits until a press now could not be taken as the second click of the last press the program
// had, by the X server's clock: the toolkit makes a press on the same spot of the same window
// within the double-click time a double click, and a window made just after another went may have
// its address. `window` is any top-level window of the program that is on the screen.
bool WaitPastDoubleClick(wxWindow* window);

// Repaints the window and waits until the paint arrives, which it does only once the window is
// on the screen: under a window manager a shown window is mapped some time after Show(), and
// pointer input sent before then lands on whatever is under it instead.
bool WaitForPaint(wxWindow* window, int timeoutMs = 30000);

// Waits until the window's top-level window is on the screen and its rectangle as the program
// knows it agrees with the frame the window manager gave it on the X server. Under a window
// manager a shown window is placed, decorated and sometimes maximised some time after Show(), and
// its position and size read before then are not the ones a user sees.
bool WaitForPlacement(wxWindow* window, int timeoutMs = 30000);

// The frame of the window's top-level window as the X server has it, once it is mapped there:
// where a user sees it, whatever the toolkit last heard from the window manager.
bool ScreenFrameRect(wxWindow* window, wxRect* rect);

// Waits until the toolkit has laid out and drawn the window's top-level window at a frame begun
// after the call: GTK sizes and places a control that was shown or moved only at its next frame,
// and until then the control is not where the program says it is.
bool WaitForLayout(wxWindow* window, int timeoutMs = 30000);

// Moves the real pointer onto `client` (the window's client coordinates), once the window is laid
// out, and returns once the X server reports it over the window's top-level window there. Under a
// window manager a window is mapped, placed and sometimes moved after Show(), and input sent
// before then lands on whatever is under it; the position is read again on every try.
bool MovePointerTo(wxWindow* window, wxPoint client);

// A real left click at `client`, or in the middle of the window, once the pointer is there.
bool ClickAt(wxWindow* window, wxPoint client);
bool Click(wxWindow* window);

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
