/*
 * Turns a key with its modifiers into display text, and a pressed key into a Shortcut. For text,
 * ShortcutToText joins the translated modifier names and lets KeyName supply the last part. For
 * capture, ShortcutFromKeyState samples the keyboard and hands the result to ShortcutFromKeyEvent,
 * which alone decides which combinations are accepted. The sampling goes through IsKeyDown, where
 * g_keyState can stand in for the real keyboard.
 */
#include "ui/commands/core/shortcut.h"

#include "platform/desktop/keys.h"
#include "ui/framework/controls/translation.h"

#include <wx/utils.h>

namespace tarvo::ui::commands {

namespace k = platform::keys;

namespace {

wxString Tr(const char* key) {
    return tarvo::ui::res::Translate(key);
}

// wxGetKeyState takes wx key codes, so the virtual key is translated first, the three modifiers by
// hand. A key without a wx counterpart maps to 0 and reads as up.
bool LiveKeyState(unsigned vk) {
    int wxKey = 0;
    switch (vk) {
        case k::VK_SHIFT:
            wxKey = WXK_SHIFT;
            break;
        case k::VK_CONTROL:
            wxKey = WXK_CONTROL;
            break;
        case k::VK_MENU:
            wxKey = WXK_ALT;
            break;
        default:
            wxKey = k::VkToWx(vk);
            break;
    }
    return wxKey != 0 && wxGetKeyState(static_cast<wxKeyCode>(wxKey));
}

KeyStateFunction g_keyState = nullptr;

bool IsKeyDown(unsigned vk) {
    return g_keyState ? g_keyState(vk) : LiveKeyState(vk);
}

}  // namespace

wxString KeyName(std::uint16_t vk) {
    // The virtual-key codes of digits and letters equal their ASCII characters, so the code itself
    // is the name and needs no translation.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return wxString(static_cast<wxChar>(vk));
    // The number is the offset from F1 plus one: VK_F1 + 4 gives "F5".
    if (vk >= k::VK_F1 && vk <= k::VK_F24)
        return tarvo::ui::res::Translate(wxString::Format("F%u", vk - k::VK_F1 + 1));
    if (vk >= k::VK_NUMPAD0 && vk <= k::VK_NUMPAD9)
        return Tr("Num") + wxString::Format(" %u", vk - k::VK_NUMPAD0);
    switch (vk) {
        case k::VK_ESCAPE:
            return Tr("Esc");
        case k::VK_SPACE:
            return Tr("Space");
        case k::VK_INSERT:
            return Tr("Ins");
        case k::VK_DELETE:
            return Tr("Del");
        // Keys the original showed without a name, which left texts like "Ctrl+" in menus.
        case k::VK_TAB:
            return Tr("Tab");
        case k::VK_RETURN:
            return Tr("Enter");
        case k::VK_BACK:
            return Tr("Backspace");
        case k::VK_PAUSE:
            return Tr("Pause");
        case k::VK_PRIOR:
            return Tr("PgUp");
        case k::VK_NEXT:
            return Tr("PgDn");
        case k::VK_HOME:
            return Tr("Home");
        case k::VK_END:
            return Tr("End");
        case k::VK_LEFT:
            return Tr("Left");
        case k::VK_UP:
            return Tr("Up");
        case k::VK_RIGHT:
            return Tr("Right");
        case k::VK_DOWN:
            return Tr("Down");
        case k::VK_MULTIPLY:
            return Tr("Num") + " *";
        case k::VK_ADD:
            return Tr("Num") + " +";
        case k::VK_SUBTRACT:
            return Tr("Num") + " -";
        case k::VK_DECIMAL:
            return Tr("Num") + " .";
        case k::VK_DIVIDE:
            return Tr("Num") + " /";
        // The sign it stands for, as the menus show it; on a US layout the key types "=" unshifted.
        case k::VK_OEM_PLUS:
            return "+";
        default:
            break;
    }
    // Punctuation: the character the key types on a US layout.
    if (vk >= k::VK_OEM_1 && vk <= k::VK_OEM_7) {
        const int wx = k::VkToWx(vk);
        // Only printable ASCII above the space becomes a name. Any other code in the range falls
        // through to the empty name.
        if (wx > ' ' && wx < 0x7F)
            return wxString(static_cast<wxChar>(wx));
    }
    return wxString();
}

// With untranslated names, Ctrl and Shift with 'S' give "Ctrl+Shift+S", and F5 without modifiers
// gives "F5".
wxString ShortcutToText(const Shortcut& shortcut) {
    if (shortcut.key == 0)
        return wxString();
    wxString text;
    // The separator goes in only when a name is already there, so the text never starts with "+".
    auto add = [&text](const char* name) {
        if (!text.empty())
            text += '+';
        text += Tr(name);
    };
    if (shortcut.alt)
        add("Alt");
    if (shortcut.ctrl)
        add("Ctrl");
    if (shortcut.shift)
        add("Shift");
    if (!text.empty())
        text += '+';
    text += KeyName(shortcut.key);
    return text;
}

Shortcut ShortcutFromKeyState(std::uint16_t vk) {
    if (!IsKeyDown(vk))
        return Shortcut();
    return ShortcutFromKeyEvent(vk, IsKeyDown(k::VK_MENU), IsKeyDown(k::VK_CONTROL), IsKeyDown(k::VK_SHIFT));
}

Shortcut ShortcutFromKeyEvent(std::uint16_t vk, bool alt, bool ctrl, bool shift) {
    const bool digit = vk >= '0' && vk <= '9';
    const bool letter = vk >= 'A' && vk <= 'Z';
    const bool function = vk >= k::VK_F1 && vk <= k::VK_F24;
    // With no modifiers 'A' is refused and F5 is taken; Shift with 'A' passes both tests.
    if (!(digit || letter || function))
        return Shortcut();
    if (!(shift || alt || ctrl || function))
        return Shortcut();
    return Shortcut(vk, alt, ctrl, shift);
}

void Tests_SetKeyStateFunction(KeyStateFunction function) {
    g_keyState = function;
}

}  // namespace tarvo::ui::commands
