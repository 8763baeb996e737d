/*
 * Keeps one check entry per window in a shared list, most recent first, and mirrors the head of
 * that list into the Window menu. Entries join the list in their constructor and leave it in their
 * destructor. Adding, activating and removing change the list first and then call
 * RebuildWindowList, which detaches the entries and inserts them again, so places and labels
 * follow the list. Without a menu, entries wait in the list until a later rebuild finds one.
 */
#include "ui/commands/menus/window_menu.h"

#include "ui/commands/core/command.h"
#include "ui/commands/core/internal_command.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/menus/menu.h"
#include "ui/commands/model/menu_model.h"
#include "ui/commands/menus/menu_owner.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/documents/tabbed_docs_palette.h"
#include "ui/framework/frame/window_registry.h"

#include <wx/weakref.h>

#include <algorithm>
#include <list>

namespace tarvo::ui::menu {

namespace {

// Holds each living entry, whether the menu shows it or not. The pointers do not own: an entry in
// the menu belongs to the menu, the others have to be deleted explicitly.
std::list<WindowsMenu::MenuItem*>& WindowList() {
    static std::list<WindowsMenu::MenuItem*> list;
    return list;
}

SwitchCommandFactory& Factory() {
    static SwitchCommandFactory factory;
    return factory;
}

wxString TitleOf(wxWindow* window) {
    if (!window)
        return {};
    if (layout::WindowCreateInfo* info = layout::FindWindowCreateInfoByWindow(window))
        return info->GetTitle();
    return window->GetLabel();
}

// Switches to one window; checked while that window is the active palette.
class SwitchCommand : public commands::InternalCommand {
public:
    explicit SwitchCommand(wxWindow* window)
        : InternalCommand(commands::ProgramCommandRowOf("SwitchToWindow.command")), window_(window) {}
    // The null test matters once the window is gone: the cleared reference would otherwise match a
    // null active palette.
    bool IsChecked() override { return window_ && layout::GetActivePalette() == window_.get(); }
    void Execute() override {
        if (wxWindow* window = window_.get())
            layout::ActivateOrFloatPalette(window);
    }

private:
    wxWeakRef<wxWindow> window_;
};

bool Contains(wxMenu* menu, wxMenuItem* item) {
    if (!menu)
        return false;
    for (wxMenuItem* i : menu->GetMenuItems())
        if (i == item)
            return true;
    return false;
}

WindowsMenu::MenuItem* ItemOf(const wxWindow* window) {
    for (WindowsMenu::MenuItem* item : WindowList())
        if (item->GetWindow() == window)
            return item;
    return nullptr;
}

// Where the list goes: in front of a closing "Windows.command" entry, else at the end.
size_t ListAnchor(wxMenu* menu) {
    const size_t count = menu->GetMenuItemCount();
    auto* last = count > 0 ? dynamic_cast<MenuItem*>(menu->FindItemByPosition(count - 1)) : nullptr;
    return WindowListPosition(count, last && last->GetCommandName() == "Windows.command");
}

void RebuildWindowList() {
    wxMenu* menu = GetWindowMenu();
    if (!menu)
        return;
    // Detaches without deleting. This comes before ListAnchor, which would otherwise count the old
    // entries and could take one of them for the menu's last item.
    for (WindowsMenu::MenuItem* item : WindowList())
        if (Contains(menu, item))
            menu->Remove(item);
    size_t at = ListAnchor(menu);
    size_t shown = 0;
    for (WindowsMenu::MenuItem* item : WindowList()) {
        // With a limit of ten, the eleventh entry meets shown == 10 and ends the loop; it stays in
        // the list and can move up later.
        if (shown++ == kMaxWindowMenuEntries)
            break;
        menu->Insert(at, item);
        RefreshMenuItem(item, menu, static_cast<int>(at));
        ++at;
    }
}

}  // namespace

// The command must not be null, as its id is read here. The window is a plain pointer that
// GetDisplayLabel reads the title through, so the entry has to go before its window does.
WindowsMenu::MenuItem::MenuItem(wxMenu* menu, commands::Command* command, wxWindow* window)
    : CommandMenuItem(menu, command->GetId(), command, true, wxITEM_CHECK), window_(window) {
    WindowList().push_front(this);
}

WindowsMenu::MenuItem::~MenuItem() {
    WindowList().remove(this);
}

wxString WindowsMenu::MenuItem::GetDisplayLabel() {
    auto& list = WindowList();
    const auto it = std::find(list.begin(), list.end(), this);
    // Positions count from 1 at the front; 0 stands for an entry that is not in the list.
    const size_t position = it == list.end() ? 0 : static_cast<size_t>(std::distance(list.begin(), it)) + 1;
    // The entry draws its own label: the switch command's menu text is empty.
    return WindowEntryLabel(position, TitleOf(window_));
}

void BuildWindowMenu(bool alternateWindowsLayout) {
    wxMenu* menu = GetWindowMenu();
    if (!menu)
        return;
    std::vector<std::optional<wxString>> names{"Floating.command", "TabbedDocument.command", std::nullopt};
    if (alternateWindowsLayout) {
        for (const char* name :
             {"TileHorizontally.command", "TileVertically.command", "TabbedDocuments.command"})
            names.emplace_back(name);
    } else {
        for (const char* name : {"NewHorizontalTabGroup.command", "NewVerticalTabGroup.command",
                                 "MoveNextTabGroup.command", "MovePreviousTabGroup.command"})
            names.emplace_back(name);
    }
    for (std::optional<wxString> name : std::initializer_list<std::optional<wxString>>{
             std::nullopt, "CloseAllDocuments.command", "ResetWindowsLayout.command", std::nullopt,
             "Windows.command"})
        names.push_back(name);
    const std::vector<PopupEntry> kept = CollapseCommandList(
        names, [](const wxString& name) { return commands::FindCommandByName(name) != nullptr; });
    for (const PopupEntry& entry : kept) {
        if (entry.separator)
            AppendSeparatorItem(menu);
        else
            AppendMenuItemByName(menu, entry.name);
    }
}

void AddWindowMenuItem(layout::Palette& palette) {
    if (!ItemOf(&palette)) {
        layout::WindowCreateInfo* info = layout::FindWindowCreateInfoByWindow(&palette);
        // A factory that is set decides alone: null from it means no entry, not a fallback to
        // SwitchCommand.
        commands::Command* command = Factory() ? Factory()(info, &palette) : new SwitchCommand(&palette);
        // The constructor puts the entry into the list, so the pointer is not lost; the rebuild
        // below moves it into the menu.
        if (command)
            new WindowsMenu::MenuItem(nullptr, command, &palette);
    }
    RebuildWindowList();
}

void BringWindowMenuItemToFront(wxWindow* window) {
    WindowsMenu::MenuItem* item = ItemOf(window);
    if (!item)
        return;
    auto& list = WindowList();
    // With A, B, C listed, activating C gives C, A, B, and the rebuild renumbers them 1, 2, 3.
    list.remove(item);
    list.push_front(item);
    RebuildWindowList();
}

void RemoveWindowMenuItem(layout::Palette& palette, bool destroy) {
    WindowsMenu::MenuItem* item = ItemOf(&palette);
    if (!item)
        return;
    wxMenu* menu = GetWindowMenu();
    const bool inMenu = Contains(menu, item);
    // Either way the destructor runs and takes the entry off the list before the rebuild numbers
    // the rest.
    if (destroy) {
        if (inMenu)
            menu->Destroy(item);
        else
            delete item;
    } else if (inMenu) {
        menu->Remove(item);
    }
    RebuildWindowList();
}

void RefreshWindowMenuTitles() {
    RebuildWindowList();
}

void InstallWindowMenuServices() {
    layout::GetDocumentAreaServices().addWindowMenuItem = [](layout::Palette& palette) {
        AddWindowMenuItem(palette);
    };
    layout::GetPaletteServices().removeWindowMenuItem = [](layout::Palette& palette) {
        RemoveWindowMenuItem(palette, true);
    };
    layout::GetPaletteServices().bringWindowMenuItemToFront = [](layout::Palette& palette) {
        BringWindowMenuItemToFront(&palette);
    };
}

void SetSwitchCommandFactory(SwitchCommandFactory factory) {
    Factory() = std::move(factory);
}

namespace detail {
// The Window menu goes: entries it does not hold go with it.
void WindowMenuDestroyed(wxMenu* menu) {
    // Collected first because each delete takes an entry off WindowList, which would invalidate a
    // loop running over it. Entries inside the menu are left for the menu to delete.
    std::vector<WindowsMenu::MenuItem*> outside;
    for (WindowsMenu::MenuItem* item : WindowList())
        if (!Contains(menu, item))
            outside.push_back(item);
    for (WindowsMenu::MenuItem* item : outside)
        delete item;
}
}  // namespace detail

std::vector<wxWindow*> Tests_WindowList() {
    std::vector<wxWindow*> windows;
    for (WindowsMenu::MenuItem* item : WindowList())
        windows.push_back(item->GetWindow());
    return windows;
}

}  // namespace tarvo::ui::menu
