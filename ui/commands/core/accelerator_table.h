#pragma once
// The main window's accelerator table, made from the effective shortcuts of the registered
// commands. It is the program's one keyboard-shortcut mechanism: menu texts that show a
// shortcut must not register toolkit accelerators of their own, or a key would run its command
// twice. GUI thread only.

#include <vector>

class wxAcceleratorEntry;
class wxWindow;

namespace tarvo::ui::commands {

// The entries: one per registered command whose effective shortcut has a key the toolkit knows,
// in registry order (flags Alt 1, Ctrl 2, Shift 4; the command id), each followed by the other
// presses that type the sign its menus show (platform::keys::OtherKeyStrokes).
std::vector<wxAcceleratorEntry> MakeAcceleratorEntries();

// Sets the table on the window (default: the application's top window; nothing without one)
// and makes the window run the commands of its entries. From then on the table is made again
// whenever a command's shortcut changes or a command in it goes away, so a removed shortcut
// stops working at once. Commands created later get an entry at the next build.
void BuildAcceleratorTable(wxWindow* target = nullptr);
// Takes the table and the command handling off the window; the window's destructor calls it.
void DetachAcceleratorTable(wxWindow* target);

// Runs the command of a menu or accelerator id when it is enabled (an accelerator never runs a
// disabled command). False when no command has the id.
bool DispatchCommandId(int id);

}  // namespace tarvo::ui::commands
