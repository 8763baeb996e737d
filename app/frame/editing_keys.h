#pragma once
// Which key presses skip the main window's accelerators: the editing keys reach the control of
// the active tool palette (its text field copies, pastes and deletes), never its commands.

namespace tarvo::objects {

struct KeyPress {
    int keyCode = 0;  // wxWidgets key code; letters upper case
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// With Alt: Backspace. Otherwise, by Ctrl and Shift: Ctrl alone with End, Home, Insert, Delete,
// C, V or X; Shift alone with Insert or Delete; neither with Delete; both never.
bool IsEditingKey(const KeyPress& key);

// Whether the key goes to the focused window rather than the accelerators: an editing key whose
// focused window lies in the active palette, which is no document window.
bool KeyBypassesAccelerators(const KeyPress& key, bool inActivePalette, bool inDocumentWindow);

}  // namespace tarvo::objects
