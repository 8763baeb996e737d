// The menu operations through which the document engine places its commands in the main
// window's menus.
#include "app/frame/menu_insert.h"
#include "app/frame/pdf_main_frame.h"
#include "ui/commands/core/command.h"
#include "ui/commands/menus/menu.h"
#include "ui/commands/menus/menu_bar.h"
#include "ui/commands/menus/menu_item.h"

using namespace tarvo::ui::menu;

namespace {

// Puts items, separators and submenus into a menu at a place given relative to a named neighbour.
// An insertion finds its menu by name, turns the menu's items into slots, asks MenuInsertPosition
// for an index and creates the item only after its checks, so a refused insertion leaves the menu
// as it was. New items are given names as they go in, and later calls use those names to find
// neighbours, duplicates and the holder of a submenu. A holder must therefore be in place before
// its submenu is attached.
wxString Text(const wchar_t* text) {
    return text ? wxString(text) : wxString();
}

// The menu's own items for the insert-position rule: program items by their names, submenu
// holders also by their submenus' names.
std::vector<tarvo::objects::MenuSlot> Slots(wxMenu* menu) {
    // One slot is added per item, separators and nameless items included, so an index into the
    // result is also a position in the menu.
    std::vector<tarvo::objects::MenuSlot> slots;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        tarvo::objects::MenuSlot slot;
        slot.separator = item->IsSeparator();
        if (auto* own = dynamic_cast<AbstractMenuItem*>(item))
            slot.name = own->GetName();
        if (slot.name.empty())
            if (auto* sub = dynamic_cast<Menu*>(item->GetSubMenu()))
                slot.name = sub->GetName();
        slots.push_back(slot);
    }
    return slots;
}

// The first item of that name in the menu or, depth first, in its submenus.
wxMenuItem* FindItemDeep(wxMenu* menu, const wxString& name) {
    // An item of this level wins over a deeper one of the same name.
    if (wxMenuItem* item = FindMenuItemByName(menu, name))
        return item;
    for (wxMenuItem* item : menu->GetMenuItems())
        if (wxMenuItem* inner = item->GetSubMenu() ? FindItemDeep(item->GetSubMenu(), name) : nullptr)
            return inner;
    return nullptr;
}

}  // namespace

void PdfMainFrame::RelabelMenus() {
    TranslateMenuBar(this);
}

HRESULT PdfMainFrame::InsertMenuCommand(const wchar_t* itemName, const wchar_t* commandName,
                                        const wchar_t* menuName, const wchar_t* relativeName, bool before) {
    Menu* menu = menuName ? FindMenuByName(menuName) : nullptr;
    if (!menu)
        return E_INVALIDARG;
    int position = tarvo::objects::MenuInsertPosition(Slots(menu), Text(relativeName), before);
    // A negative position is no error here: in a menu of 5 items the new one goes to 0 with before
    // set, otherwise to 5.
    if (position < 0)
        position = before ? 0 : static_cast<int>(menu->GetMenuItemCount());
    // A null command name asks for a separator; itemName is not used then.
    if (!commandName) {
        auto* separator = new MenuItem(menu, wxID_SEPARATOR, wxString());
        separator->SetName("separator");
        menu->Insert(position, separator);
        return S_OK;
    }
    // Looked up before the item is created, so an unknown command leaves nothing to undo.
    auto* command = tarvo::ui::commands::FindCommandByName(commandName);
    if (!command)
        return E_FAIL;
    auto* item = new MenuItem(menu, command->GetId(), commandName);
    item->SetName(Text(itemName));
    menu->Insert(position, item);
    return S_OK;
}

HRESULT PdfMainFrame::InsertCommandlessItem(const wchar_t* label, const wchar_t* itemName,
                                            const wchar_t* menuName, const wchar_t* relativeName,
                                            bool before) {
    Menu* menu = menuName ? FindMenuByName(menuName) : nullptr;
    if (!itemName || !menu)
        return E_INVALIDARG;
    // S_FALSE counts as success, so InsertCommandlessItemWithSubMenu carries on with an item that
    // is already there.
    if (!*itemName || FindItemDeep(menu, itemName))
        return S_FALSE;
    const int position = tarvo::objects::MenuInsertPosition(Slots(menu), Text(relativeName), before);
    // Unlike InsertMenuCommand, this refuses a negative position instead of falling back to the
    // top or the end.
    if (position < 0)
        return E_INVALIDARG;
    // An id no command gets: choosing the item runs nothing.
    auto* item = new CommandlessMenuItem(menu, NextCommandlessItemId(), wxString(), Text(label));
    item->SetName(itemName);
    menu->Insert(position, item);
    return S_OK;
}

HRESULT PdfMainFrame::InsertCommandlessItemWithSubMenu(const wchar_t* label, const wchar_t* itemName,
                                                       const wchar_t* menuName, const wchar_t* relativeName,
                                                       bool before) {
    const HRESULT inserted = InsertCommandlessItem(label, itemName, menuName, relativeName, before);
    if (FAILED(inserted))
        return inserted;
    // The item and its submenu share one name. When both already exist and belong together, the
    // insertion and this call each give S_FALSE.
    return AttachNamedSubMenu(itemName, menuName, itemName);
}

HRESULT PdfMainFrame::AttachNamedSubMenu(const wchar_t* subMenuName, const wchar_t* menuName,
                                         const wchar_t* itemName) {
    if (!subMenuName || !menuName || !itemName)
        return E_INVALIDARG;
    Menu* menu = FindMenuByName(menuName);
    wxMenuItem* item = menu ? FindItemDeep(menu, itemName) : nullptr;
    if (!item)
        return E_INVALIDARG;
    Menu* existing = FindMenuByName(subMenuName);
    if (existing && item->GetSubMenu() == existing)
        return S_FALSE;
    // FindItemDeep may have found the item in a nested menu, which is refused, and a different
    // submenu already on the item is not replaced.
    if (item->GetMenu() != menu || item->GetSubMenu())
        return E_FAIL;
    auto* subMenu = new Menu(subMenuName);
    AttachSubMenu(item, subMenu);
    return S_OK;
}
