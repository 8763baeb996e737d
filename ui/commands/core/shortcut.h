#pragma once
// Keyboard shortcuts of commands in window code: the display text of the record
// (ui/commands/model/shortcut.h) and its capture from the keyboard, and the "shortcuts" element of
// workspace.xml that keeps the users' own shortcuts.
// GUI thread only.

#include "ui/commands/model/shortcut.h"

#include <wx/string.h>

#include <cstdint>

class wxXmlNode;

namespace tarvo::ui::commands {

// The display text: the translated names of the set modifiers (Alt, Ctrl, Shift, in this order)
// joined by "+", then "+" and the key's name. Empty for key 0.
wxString ShortcutToText(const Shortcut& shortcut);
// The display name of a key alone; empty for a key the program has no name for.
wxString KeyName(std::uint16_t vk);

// The shortcut of the key being pressed now with the live modifier state. Only digits, letters
// and F1-F24 are taken, and only while the key is down; a digit or letter needs a modifier.
// Anything else gives the empty shortcut.
Shortcut ShortcutFromKeyState(std::uint16_t vk);
// The same rules for a key event, with the modifier state the event carries (the live state may
// have moved on by the time the event is handled).
Shortcut ShortcutFromKeyEvent(std::uint16_t vk, bool alt, bool ctrl, bool shift);
// Whether a virtual key is down; the modifier queries use VK_SHIFT, VK_CONTROL and VK_MENU.
using KeyStateFunction = bool (*)(unsigned vk);
// Tests replace the live key state; null restores it.
void Tests_SetKeyStateFunction(KeyStateFunction function);

// Drops every registered command's custom shortcut, so each shows its default again.
void ResetCustomShortcuts();
// True when a registered command has a custom shortcut (one with key 0 counts).
bool HasCustomShortcuts();
// A new "shortcuts" element with a "shortcut" child (attributes "command" and "key", the packed
// custom shortcut in decimal) per command with a custom shortcut, in registry order; null when
// no command has one. The caller owns the element.
wxXmlNode* SaveShortcuts();
// Applies the "shortcut" children of a "shortcuts" element as custom shortcuts. A child naming
// no registered command, or whose "key" is not a decimal number, is skipped and traced; a
// missing or empty "key" removes the command's shortcut. Null does nothing.
void LoadShortcuts(const wxXmlNode* element);

}  // namespace tarvo::ui::commands
