#pragma once
// The View menu's lists: View > Toolbars has a check item per toolbar, View > Palettes an item
// per registered palette, View > Document tabs an item per document pane type; and the small
// menu of a docked palette group's tab. GUI thread only.

#include "ui/commands/menus/menu_item.h"

#include <functional>

namespace tarvo::ui::layout {
class DockedPalettesHolder;
}

namespace tarvo::ui::menu {

// What the Toolbars menu asks of a toolbar. Unset: the window's translated name, its shown
// state, and Show.
struct ToolbarMenuServices {
    std::function<wxString(wxWindow* toolbar)> displayTitle;
    std::function<bool(wxWindow* toolbar)> isShown;
    std::function<void(wxWindow* toolbar, bool show)> show;
};
ToolbarMenuServices& GetToolbarMenuServices();

// A toolbar was made: its check item goes after the toolbars already listed, before the
// menu's first separator (no item when the menu has none). Nothing for a listed toolbar.
void AddToolbarMenuItem(wxWindow* toolbar);
// A toolbar goes: its item and command go with it.
void RemoveToolbarMenuItem(wxWindow* toolbar);

// A palette was registered: the item of its activate command (by command name, registered
// before) goes to View > Palettes, or waits there until the menu bar exists.
void AddPaletteMenuItem(const wxString& activateCommandName);
// The main frame made its menu bar: the waiting palette items go in, in registration order.
void FlushPendingPaletteMenuItems();
// A document pane type was registered: the item of its show command goes on top of
// View > Document tabs.
void AddDocumentPaneMenuItem(const wxString& showPaneCommandName);

class ToolbarsMenu {
public:
    class MenuItem : public CommandMenuItem {
    public:
        class Command;
        // Owns the command; joins the toolbar map.
        MenuItem(wxMenu* menu, Command* command, wxWindow* toolbar);
        ~MenuItem() override;
        // The toolbar's title as plain text.
        wxString GetDisplayLabel() override;

    private:
        wxWindow* toolbar_;
    };
};

class DockedPaletteTabMenu {
public:
    // A new popup with "float" and "make tabbed document" for the holder's shown palette; the
    // caller deletes it (its items delete their commands).
    static wxMenu* Create(layout::DockedPalettesHolder* holder);
};

}  // namespace tarvo::ui::menu
