/*
 * Checks the two translations between Windows virtual-key codes and wxWidgets key codes, VkToWx
 * and WxToVk. A row of kRoundTrip must hold in both directions; a row of kOneWay only from
 * wxWidgets, because several wxWidgets codes lead to the same virtual key. The remaining tests go
 * beyond the tables, with a sweep over the codes 0 to 255 and with codes that must give 0, the
 * answer for no mapping.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

namespace {

using namespace platform::keys;

struct Row {
    unsigned vk;
    int wx;
};

// Both directions.
const Row kRoundTrip[] = {
    {'A', 'A'},
    {'M', 'M'},
    {'Z', 'Z'},
    {'0', '0'},
    {'5', '5'},
    {'9', '9'},
    {VK_F1, WXK_F1},
    {VK_F1 + 11, WXK_F12},
    {VK_F1 + 12, WXK_F13},
    {VK_F24, WXK_F24},
    {VK_BACK, WXK_BACK},
    {VK_TAB, WXK_TAB},
    {VK_RETURN, WXK_RETURN},
    {VK_ESCAPE, WXK_ESCAPE},
    {VK_SPACE, WXK_SPACE},
    {VK_DELETE, WXK_DELETE},
    {VK_INSERT, WXK_INSERT},
    {VK_PRIOR, WXK_PAGEUP},
    {VK_NEXT, WXK_PAGEDOWN},
    {VK_END, WXK_END},
    {VK_HOME, WXK_HOME},
    {VK_LEFT, WXK_LEFT},
    {VK_UP, WXK_UP},
    {VK_RIGHT, WXK_RIGHT},
    {VK_DOWN, WXK_DOWN},
    {VK_SHIFT, WXK_SHIFT},
    {VK_CONTROL, WXK_CONTROL},
    {VK_MENU, WXK_ALT},
    {VK_PAUSE, WXK_PAUSE},
    {VK_CAPITAL, WXK_CAPITAL},
    {VK_SNAPSHOT, WXK_SNAPSHOT},
    {VK_HELP, WXK_HELP},
    {VK_APPS, WXK_WINDOWS_MENU},
    {VK_NUMLOCK, WXK_NUMLOCK},
    {VK_SCROLL, WXK_SCROLL},
    {VK_NUMPAD0, WXK_NUMPAD0},
    {VK_NUMPAD0 + 4, WXK_NUMPAD4},
    {VK_NUMPAD9, WXK_NUMPAD9},
    {VK_MULTIPLY, WXK_NUMPAD_MULTIPLY},
    {VK_ADD, WXK_NUMPAD_ADD},
    {VK_SUBTRACT, WXK_NUMPAD_SUBTRACT},
    {VK_DECIMAL, WXK_NUMPAD_DECIMAL},
    {VK_DIVIDE, WXK_NUMPAD_DIVIDE},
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

// wxWidgets to virtual key only.
const Row kOneWay[] = {
    {'A', 'a'},
    {'Z', 'z'},
    {VK_MULTIPLY, WXK_MULTIPLY},
    {VK_ADD, WXK_ADD},
    {VK_HOME, WXK_NUMPAD_HOME},
    {VK_DELETE, WXK_NUMPAD_DELETE},
    {VK_INSERT, WXK_NUMPAD_INSERT},
    {VK_RETURN, WXK_NUMPAD_ENTER},
    {VK_PRIOR, WXK_NUMPAD_PAGEUP},
    {VK_OEM_PLUS, '+'},
    {VK_OEM_2, '?'},
    {VK_OEM_7, '"'},
    {'1', '!'},
    {'0', ')'},
};

TEST(Keys, RoundTripTable) {
    for (const Row& row : kRoundTrip) {
        EXPECT_EQ(VkToWx(row.vk), row.wx) << "vk 0x" << std::hex << row.vk;
        EXPECT_EQ(WxToVk(row.wx), row.vk) << "wx " << row.wx;
    }
}

// The way back is not checked, as it gives the other code: '+' leads to VK_OEM_PLUS, but
// VkToWx(VK_OEM_PLUS) is '='.
TEST(Keys, OtherWxCodesForTheSameKeys) {
    for (const Row& row : kOneWay)
        EXPECT_EQ(WxToVk(row.wx), row.vk) << "wx " << row.wx;
}

TEST(Keys, EveryMappedVirtualKeyComesBack) {
    // A stored shortcut must survive being shown and captured again.
    int mapped = 0;
    for (unsigned vk = 0; vk < 256; ++vk) {
        const int wx = VkToWx(vk);
        if (wx == 0)
            continue;
        ++mapped;
        EXPECT_EQ(WxToVk(wx), vk) << "vk 0x" << std::hex << vk;
    }
    // At least 70 codes must be mapped: 26 letters, 10 digits, 24 function keys and 10 more.
    // Without this bound, a VkToWx that gave 0 for everything would pass the loop.
    EXPECT_GE(mapped, 26 + 10 + 24 + 10);
}

TEST(Keys, UnknownCodesGiveZero) {
    // VK_DELETE and VK_INSERT share numbers with '.' and '-': the ASCII codes must not leak through.
    for (unsigned vk : {0u, 0x07u, 0x3Au, 0x40u, 0x5Fu, 0x88u, 0xFFu, 0x100u, 0xFFFFFFFFu})
        EXPECT_EQ(VkToWx(vk), 0) << "vk 0x" << std::hex << vk;
    for (int wx : {0, -1, 1, 0xE9, 0x20AC, static_cast<int>(WXK_START), static_cast<int>(WXK_SPECIAL1)})
        EXPECT_EQ(WxToVk(wx), 0u) << "wx " << wx;
    // '.' is 0x2E, the number of VK_DELETE, and '-' is 0x2D, the number of VK_INSERT. Passed
    // through unchanged, a typed full stop would become the Delete key.
    EXPECT_EQ(WxToVk('.'), VK_OEM_PERIOD);
    EXPECT_EQ(WxToVk('-'), VK_OEM_MINUS);
}

}  // namespace
