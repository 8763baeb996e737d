#pragma once
// Focus, mouse and keyboard notifications of the GUI thread, whichever window receives them.
// One wxEventFilter watches the events; "installing a hook" switches on the part of the filter
// that feeds a listener list. Listeners may be added before anything is installed.
// GUI thread only.

#include "platform/base/wintypes.h"

class wxWindow;

struct HookEvent {
    // 1: a window of the program has just taken the focus (window: that window);
    // 2: a mouse button went down (window: the window under the mouse);
    // 3: the program was activated or deactivated from outside (window: null).
    std::int32_t kind = 0;
    wxWindow* window = nullptr;
};

constexpr std::int32_t kHookFocusSet = 1;
constexpr std::int32_t kHookMouseDown = 2;
constexpr std::int32_t kHookActivateApp = 3;

using FocusHookListener = void (*)(HookEvent* event);
// (virtual-key code, keystroke flags as the original's keyboard messages carry them: repeat
// count in bits 0-15, scan code in bits 16-23, bit 29 with Alt, bits 30 and 31 on key-up).
using KeyboardHookListener = void (*)(WPARAM virtualKey, LPARAM keyFlags);

// Switch the focus and mouse notifications on and off.
void InstallFocusHooks();
void RemoveFocusHooks();
bool AreFocusHooksInstalled();

// The same function may be registered more than once and is then called once per entry;
// removing takes away the first entry only, and removing an unknown function does nothing.
void AddFocusHookListener(FocusHookListener listener);
void RemoveFocusHookListener(FocusHookListener listener);

void InstallKeyboardHook();
void RemoveKeyboardHook();
bool IsKeyboardHookInstalled();

// Keyboard listeners form a set: each function once, called in the order of their addresses.
void AddKeyboardHookListener(KeyboardHookListener listener);
void RemoveKeyboardHookListener(KeyboardHookListener listener);

// Delivers an event to the focus listeners at once, as the filter does; for tests.
void Tests_DeliverHookEvent(HookEvent event);
// Keystroke flags for a key event: exposed for tests.
LPARAM Tests_KeyFlags(bool keyUp, bool altDown, unsigned rawScanCode);
