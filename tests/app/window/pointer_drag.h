#pragma once
// A drag and drop made with the real pointer: the drag runs its own loop, so a timer moves the
// pointer on meanwhile and lets the button go at the end.

#include "tests/support/window_test.h"

#include <wx/dnd.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>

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

}  // namespace penvale::test
