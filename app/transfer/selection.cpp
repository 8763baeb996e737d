/*
 * Keeps one file-level pointer to the current selection set: a focus hook listener passes it to
 * the clipboard tracking code, and GetCurrentSelectionSet returns it.
 */
#include "app/transfer/selection.h"

#include "app/transfer/clipboard_tracking.h"

namespace tarvo::ui::selection {

namespace {

SelectionSet* g_current = nullptr;
bool g_tracking = false;

void TrackSelectionSet(HookEvent* event) {
    clipboard::detail::Track(event, g_current);
}

}  // namespace

SelectionSet::SelectionSet() {
    // One registration for all carriers; it stays until exit.
    if (!g_tracking)
        AddFocusHookListener(&TrackSelectionSet);
    g_tracking = true;
}

SelectionSet::~SelectionSet() {
    // Without this, the getter could return a destroyed window's set.
    if (g_current == this)
        g_current = nullptr;
}

SelectionSet* GetCurrentSelectionSet() {
    return g_current;
}

}  // namespace tarvo::ui::selection
