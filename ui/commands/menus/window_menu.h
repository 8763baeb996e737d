#pragma once
// The Window menu: the window-arrangement commands and a numbered list of the windows in the
// document tab groups, most recently activated first (the first ten are shown). Choosing an
// entry switches to its window. GUI thread only.

#include "ui/commands/menus/menu_item.h"

#include <functional>
#include <vector>

namespace tarvo::ui::layout {
class Palette;
class WindowCreateInfo;
}  // namespace tarvo::ui::layout

namespace tarvo::ui::menu {

// Appends the arrangement commands to the Window menu: the alternative layout offers tiling,
// the usual one tab-group moves. A command that is not registered is left out, and so is a
// separator that would stand first, last or twice.
void BuildWindowMenu(bool alternateWindowsLayout);

// The documents area reports its windows: a window joined a tab group (no second entry for
// it), was activated there, or left it or was destroyed.
void AddWindowMenuItem(layout::Palette& palette);
void BringWindowMenuItemToFront(wxWindow* window);
void RemoveWindowMenuItem(layout::Palette& palette, bool destroy);
// A window of the list was renamed: its entry says the new title.
void RefreshWindowMenuTitles();
// Connects the three to the framework's documents area and palettes.
void InstallWindowMenuServices();

// The command an entry runs to switch to its window; the entry owns it. Unset: a small command
// that activates the window and is checked while the window is the active palette.
using SwitchCommandFactory =
    std::function<commands::Command*(layout::WindowCreateInfo* info, wxWindow* window)>;
void SetSwitchCommandFactory(SwitchCommandFactory factory);

class WindowsMenu {
public:
    class MenuItem : public CommandMenuItem {
    public:
        // Owns the command; goes to the front of the window list.
        MenuItem(wxMenu* menu, commands::Command* command, wxWindow* window);
        ~MenuItem() override;
        // "<position> <title>".
        wxString GetDisplayLabel() override;
        wxWindow* GetWindow() const { return window_; }

    private:
        wxWindow* window_;
    };
};

// The windows of the list, most recently activated first (tests).
std::vector<wxWindow*> Tests_WindowList();

}  // namespace tarvo::ui::menu
