#pragma once
// Looking at a modal dialog from inside its own loop, as the dialog tests do.
#include "tests/support/window_test.h"

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>
#include <set>

namespace penvale::test {

// Opens a modal dialog and looks at it while it runs. `open` makes the dialog run modally and
// returns once it has ended; a timer inside its loop finds the new modal dialog, waits until the
// window manager has placed it (the same place three ticks running, and the X server agrees or
// holds it still),
// hands it to `inside` and ends it. Nests: `inside` may visit a dialog of its own.
class ModalVisit {
public:
    bool Run(const std::function<void()>& open, const std::function<void(wxDialog&)>& inside) {
        std::set<wxDialog*> before;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal())
                before.insert(d);
        bool seen = false;
        wxPoint last(-1, -1);
        int still = 0;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxDialog* dialog = nullptr;
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal() && !before.count(d))
                    dialog = d;
            if (!dialog || !dialog->IsShownOnScreen())
                return;
            const wxPoint now = dialog->GetScreenPosition();
            still = now == last ? still + 1 : 0;
            last = now;
            if (still < 3)
                return;
            timer.Stop();
            // A busy window manager may not have placed it yet: still is not placed. The toolkit
            // can also miss where the window manager put a frameless dialog, so once the X server's
            // frame holds still that is where the dialog is.
            wxRect placed, previous;
            int steady = 0;
            seen = WaitFor([&] {
                if (!ScreenFrameRect(dialog, &placed))
                    return false;
                if (placed == dialog->GetScreenRect())
                    return true;
                steady = placed == previous ? steady + 1 : 0;
                previous = placed;
                return steady >= 50;
            });
            inside(*dialog);
            dialog->EndModal(wxID_CANCEL);
        });
        timer.Start(100);
        open();
        timer.Stop();
        return seen;
    }
};

}  // namespace penvale::test
