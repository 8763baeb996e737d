#pragma once

// The tooltip requests of control containers and tool buttons. They go to the one shared tooltip
// window; tests put a recorder in its place, so the mouse logic runs without a display.

#include <wx/string.h>

namespace tarvo::ui::widgets {

class ControlToolTip {
public:
    virtual ~ControlToolTip() = default;

    // Hides a visible tooltip.
    virtual void Hide() = 0;
    // Shows the text below the mouse now, and again after the 500 ms delay.
    virtual void ShowText(const wxString& text) = 0;

    // The current target of the requests.
    static ControlToolTip& Get();
    // Replaces the target (not owned; null restores the shared tooltip); answers the previous one.
    static ControlToolTip* Tests_Set(ControlToolTip* toolTip);
};

}  // namespace tarvo::ui::widgets
