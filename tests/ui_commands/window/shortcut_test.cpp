// Shortcut records: packing, display texts and capture from the key state.
#include "ui/commands/core/shortcut.h"

#include "platform/desktop/keys.h"
#include "ui/framework/controls/translation.h"

#include <gtest/gtest.h>

#include <set>

using namespace tarvo::ui::commands;
namespace k = platform::keys;

namespace {

// Pins the number a shortcut is stored as: the key in bits 0 to 15, Ctrl in bit 16, Shift in bit
// 17 and Alt in bit 18. The constructor takes its flags in another order, Alt, Ctrl, Shift, so a
// flag passed in the wrong place gives a different number. The later tests cover unpacking,
// display texts and capture from the keys held down; those that install a translation or key-state
// function put null back at their end.
TEST(Shortcut, PacksAsTheWorkspaceStoresIt) {
    struct Case {
        Shortcut shortcut;
        std::uint32_t packed;
    };
    // For Ctrl+Shift+L the flags are 1 + 2 = 3 and the key is 0x4C, so the number is 3 * 65536 +
    // 76 = 196684.
    const Case cases[] = {
        {Shortcut('W', false, true, false), 0x10057},   // Ctrl+W, 65623
        {Shortcut('L', false, true, true), 0x3004C},    // Ctrl+Shift+L, 196684
        {Shortcut(0x77, true, false, false), 0x40077},  // Alt+F8
        {Shortcut(0x73, false, false, false), 0x73},    // F4
        {Shortcut('S', false, true, false), 0x10053},   // Ctrl+S
        {Shortcut(0xFFFF, true, true, true), 0x7FFFF},  // every bit used
        {Shortcut(), 0},
    };
    // Both directions are held against a literal, so the same bit mix-up in packing and unpacking
    // cannot cancel itself out.
    for (const Case& c : cases) {
        EXPECT_EQ(c.shortcut.ToKeyCode(), c.packed);
        EXPECT_EQ(Shortcut::FromKeyCode(c.packed), c.shortcut);
    }
}

TEST(Shortcut, UnpackingIsTheInverseForEveryFlagCombinationAndDropsHighBits) {
    // The three flag bits count from 0 to 7, which gives each combination of modifiers once. Flags
    // 5 with key 0x41 make 0x50041, read back as Ctrl and Alt without Shift.
    for (std::uint32_t flags = 0; flags < 8; ++flags) {
        for (std::uint32_t key : {0u, 1u, 0x41u, 0x70u, 0xBBu, 0x1234u, 0xFFFFu}) {
            const std::uint32_t packed = (flags << 16) | key;
            const Shortcut s = Shortcut::FromKeyCode(packed);
            EXPECT_EQ(s.key, key);
            EXPECT_EQ(s.ctrl, flags & 1u);
            EXPECT_EQ(s.shift, (flags >> 1) & 1u);
            EXPECT_EQ(s.alt, (flags >> 2) & 1u);
            EXPECT_EQ(s.ToKeyCode(), packed);
            // The mask sets bits 19 to 31, all those above Alt, and the result must still equal
            // the shortcut unpacked without them.
            EXPECT_EQ(Shortcut::FromKeyCode(packed | 0xFFF80000u), s);
        }
    }
}

// Modifiers are written in the order Alt, Ctrl, Shift, whatever the packed bit order, and the
// key's name comes last.
TEST(Shortcut, DisplayTexts) {
    struct Case {
        Shortcut shortcut;
        const char* text;
    };
    const Case cases[] = {
        {Shortcut(), ""},
        {Shortcut('L', false, true, true), "Ctrl+Shift+L"},
        {Shortcut(0x77, true, false, false), "Alt+F8"},
        {Shortcut('W', false, true, false), "Ctrl+W"},
        {Shortcut(k::VK_DELETE, false, false, false), "Del"},
        {Shortcut(k::VK_INSERT, false, false, false), "Ins"},
        {Shortcut(k::VK_ESCAPE, false, false, false), "Esc"},
        {Shortcut(k::VK_SPACE, false, true, false), "Ctrl+Space"},
        {Shortcut('7', false, false, true), "Shift+7"},
        {Shortcut(0x7B, true, true, true), "Alt+Ctrl+Shift+F12"},
        {Shortcut(0x87, false, false, false), "F24"},
        // Keys that had no name in the original (menus showed "Ctrl+"):
        {Shortcut(k::VK_TAB, false, true, true), "Ctrl+Shift+Tab"},
        {Shortcut(k::VK_TAB, false, true, false), "Ctrl+Tab"},
        // The sign, as the menus show it (the key types "=" unshifted on a US layout).
        {Shortcut(k::VK_OEM_PLUS, false, true, false), "Ctrl++"},
        {Shortcut(k::VK_OEM_MINUS, false, true, false), "Ctrl+-"},
        {Shortcut(k::VK_NEXT, false, false, false), "PgDn"},
        {Shortcut(k::VK_NUMPAD0 + 3, false, false, false), "Num 3"},
        {Shortcut(k::VK_ADD, false, true, false), "Ctrl+Num +"},
        // Still without a name: modifiers and a trailing "+", or nothing.
        {Shortcut(k::VK_LWIN, false, true, false), "Ctrl+"},
        {Shortcut(k::VK_LWIN, false, false, false), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortcutToText(c.shortcut), wxString::FromUTF8(c.text)) << c.text;
}

TEST(Shortcut, DisplayTextUsesWholeTranslations) {
    // Each modifier and the key name is looked up by its English text and then joined with "+". A
    // text the function does not know comes back unchanged, so "L" stays as it is.
    tarvo::ui::res::SetTranslationFunction([](const wchar_t* key) -> wxString {
        const wxString k(key);
        if (k == "Shift")
            return "Umschalttaste";
        if (k == "Ctrl")
            return "Strg";
        if (k == "Del")
            return "Entf";
        return k;
    });
    EXPECT_EQ(ShortcutToText(Shortcut('L', false, true, true)), "Strg+Umschalttaste+L");
    EXPECT_EQ(ShortcutToText(Shortcut(k::VK_DELETE, false, false, true)), "Umschalttaste+Entf");
    // Far past the original's 64-character buffer.
    tarvo::ui::res::SetTranslationFunction([](const wchar_t* key) -> wxString {
        // One modifier alone grows to 200 characters, so the expected text is 202 long and a cut
        // anywhere in it shows.
        return wxString(key) == "Alt" ? wxString(200, 'a') : wxString(key);
    });
    EXPECT_EQ(ShortcutToText(Shortcut('X', true, false, false)), wxString(200, 'a') + "+X");
    tarvo::ui::res::SetTranslationFunction(nullptr);
}

// The keys the fake reports as held. It is a global because the hook is given a plain function,
// which cannot carry a case's own set.
std::set<unsigned> g_down;
bool FakeKeyState(unsigned vk) {
    return g_down.count(vk) != 0;
}

// The result depends on both the key passed in and the keys reported down; an empty shortcut means
// nothing was captured.
TEST(Shortcut, CaptureFromTheKeyState) {
    Tests_SetKeyStateFunction(&FakeKeyState);
    struct Case {
        std::uint16_t vk;
        std::set<unsigned> down;
        Shortcut expected;
    };
    // A letter needs a modifier, while F5 is accepted alone. Tab and the plus key give nothing
    // even with Ctrl held, although both have display names.
    const Case cases[] = {
        {'A', {'A'}, Shortcut()},                                      // letter alone
        {0x74, {0x74}, Shortcut(0x74, false, false, false)},           // F5 alone
        {'7', {'7', k::VK_SHIFT}, Shortcut('7', false, false, true)},  // Shift+7
        {'A', {'A', k::VK_SHIFT}, Shortcut('A', false, false, true)},  // Shift alone counts
        {'S', {'S', k::VK_CONTROL, k::VK_MENU}, Shortcut('S', true, true, false)},
        {0x87, {0x87, k::VK_CONTROL}, Shortcut(0x87, false, true, false)},  // F24
        {'S', {k::VK_CONTROL}, Shortcut()},                                 // the key is not down
        {k::VK_TAB, {k::VK_TAB, k::VK_CONTROL}, Shortcut()},                // not a capturable key
        {k::VK_OEM_PLUS, {k::VK_OEM_PLUS, k::VK_CONTROL}, Shortcut()},
    };
    for (const Case& c : cases) {
        // Assigning replaces the whole set, so no key held in one case carries over to the next.
        g_down = c.down;
        EXPECT_EQ(ShortcutFromKeyState(c.vk), c.expected) << "vk " << c.vk;
    }
    Tests_SetKeyStateFunction(nullptr);
}

}  // namespace
