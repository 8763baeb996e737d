/*
 * Adds the entries of the toolbars, palettes and document tabs menus and builds the tab popup of a
 * docked group. Each toolbar has at most one listed item, recorded in a map by its window: the
 * item's constructor enters it and its destructor takes it out, and the add and remove functions
 * consult it. Palette entries asked for before their menu exists wait in a queue until
 * FlushPendingPaletteMenuItems runs. Commands hold their windows weakly, so one that outlives its
 * window does nothing.
 */
#include "ui/commands/menus/view_menus.h"

#include "ui/commands/core/command.h"
#include "ui/commands/core/internal_command.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/menus/menu.h"
#include "ui/commands/model/menu_model.h"
#include "ui/framework/docking/docked_palettes_holder.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/controls/translation.h"

#include <wx/weakref.h>

#include <map>
#include <vector>

namespace tarvo::ui::menu {

namespace {

std::map<wxWindow*, ToolbarsMenu::MenuItem*>& ToolbarMap() {
    static std::map<wxWindow*, ToolbarsMenu::MenuItem*> map;
    return map;
}

std::vector<wxString>& PendingPalettes() {
    static std::vector<wxString> names;
    return names;
}

// A set displayTitle service decides alone, even for a null toolbar; only the fallback tests for
// null itself.
wxString ToolbarTitle(wxWindow* toolbar) {
    auto& services = GetToolbarMenuServices();
    if (services.displayTitle)
        return services.displayTitle(toolbar);
    return toolbar ? res::Translate(toolbar->GetName()) : wxString();
}

bool ToolbarShown(wxWindow* toolbar) {
    auto& services = GetToolbarMenuServices();
    if (services.isShown)
        return services.isShown(toolbar);
    return toolbar && toolbar->IsShown();
}

// One flag goes in per entry, so the result is a position in this menu. AddToolbarMenuItem takes a
// negative one to mean there is no place for the item.
int FirstSeparator(wxMenu* menu) {
    std::vector<bool> separators;
    for (wxMenuItem* item : menu->GetMenuItems())
        separators.push_back(item->IsSeparator());
    return ToolbarItemPosition(separators);
}

}  // namespace

// Shows and hides one toolbar. All of them share one name: toolbar names come from users and
// workspace files, and a toolbar named like a command must not take that command's place in
// lookups by name.
class ToolbarsMenu::MenuItem::Command : public commands::InternalCommand {
public:
    explicit Command(wxWindow* toolbar)
        : InternalCommand(commands::ProgramCommandRowOf("ToolbarsMenu.command")), toolbar_(toolbar) {}
    wxString GetMenuText() override { return ToolbarTitle(toolbar_.get()); }
    // Stays enabled even when the toolbar is gone; IsChecked is then false and Execute returns
    // early.
    bool IsEnabled() override { return true; }
    bool IsChecked() override { return toolbar_ && ToolbarShown(toolbar_.get()); }
    void Execute() override {
        wxWindow* toolbar = toolbar_.get();
        if (!toolbar)
            return;
        // Toggles from the state at the moment of the run, not from the check mark, which may date
        // from the menu's last refresh.
        const bool show = !ToolbarShown(toolbar);
        auto& services = GetToolbarMenuServices();
        if (services.show)
            services.show(toolbar, show);
        else
            toolbar->Show(show);
    }

private:
    wxWeakRef<wxWindow> toolbar_;
};

ToolbarMenuServices& GetToolbarMenuServices() {
    static ToolbarMenuServices services;
    return services;
}

// The item owns the command and is checkable from the start, as the native kind is fixed on
// insertion. Entering itself in the map is what makes AddToolbarMenuItem turn down a second item
// for the same toolbar.
ToolbarsMenu::MenuItem::MenuItem(wxMenu* menu, Command* command, wxWindow* toolbar)
    : CommandMenuItem(menu, command->GetId(), command, true, wxITEM_CHECK), toolbar_(toolbar) {
    ToolbarMap()[toolbar_] = this;
    SetItemLabel(GetDisplayLabel().empty() ? wxString(" ") : GetDisplayLabel());
}

ToolbarsMenu::MenuItem::~MenuItem() {
    auto& map = ToolbarMap();
    auto it = map.find(toolbar_);
    // Another item may have replaced this one under the same window; its entry must stay.
    if (it != map.end() && it->second == this)
        map.erase(it);
}

wxString ToolbarsMenu::MenuItem::GetDisplayLabel() {
    return EscapeMenuText(ToolbarTitle(toolbar_));
}

void AddToolbarMenuItem(wxWindow* toolbar) {
    if (!toolbar || ToolbarMap().count(toolbar))
        return;
    Menu* menu = GetToolbarsMenu();
    if (!menu)
        return;
    // Every early return comes before the command and item are created, so none of them leaves an
    // object without an owner.
    const int at = FirstSeparator(menu);
    if (at < 0)
        return;
    auto* command = new ToolbarsMenu::MenuItem::Command(toolbar);
    auto* item = new ToolbarsMenu::MenuItem(menu, command, toolbar);
    menu->Insert(static_cast<size_t>(at), item);
    // Shows the right state at once instead of waiting for the menu's next refresh.
    item->Check(command->IsChecked());
}

void RemoveToolbarMenuItem(wxWindow* toolbar) {
    // The map first: a menu bar already gone took its items out of it, and its frame may be
    // half destroyed by now.
    auto& map = ToolbarMap();
    auto it = map.find(toolbar);
    if (it == map.end())
        return;
    Menu* menu = GetToolbarsMenu();
    if (!menu)
        return;
    ToolbarsMenu::MenuItem* item = it->second;
    // The item is destroyed only if it is found in this menu. Its destructor erases the map entry,
    // so the iterator is no longer valid afterwards, and the return also ends a walk over a list
    // that has just changed.
    for (wxMenuItem* i : menu->GetMenuItems()) {
        if (i == item) {
            menu->Destroy(item);
            return;
        }
    }
}

// With the menu present the name is looked up now, and a name without a command adds no entry.
// Without the menu it is only queued, so its command need not exist until the flush.
void AddPaletteMenuItem(const wxString& activateCommandName) {
    if (Menu* menu = GetPalettesMenu())
        AppendMenuItemByName(menu, activateCommandName);
    else
        PendingPalettes().push_back(activateCommandName);
}

// While the menu is still absent the queue is kept for a later call. Names are added in the order
// they came, and clearing the queue afterwards keeps a repeated flush from adding them twice.
void FlushPendingPaletteMenuItems() {
    Menu* menu = GetPalettesMenu();
    if (!menu)
        return;
    for (const wxString& name : PendingPalettes())
        AppendMenuItemByName(menu, name);
    PendingPalettes().clear();
}

// Unlike palettes, nothing is queued: without the menu or the command the call has no effect. Each
// item goes on top, so adding A and then B shows B above A.
void AddDocumentPaneMenuItem(const wxString& showPaneCommandName) {
    Menu* menu = GetDocumentTabsMenu();
    commands::Command* command = commands::FindCommandByName(showPaneCommandName);
    if (!menu || !command)
        return;
    auto* item = new MenuItem(menu, command->GetId(), showPaneCommandName);
    menu->Insert(0, item);
}

// ---- The docked group's tab menu -----------------------------------------------------------

namespace {

// A command on the shown palette of one docked group, reading like the global command of the
// text command's name.
class WindowCommand : public commands::InternalCommand {
public:
    WindowCommand(const char* row, layout::DockedPalettesHolder* holder, const wxString& textCommand)
        : InternalCommand(commands::ProgramCommandRowOf(row)), holder_(holder), textCommand_(textCommand) {}
    // Borrows the text of the global command so that both read alike; the command's own row text
    // serves when that one is empty.
    wxString GetMenuText() override {
        const wxString text = commands::GetCommandMenuText(textCommand_);
        return text.empty() ? InternalCommand::GetMenuText() : text;
    }

protected:
    // Asked at each run, so the command acts on the palette shown then, not the one shown when the
    // popup was built. Null when the group is gone or shows none.
    layout::Palette* ShownPalette() {
        layout::DockedPalettesHolder* holder = holder_.get();
        return holder ? holder->GetShownPalette() : nullptr;
    }

private:
    wxWeakRef<layout::DockedPalettesHolder> holder_;
    wxString textCommand_;
};

class WindowFloatingCommand : public WindowCommand {
public:
    explicit WindowFloatingCommand(layout::DockedPalettesHolder* holder)
        : WindowCommand("toolwindow.floating.document.command", holder, "Floating.command") {}
    void Execute() override {
        if (layout::Palette* palette = ShownPalette())
            palette->Float();
    }
};

class WindowTabbedDocumentCommand : public WindowCommand {
public:
    explicit WindowTabbedDocumentCommand(layout::DockedPalettesHolder* holder)
        : WindowCommand("toolwindow.tabbed.document.command", holder, "TabbedDocument.command") {}
    void Execute() override {
        if (layout::Palette* palette = ShownPalette())
            palette->MakeTabbedDocument();
    }
};

}  // namespace

// Both items own their commands, so deleting the menu deletes the commands as well.
wxMenu* DockedPaletteTabMenu::Create(layout::DockedPalettesHolder* holder) {
    auto* menu = new Menu(kPopupMenuName);
    AppendCommandItem(menu, new WindowFloatingCommand(holder), true);
    AppendCommandItem(menu, new WindowTabbedDocumentCommand(holder), true);
    return menu;
}

}  // namespace tarvo::ui::menu
