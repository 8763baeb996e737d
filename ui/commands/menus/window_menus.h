#pragma once
// Connects the windowing framework to the commands: the documents area runs and asks commands by
// name and gets its context and drop menus from them, a tool window's caption menu and a docked
// group's "Window Position" menu offer floating and tabbed-document entries, and the drop menu's
// "CancelDrag.command" exists. GUI thread only.

#include "ui/commands/core/internal_command.h"

#include <vector>

class wxMenu;

namespace tarvo::ui::layout {
class DockedPalettesHolder;
class ToolWindow;
}  // namespace tarvo::ui::layout

namespace tarvo::ui::commands {

// Installs every hook above; once, when the main window is made.
void InstallWindowMenus();

// A popup menu of the enabled commands among the names ("" a separator, left out first, last or
// twice in a row); null when no command is enabled. Choosing an entry runs its command by name
// once the menu has closed. The caller deletes the menu.
wxMenu* CreateCommandNameMenu(const std::vector<wxString>& names);
// The caption menu of a tool window and the "Window Position" menu of a docked group; their
// entries own their commands and run them while the menu is shown.
wxMenu* CreateToolWindowCaptionMenu(layout::ToolWindow* tool);
wxMenu* CreateDockedPaletteTabMenu(layout::DockedPalettesHolder* holder);

}  // namespace tarvo::ui::commands
