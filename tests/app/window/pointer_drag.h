#pragma once
// A drag and drop made with the real pointer: the drag runs its own loop, so a timer moves the
// pointer on meanwhile and lets the button go at the end.

#include "tests/support/window_test.h"

#include <wx/dnd.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <functional>

namespace penvale::test {

// Call while the left button is down at `from` (in the source's button handler): drags to `to`
// in five steps, drops there and answers the drag's result.
inline wxDragResult DragWithPointer(wxDropSource& source, const wxPoint& from, const wxPoint& to) {
    wxTimer mover;
    int step = 0;
    mover.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxUIActionSimulator sim;
        ++step;
        if (step <= 5)
            sim.MouseMove(from + (to - from) * step / 5);
        else if (step == 7)
            sim.MouseUp();
    });
    mover.Start(60);
    const wxDragResult result = source.DoDragDrop(wxDrag_CopyOnly);
    mover.Stop();
    return result;
}

// A whole drag as a user makes it, for a source that starts its drag itself: presses the left
// button at `client` of `window` once the pointer is there, moves the pointer in steps to the
// screen point `to` answers (each step once the pointer has arrived at the last), moves on over
// it a little so the drop target follows the drag there (`overTarget`, when given, runs as that
// begins: to press a key, say), and lets go. A timer moves the pointer, since the drag's own loop
// runs meanwhile (inside one of the timer's ticks). True once the button is up.
inline bool DragPointerFrom(wxWindow* window, wxPoint client, const std::function<wxPoint()>& to,
                            const std::function<void()>& overTarget = nullptr) {
    if (!MovePointerTo(window, client))
        return false;
    constexpr int kSteps = 8, kHover = 3;
    const wxPoint from = wxGetMousePosition();
    wxUIActionSimulator sim;
    wxPoint aim = from;
    int step = 0;
    bool released = false;
    wxTimer mover;
    mover.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (released)
            return;
        // A move may start the drag, whose loop then runs inside this call: the next tick must
        // be on its way before.
        mover.StartOnce(40);
        if (wxGetMousePosition() != aim) {
            sim.MouseMove(aim);
            return;
        }
        ++step;
        if (step <= kSteps) {
            aim = from + (to() - from) * step / kSteps;
        } else if (step <= kSteps + kHover) {
            if (step == kSteps + 1 && overTarget)
                overTarget();
            aim = to() + wxPoint(step - kSteps, 0);
        } else {
            sim.MouseUp();
            released = true;
            return;
        }
        sim.MouseMove(aim);
    });
    sim.MouseDown();
    mover.StartOnce(40);
    const bool done = WaitFor([&] { return released; });
    mover.Stop();
    return done;
}

}  // namespace penvale::test
