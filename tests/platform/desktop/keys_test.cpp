#include "platform/desktop/keys.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <set>
#include <vector>

namespace {

using namespace platform::keys;

struct Row {
    unsigned vk;
    int wx;
};

// A few pairs the stored shortcuts depend on, known from both key tables.
const Row kKnownPairs[] = {
    {'A', 'A'},
    {'Z', 'Z'},
    {'0', '0'},
    {VK_F1, WXK_F1},
    {VK_F24, WXK_F24},
    {VK_RETURN, WXK_RETURN},
    {VK_ESCAPE, WXK_ESCAPE},
    {VK_PRIOR, WXK_PAGEUP},
    {VK_NEXT, WXK_PAGEDOWN},
    {VK_DELETE, WXK_DELETE},
    {VK_NUMPAD0, WXK_NUMPAD0},
    {VK_MENU, WXK_ALT},
    {VK_APPS, WXK_WINDOWS_MENU},
    {VK_OEM_1, ';'},
    {VK_OEM_PLUS, '='},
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

TEST(Keys, KnownPairs) {
    for (const Row& row : kKnownPairs) {
        EXPECT_EQ(VkToWx(row.vk), row.wx) << "vk 0x" << std::hex << row.vk;
        EXPECT_EQ(WxToVk(row.wx), row.vk) << "wx " << row.wx;
    }
}

TEST(Keys, EveryLetterDigitFunctionAndNumpadKeyIsMapped) {
    // Whole ranges: a key missing from the table would give a shortcut no one can press.
    std::vector<unsigned> keys;
    for (unsigned vk = 'A'; vk <= 'Z'; ++vk)
        keys.push_back(vk);
    for (unsigned vk = '0'; vk <= '9'; ++vk)
        keys.push_back(vk);
    for (unsigned vk = VK_F1; vk <= VK_F24; ++vk)
        keys.push_back(vk);
    for (unsigned vk = VK_NUMPAD0; vk <= VK_NUMPAD9; ++vk)
        keys.push_back(vk);
    for (unsigned vk : keys)
        EXPECT_NE(VkToWx(vk), 0) << "vk 0x" << std::hex << vk;
    // Distinct keys stay distinct.
    std::set<int> codes;
    for (unsigned vk : keys)
        codes.insert(VkToWx(vk));
    EXPECT_EQ(codes.size(), keys.size());
}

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
    EXPECT_GE(mapped, 26 + 10 + 24 + 10);
}

TEST(Keys, UnknownCodesGiveZero) {
    // VK_DELETE and VK_INSERT share numbers with '.' and '-': the ASCII codes must not leak through.
    for (unsigned vk : {0u, 0x07u, 0x3Au, 0x40u, 0x5Fu, 0x88u, 0xFFu, 0x100u, 0xFFFFFFFFu})
        EXPECT_EQ(VkToWx(vk), 0) << "vk 0x" << std::hex << vk;
    for (int wx : {0, -1, 1, 0xE9, 0x20AC, static_cast<int>(WXK_START), static_cast<int>(WXK_SPECIAL1)})
        EXPECT_EQ(WxToVk(wx), 0u) << "wx " << wx;
    EXPECT_EQ(WxToVk('.'), VK_OEM_PERIOD);
    EXPECT_EQ(WxToVk('-'), VK_OEM_MINUS);
}

}  // namespace
