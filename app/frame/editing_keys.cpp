// The editing-key rule of the main window.
#include "app/frame/editing_keys.h"

#include <wx/defs.h>

namespace tarvo::objects {

namespace {

// The numeric keypad has key codes of its own, so each editing key is compared with both.
bool Is(int code, int key, int numpadKey) {
    return code == key || code == numpadKey;
}

}  // namespace

bool IsEditingKey(const KeyPress& key) {
    const int code = key.keyCode;
    const bool del = Is(code, WXK_DELETE, WXK_NUMPAD_DELETE);
    const bool ins = Is(code, WXK_INSERT, WXK_NUMPAD_INSERT);
    // Alt is tested first and overrides the rest: Ctrl+Alt+Backspace counts, Alt+Delete does not.
    if (key.alt)
        return code == WXK_BACK;
    if (key.ctrl && key.shift)
        return false;
    if (key.ctrl)
        return del || ins || Is(code, WXK_END, WXK_NUMPAD_END) || Is(code, WXK_HOME, WXK_NUMPAD_HOME) ||
               code == 'C' || code == 'V' || code == 'X';
    if (key.shift)
        return del || ins;
    return del;
}

// Ctrl+C in the active palette bypasses the accelerators; in a document window it does not.
bool KeyBypassesAccelerators(const KeyPress& key, bool inActivePalette, bool inDocumentWindow) {
    return IsEditingKey(key) && inActivePalette && !inDocumentWindow;
}

}  // namespace tarvo::objects
