#pragma once
// The search shared by the clipboard-target and selection tracking: from a focus event to the
// nearest window that carries a mix-in.

#include "app/hooks/window_hooks.h"

#include <wx/window.h>

namespace tarvo::ui::clipboard::detail {

// Whether the window or one of its ancestors is a toolbar or a pop-up desktop child: a focus
// move there keeps the current target, so that toolbar buttons act on the window worked in.
bool KeepsCurrentTarget(wxWindow* window);

enum class Tracked { Ignored, Kept, Changed };

// Runs one focus event through the search and updates `current`. Search A walks up from the
// window that has the focus now, stopping after the event's window; search B walks up from the
// event's window through all its ancestors.
template <class Carrier>
Tracked Track(const HookEvent* event, Carrier*& current) {
    if (!event || event->kind != kHookFocusSet || !event->window)
        return Tracked::Ignored;
    Carrier* found = nullptr;
    for (wxWindow* w = wxWindow::FindFocus(); w && !found; w = w->GetParent()) {
        found = dynamic_cast<Carrier*>(w);
        if (w == event->window)
            break;
    }
    for (wxWindow* w = event->window; w && !found; w = w->GetParent())
        found = dynamic_cast<Carrier*>(w);
    if (!found && KeepsCurrentTarget(event->window))
        return Tracked::Kept;
    current = found;
    return Tracked::Changed;
}

}  // namespace tarvo::ui::clipboard::detail
