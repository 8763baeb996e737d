/*
 * Keeps a map from names to live menus, searches menus and the menu bar by name, and builds menus
 * from XRC nodes. A Menu enters the map when constructed and leaves it when destroyed, so the map
 * holds plain pointers and owns nothing. The resource handler creates a Menu for a menu node, lets
 * the child nodes append themselves to it, and then hangs it on the menu bar or, through a holder
 * item, on the parent menu. The View submenu lookups go through the bar of the frame that
 * GetMenuBarFrame returns.
 */
#include "ui/commands/menus/menu.h"

#include "ui/commands/core/command.h"
#include "ui/commands/menus/menu_bar.h"
#include "ui/commands/menus/menu_item.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <map>
#include <set>

namespace tarvo::ui::menu {

namespace detail {
void WindowMenuDestroyed(wxMenu* menu);  // window_menu.cpp
}

const wxString kPopupMenuName = "temporary.context.menu";

namespace {

// A function-local static is made on first use, so a menu created during static initialisation
// would still find the map ready.
std::map<wxString, Menu*>& NameMap() {
    static std::map<wxString, Menu*> map;
    return map;
}

wxFrame* TopFrame() {
    return GetMenuBarFrame();
}

}  // namespace

Menu::Menu(const wxString& name) : name_(name) {
    if (!name_.empty())
        NameMap()[name_] = this;
}

Menu::~Menu() {
    if (name_ == "window__menu")
        detail::WindowMenuDestroyed(this);
    // Only its own entry: with two popups alive, the newer stays findable when the older goes.
    auto& map = NameMap();
    auto it = map.find(name_);
    if (it != map.end() && it->second == this)
        map.erase(it);
}

Menu* FindMenuByName(const wxString& name) {
    auto& map = NameMap();
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

Menu* FindMenuByHandle(const wxMenu* menu) {
    if (!menu)
        return nullptr;
    // Only addresses are compared and the argument is not dereferenced, so a pointer to no known
    // menu simply gives null.
    for (const auto& [name, m] : NameMap())
        if (m == menu)
            return m;
    return nullptr;
}

wxMenuItem* FindMenuItemByName(wxMenu* menu, const wxString& name) {
    if (!menu)
        return nullptr;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (auto* own = dynamic_cast<AbstractMenuItem*>(item); own && own->GetName() == name)
            return item;
        // An item also answers to its submenu's name, so a submenu hung on a plain toolkit item
        // can be found as well.
        if (auto* sub = dynamic_cast<Menu*>(item->GetSubMenu()); sub && sub->GetName() == name)
            return item;
    }
    return nullptr;
}

void AttachSubMenu(wxMenuItem* item, wxMenu* submenu) {
    wxMenu* menu = item ? item->GetMenu() : nullptr;
    if (!menu)
        return;
    // Counts the entries before the item so that it returns to its old place: for the third of
    // five items position is 2, Remove leaves four, and Insert at 2 makes it third again. Remove
    // only detaches the item and does not delete it.
    int position = 0;
    for (wxMenuItem* i : menu->GetMenuItems()) {
        if (i == item)
            break;
        ++position;
    }
    // The native entry takes a submenu only when it is made.
    menu->Remove(item);
    item->SetSubMenu(submenu);
    menu->Insert(static_cast<size_t>(position), item);
}

Menu* FindMenuBarMenu(wxFrame* frame, const wxString& name) {
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    if (!bar)
        return nullptr;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        if (auto* menu = dynamic_cast<Menu*>(bar->GetMenu(i)); menu && menu->GetName() == name)
            return menu;
    return nullptr;
}

Menu* FindViewSubmenu(const wxString& name) {
    Menu* view = FindMenuBarMenu(TopFrame(), "view__menu");
    wxMenuItem* item = view ? FindMenuItemByName(view, name) : nullptr;
    // Null unless the item is a program item and its submenu is a Menu; a match found through the
    // submenu's name on a plain toolkit item is turned down here.
    return item && dynamic_cast<AbstractMenuItem*>(item) ? dynamic_cast<Menu*>(item->GetSubMenu()) : nullptr;
}

Menu* GetToolbarsMenu() {
    return FindViewSubmenu("view__toolbars__menuitem");
}

Menu* GetDocumentTabsMenu() {
    return FindViewSubmenu("view__document_tabs__menuitem");
}

Menu* GetPalettesMenu() {
    return FindViewSubmenu("view__basic_palettes__menuitem");
}

Menu* GetWindowMenu() {
    // Uses the name map and not the bar, so it gives the latest menu made under this name, whether
    // or not a bar holds it.
    return FindMenuByName("window__menu");
}

// ---- MenuResHandler ------------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(MenuResHandler, wxXmlResourceHandler);

namespace {
std::set<MenuResHandler*>& LiveHandlers() {
    static std::set<MenuResHandler*> handlers;
    return handlers;
}
}  // namespace

MenuResHandler::MenuResHandler() {
    LiveHandlers().insert(this);
}

MenuResHandler::~MenuResHandler() {
    LiveHandlers().erase(this);
}

bool MenuResHandler::IsAddedTo(const wxXmlResource* resource) {
    // A handler's m_resource is set when it is added to a resource object, so comparing it tells
    // which object the handler serves.
    for (const MenuResHandler* handler : LiveHandlers())
        if (handler->m_resource == resource)
            return true;
    return false;
}

bool MenuResHandler::CanHandle(wxXmlNode* node) {
    // A menu node is taken anywhere; items, breaks and separators only while a menu's children are
    // being created, so outside a menu these class names are left to other handlers.
    if (IsOfClass(node, "tarvo::Menu"))
        return true;
    return insideMenu_ &&
           (IsOfClass(node, "tarvo::MenuItem") || IsOfClass(node, "break") || IsOfClass(node, "separator"));
}

wxObject* MenuResHandler::DoCreateResource() {
    auto* parentMenu = dynamic_cast<wxMenu*>(m_parent);
    if (m_class == "tarvo::Menu") {
        // XRC reports "-1" for a node without a name; such a menu gets an empty name and stays out
        // of the name map.
        auto* menu = new Menu(GetName() == "-1" ? wxString() : GetName());
        const wxString label = GetParamValue("label");
        // The earlier value is put back and not just cleared: after a nested menu ends, the
        // remaining items of the outer menu must still be accepted.
        const bool wasInside = insideMenu_;
        insideMenu_ = true;
        // True limits the children to this handler, so nodes of other classes inside a menu are
        // not created.
        CreateChildren(menu, true);
        insideMenu_ = wasInside;
        if (auto* bar = dynamic_cast<wxMenuBar*>(m_parent)) {
            // The frame shows the translation; a label never reaches the toolkit empty.
            bar->Append(menu, label.empty() ? wxString(" ") : label);
            menu->SetTitleKey(label);
        } else if (parentMenu) {
            auto* holder = new CommandlessMenuItem(parentMenu, NextCommandlessItemId(), label);
            // The holder bears the submenu's name, so looking up that name in the parent menu
            // finds this item.
            holder->SetName(menu->GetName());
            holder->SetSubMenu(menu);
            parentMenu->Append(holder);
        }
        return menu;
    }
    if (!parentMenu)
        return nullptr;
    if (m_class == "separator") {
        parentMenu->AppendSeparator();
        // The entry already belongs to the parent menu, so there is no object to hand back.
        return nullptr;
    }
    if (m_class == "break") {
        parentMenu->Break();
        return nullptr;
    }
    // "tarvo::MenuItem"
    const wxString label = GetText("label");
    const wxString action = GetParamValue("action");
    wxString name = GetName();
    // An item without a name of its own can be found by the name of its command.
    if (name == "-1")
        name = action;
    AbstractMenuItem* item;
    if (!action.empty()) {
        // An action no command bears yet gets an id of its own; the item takes the command's id
        // once the command is there.
        commands::Command* command = commands::FindCommandByName(action);
        item = new MenuItem(parentMenu, command ? command->GetId() : NextCommandlessItemId(), action);
    } else {
        item = new CommandlessMenuItem(parentMenu, NextCommandlessItemId(), label);
    }
    item->SetName(name);
    // The text until the first refresh. A resource's "accel" is left out: the command's shortcut
    // shows in the shortcut column, and the toolkit would make the text a second accelerator.
    if (!label.empty())
        item->SetItemLabel(label);
    else if (const wxString shown = item->GetDisplayLabel(); !shown.empty())
        item->SetItemLabel(shown);
    parentMenu->Append(item);
    return nullptr;
}

}  // namespace tarvo::ui::menu
