#pragma once
// The original's virtual-key codes, which stored shortcuts keep, mapped to and from wxWidgets
// key codes. Letters and digits are their ASCII codes in both.

#include <vector>

namespace platform::keys {

constexpr unsigned VK_CANCEL = 0x03, VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D,
                   VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
                   VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
                   VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
                   VK_SELECT = 0x29, VK_PRINT = 0x2A, VK_EXECUTE = 0x2B, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D,
                   VK_DELETE = 0x2E, VK_HELP = 0x2F, VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
                   VK_NUMPAD0 = 0x60, VK_NUMPAD9 = 0x69, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B,
                   VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70,
                   VK_F24 = 0x87, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB,
                   VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF,
                   VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE;

// The wxWidgets key code (WXK_* or an upper-case ASCII code) of a virtual key; 0 when none.
// Punctuation keys give the character they type on a US layout (VK_OEM_2 is '/'); the keypad's
// operators give the WXK_NUMPAD_* codes that GTK delivers.
int VkToWx(unsigned vk);
// The virtual key of a wxWidgets key code; 0 when none. Besides the inverse of VkToWx it accepts
// lower-case letters, the shifted characters of a US layout ('+' is VK_OEM_PLUS, '!' is '1'),
// WXK_MULTIPLY and the like, and the keypad keys as GTK sends them without Num Lock
// (WXK_NUMPAD_HOME is VK_HOME).
unsigned WxToVk(int wxKey);

// A key press: a wxWidgets key code and whether Shift comes with it.
struct KeyStroke {
    int wx;
    bool shift;
};
// The presses besides VkToWx's key that type the sign a shortcut on the virtual key is shown with
// ("Ctrl++" for VK_OEM_PLUS), as GTK reports them (a press names its key by the key's unshifted
// character): for VK_OEM_PLUS "=" with Shift (a US layout), "+" (a layout with a "+" key of its
// own) and the keypad's +; for VK_OEM_MINUS the keypad's -. Empty for every other key.
std::vector<KeyStroke> OtherKeyStrokes(unsigned vk);

}  // namespace platform::keys
