/*
 * Translates between Windows virtual-key codes and wxWidgets key codes in both directions.
 * Consecutive keys are computed by offset, the rest are looked up from the front in small constant
 * tables. kKeys serves both directions, while kAliases is read only from wxWidgets to Windows, so
 * several wxWidgets codes may lead to one virtual key and a round trip need not return the code it
 * began with. Zero means no match in either direction.
 */
#include "platform/desktop/keys.h"

#include <wx/defs.h>

namespace platform::keys {

namespace {

// The virtual key always comes first, in kAliases too, although that table is searched by the
// second member.
struct Pair {
    unsigned vk;
    int wx;
};

// One entry a virtual key: both directions. Letters, digits, F-keys and keypad digits are ranges
// and handled in code.
constexpr Pair kKeys[] = {
    {VK_CANCEL, WXK_CANCEL},
    {VK_BACK, WXK_BACK},
    {VK_TAB, WXK_TAB},
    {VK_CLEAR, WXK_CLEAR},
    {VK_RETURN, WXK_RETURN},
    {VK_SHIFT, WXK_SHIFT},
    {VK_CONTROL, WXK_CONTROL},
    {VK_MENU, WXK_ALT},
    {VK_PAUSE, WXK_PAUSE},
    {VK_CAPITAL, WXK_CAPITAL},
    {VK_ESCAPE, WXK_ESCAPE},
    {VK_SPACE, WXK_SPACE},
    {VK_PRIOR, WXK_PAGEUP},
    {VK_NEXT, WXK_PAGEDOWN},
    {VK_END, WXK_END},
    {VK_HOME, WXK_HOME},
    {VK_LEFT, WXK_LEFT},
    {VK_UP, WXK_UP},
    {VK_RIGHT, WXK_RIGHT},
    {VK_DOWN, WXK_DOWN},
    {VK_SELECT, WXK_SELECT},
    {VK_PRINT, WXK_PRINT},
    {VK_EXECUTE, WXK_EXECUTE},
    {VK_SNAPSHOT, WXK_SNAPSHOT},
    {VK_INSERT, WXK_INSERT},
    {VK_DELETE, WXK_DELETE},
    {VK_HELP, WXK_HELP},
    {VK_LWIN, WXK_WINDOWS_LEFT},
    {VK_RWIN, WXK_WINDOWS_RIGHT},
    {VK_APPS, WXK_WINDOWS_MENU},
    {VK_MULTIPLY, WXK_NUMPAD_MULTIPLY},
    {VK_ADD, WXK_NUMPAD_ADD},
    {VK_SEPARATOR, WXK_NUMPAD_SEPARATOR},
    {VK_SUBTRACT, WXK_NUMPAD_SUBTRACT},
    {VK_DECIMAL, WXK_NUMPAD_DECIMAL},
    {VK_DIVIDE, WXK_NUMPAD_DIVIDE},
    {VK_NUMLOCK, WXK_NUMLOCK},
    {VK_SCROLL, WXK_SCROLL},
    {VK_OEM_1, ';'},
    {VK_OEM_PLUS, '='},
    {VK_OEM_COMMA, ','},
    {VK_OEM_MINUS, '-'},
    {VK_OEM_PERIOD, '.'},
    {VK_OEM_2, '/'},
    {VK_OEM_3, '`'},
    {VK_OEM_4, '['},
    {VK_OEM_5, '\\'},
    {VK_OEM_6, ']'},
    {VK_OEM_7, '\''},
};

// Other codes wxWidgets may hand us for the same keys: wx -> vk only.
constexpr Pair kAliases[] = {
    {VK_MENU, WXK_MENU},
    {VK_MULTIPLY, WXK_MULTIPLY},
    {VK_ADD, WXK_ADD},
    {VK_SEPARATOR, WXK_SEPARATOR},
    {VK_SUBTRACT, WXK_SUBTRACT},
    {VK_DECIMAL, WXK_DECIMAL},
    {VK_DIVIDE, WXK_DIVIDE},
    // The keypad without Num Lock.
    {VK_SPACE, WXK_NUMPAD_SPACE},
    {VK_TAB, WXK_NUMPAD_TAB},
    {VK_RETURN, WXK_NUMPAD_ENTER},
    {VK_F1, WXK_NUMPAD_F1},
    {VK_F1 + 1, WXK_NUMPAD_F2},
    {VK_F1 + 2, WXK_NUMPAD_F3},
    {VK_F1 + 3, WXK_NUMPAD_F4},
    {VK_HOME, WXK_NUMPAD_HOME},
    {VK_LEFT, WXK_NUMPAD_LEFT},
    {VK_UP, WXK_NUMPAD_UP},
    {VK_RIGHT, WXK_NUMPAD_RIGHT},
    {VK_DOWN, WXK_NUMPAD_DOWN},
    {VK_PRIOR, WXK_NUMPAD_PAGEUP},
    {VK_NEXT, WXK_NUMPAD_PAGEDOWN},
    {VK_END, WXK_NUMPAD_END},
    {VK_CLEAR, WXK_NUMPAD_BEGIN},
    {VK_INSERT, WXK_NUMPAD_INSERT},
    {VK_DELETE, WXK_NUMPAD_DELETE},
    // Shifted characters of a US layout: GTK reports the character a key press typed.
    {'1', '!'},
    {'2', '@'},
    {'3', '#'},
    {'4', '$'},
    {'5', '%'},
    {'6', '^'},
    {'7', '&'},
    {'8', '*'},
    {'9', '('},
    {'0', ')'},
    {VK_OEM_1, ':'},
    {VK_OEM_PLUS, '+'},
    {VK_OEM_COMMA, '<'},
    {VK_OEM_MINUS, '_'},
    {VK_OEM_PERIOD, '>'},
    {VK_OEM_2, '?'},
    {VK_OEM_3, '~'},
    {VK_OEM_4, '{'},
    {VK_OEM_5, '|'},
    {VK_OEM_6, '}'},
    {VK_OEM_7, '"'},
};

// The offset arithmetic in both functions relies on this: if the spans differed, keys late in the
// range would be translated wrongly.
static_assert(WXK_F24 - WXK_F1 == VK_F24 - VK_F1, "F-keys are consecutive in both");
static_assert(WXK_NUMPAD9 - WXK_NUMPAD0 == VK_NUMPAD9 - VK_NUMPAD0, "keypad digits are consecutive in both");

}  // namespace

int VkToWx(unsigned vk) {
    // Lower-case letters are left out on purpose: as virtual keys those numbers mean other keys,
    // such as 0x70, 'p' in ASCII, which is VK_F1.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return static_cast<int>(vk);
    // VK_F1 + 4 gives WXK_F1 + 4, the F5 key on both sides.
    if (vk >= VK_F1 && vk <= VK_F24)
        return WXK_F1 + static_cast<int>(vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return WXK_NUMPAD0 + static_cast<int>(vk - VK_NUMPAD0);
    // Each virtual key has one row here, so the first match is the only one.
    for (const Pair& key : kKeys)
        if (key.vk == vk)
            return key.wx;
    return 0;
}

unsigned WxToVk(int wxKey) {
    // Letters and digits have the same numbers in both sets. Other characters do not: '.' is 0x2E,
    // which as a virtual key is VK_DELETE, so punctuation must go through the tables.
    if ((wxKey >= 'A' && wxKey <= 'Z') || (wxKey >= '0' && wxKey <= '9'))
        return static_cast<unsigned>(wxKey);
    // A virtual key names the key and not the character, so 'c' and 'C' both give 'C'.
    if (wxKey >= 'a' && wxKey <= 'z')
        return static_cast<unsigned>(wxKey - 'a' + 'A');
    if (wxKey >= WXK_F1 && wxKey <= WXK_F24)
        return VK_F1 + static_cast<unsigned>(wxKey - WXK_F1);
    // Keypad digits keep their own codes and are not folded into '0' to '9'.
    if (wxKey >= WXK_NUMPAD0 && wxKey <= WXK_NUMPAD9)
        return VK_NUMPAD0 + static_cast<unsigned>(wxKey - WXK_NUMPAD0);
    for (const Pair& key : kKeys)
        if (key.wx == wxKey)
            return key.vk;
    // Shifted characters end here: '!' gives '1' and '{' gives VK_OEM_4. The result does not tell
    // that Shift was down, so a caller that needs it must take it from elsewhere.
    for (const Pair& key : kAliases)
        if (key.wx == wxKey)
            return key.vk;
    return 0;
}

// Lists further strokes for the plus and minus keys, beyond the single code VkToWx gives. WxToVk
// cannot stand in for it: it turns WXK_NUMPAD_ADD into VK_ADD, not VK_OEM_PLUS.
std::vector<KeyStroke> OtherKeyStrokes(unsigned vk) {
    if (vk == VK_OEM_PLUS)
        return {{'=', true}, {'+', false}, {WXK_NUMPAD_ADD, false}};
    if (vk == VK_OEM_MINUS)
        return {{WXK_NUMPAD_SUBTRACT, false}};
    // For other keys the list is empty, which does not mean that the key is unknown.
    return {};
}

}  // namespace platform::keys
