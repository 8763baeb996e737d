#pragma once
// A drag and drop made with the real pointer: the drag runs its own loop, so a timer moves the
// pointer on meanwhile and lets the button go at the end.

#include <wx/dnd.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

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

}  // namespace penvale::test
