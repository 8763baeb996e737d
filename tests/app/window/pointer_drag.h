#pragma once
// A drag and drop made with the real pointer: the drag runs its own loop, so a timer moves the
// pointer on meanwhile and lets the button go at the end.

#include "tests/support/window_test.h"

#include <wx/dnd.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <functional>

namespace penvale::test {

// Shows the frame and puts it at `rect` once the window manager has placed it: a window manager
// places a new window where it likes (openbox puts it over the others), so the drag's source and
// target frames are moved apart only after they show. Answers whether the frame is there.
inline bool ShowAt(wxTopLevelWindow* frame, const wxRect& rect) {
    frame->Show();
    if (!WaitForPaint(frame))
        return false;
    frame->SetSize(rect);
    return WaitFor([&] { return frame->GetRect() == rect; });
}

// Call while the left button is down (in the source's button handler): drags from where the
// pointer is to `to` in `target`'s client coordinates in five steps, drops there and answers the
// drag's result. The target's place is read at every step: a window manager may still move it.
inline wxDragResult DragWithPointer(wxDropSource& source, wxWindow* target, const wxPoint& to) {
    const wxPoint from = wxGetMousePosition();
    wxTimer mover;
    int step = 0;
    mover.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxUIActionSimulator sim;
        ++step;
        const wxPoint end = target->ClientToScreen(to);
        if (step <= 5)
            sim.MouseMove(from + (end - from) * step / 5);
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
