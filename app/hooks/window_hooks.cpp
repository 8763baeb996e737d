/*
 * Turns wxWidgets events into calls to two listener lists, one for focus, mouse and activation,
 * one for keys. A single global filter looks at each event, and two flags decide which list it
 * feeds; the filter is attached while at least one flag is set. Mouse, activation and key events
 * reach the listeners inside the filter call, while focus changes are queued on the application
 * first. Listener lists and flags are independent, so switching a hook off keeps its listeners
 * registered.
 */
#include "app/hooks/window_hooks.h"

#include "platform/desktop/keys.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// A function-local static is built on first use, so listeners can be added even during static
// initialisation.
std::vector<FocusHookListener>& FocusListeners() {
    static std::vector<FocusHookListener> listeners;
    return listeners;
}

std::set<KeyboardHookListener>& KeyboardListeners() {
    static std::set<KeyboardHookListener> listeners;
    return listeners;
}

bool g_focusHooks = false;
bool g_keyboardHook = false;

// Listeners share one event object, valid only during the call; a change made by one is seen by
// the next. One removed during the walk is still called for this event.
void Deliver(HookEvent event) {
    // A listener may add or remove listeners while it runs: walk a copy.
    const std::vector<FocusHookListener> listeners = FocusListeners();
    for (FocusHookListener listener : listeners)
        listener(&event);
}

void DeliverKey(WPARAM vk, LPARAM flags) {
    const std::set<KeyboardHookListener> listeners = KeyboardListeners();
    for (KeyboardHookListener listener : listeners)
        listener(vk, flags);
}

// Example: raw code 0x11E with Alt on key-up keeps 0x1E and gives 0xE01E0001. The repeat count is
// fixed at 1.
LPARAM KeyFlags(bool keyUp, bool altDown, unsigned rawScanCode) {
    std::uint32_t flags = 1u | ((rawScanCode & 0xFFu) << 16);
    if (altDown)
        flags |= 1u << 29;
    if (keyUp)
        flags |= (1u << 30) | (1u << 31);
    // Going through int32_t carries bit 31 into the sign, so key-up flags are negative even where
    // LPARAM is wider than 32 bits.
    return static_cast<LPARAM>(static_cast<std::int32_t>(flags));
}

bool IsButtonDown(wxEventType type) {
    return type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
           type == wxEVT_AUX1_DOWN || type == wxEVT_AUX2_DOWN;
}

// The filter sees an event before its window handles it. A focus notification means "has just
// taken the focus", so it is delivered after the event was handled, when FindFocus() already
// answers the new window; mouse and key notifications go out at once, as the original's did.
class HookFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (g_focusHooks) {
            if (type == wxEVT_SET_FOCUS)
                DeliverFocusLater(dynamic_cast<wxWindow*>(event.GetEventObject()));
            else if (type == wxEVT_ACTIVATE_APP)
                Deliver(HookEvent{kHookActivateApp, nullptr});
            else if (IsButtonDown(type))
                Deliver(HookEvent{kHookMouseDown, dynamic_cast<wxWindow*>(event.GetEventObject())});
        }
        if (g_keyboardHook && (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP)) {
            auto& key = static_cast<wxKeyEvent&>(event);
            const unsigned vk = platform::keys::WxToVk(key.GetKeyCode());
            // A key that maps to 0 is not reported.
            if (vk != 0)
                DeliverKey(vk, KeyFlags(type == wxEVT_KEY_UP, key.AltDown(), key.GetRawKeyFlags()));
        }
        // Skipping lets normal handling go on, so listeners observe events but cannot consume
        // them.
        return Event_Skip;
    }

private:
    static void DeliverFocusLater(wxWindow* window) {
        if (!window)
            return;
        // Without an application object there is no queue to defer to, so the event goes out at
        // once.
        if (!wxTheApp) {
            Deliver(HookEvent{kHookFocusSet, window});
            return;
        }
        wxWeakRef<wxWindow> ref(window);
        wxTheApp->CallAfter([ref] {
            // A window destroyed meanwhile is not reported: listeners would get a dead pointer.
            if (ref && g_focusHooks)
                Deliver(HookEvent{kHookFocusSet, ref.get()});
        });
    }
};

HookFilter g_filter;
bool g_filterAdded = false;

// Adds or removes the filter only when the wanted state changes, as wxWidgets must not get the
// same filter twice. With both hooks on, removing one leaves the filter attached for the other.
void UpdateFilter() {
    const bool wanted = g_focusHooks || g_keyboardHook;
    if (wanted && !g_filterAdded)
        wxEvtHandler::AddFilter(&g_filter);
    else if (!wanted && g_filterAdded)
        wxEvtHandler::RemoveFilter(&g_filter);
    g_filterAdded = wanted;
}

// The filter must leave wxWidgets' list before the object goes.
struct RemoveAtExit {
    // Globals of one file are destroyed in reverse order, so this object, declared after g_filter,
    // runs its destructor while the filter still exists.
    ~RemoveAtExit() {
        g_focusHooks = false;
        g_keyboardHook = false;
        UpdateFilter();
    }
} g_removeAtExit;

}  // namespace

// Installs are not counted: after several calls, one removal switches the notifications off.
void InstallFocusHooks() {
    g_focusHooks = true;
    UpdateFilter();
}

void RemoveFocusHooks() {
    g_focusHooks = false;
    UpdateFilter();
}

bool AreFocusHooksInstalled() {
    return g_focusHooks;
}

void AddFocusHookListener(FocusHookListener listener) {
    // Null is refused here because Deliver calls each entry without a check.
    if (listener)
        FocusListeners().push_back(listener);
}

void RemoveFocusHookListener(FocusHookListener listener) {
    auto& listeners = FocusListeners();
    const auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end())
        listeners.erase(it);
}

void InstallKeyboardHook() {
    g_keyboardHook = true;
    UpdateFilter();
}

void RemoveKeyboardHook() {
    g_keyboardHook = false;
    UpdateFilter();
}

bool IsKeyboardHookInstalled() {
    return g_keyboardHook;
}

void AddKeyboardHookListener(KeyboardHookListener listener) {
    if (listener)
        KeyboardListeners().insert(listener);
}

void RemoveKeyboardHookListener(KeyboardHookListener listener) {
    KeyboardListeners().erase(listener);
}

// Bypasses the filter and its flag, so listeners are called even with no hook installed.
void Tests_DeliverHookEvent(HookEvent event) {
    Deliver(event);
}

LPARAM Tests_KeyFlags(bool keyUp, bool altDown, unsigned rawScanCode) {
    return KeyFlags(keyUp, altDown, rawScanCode);
}
