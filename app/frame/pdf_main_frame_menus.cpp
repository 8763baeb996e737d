// The main window's menu bar and the menu operations through which the document engine places
// its commands.
#include "app/frame/main_menu.h"
#include "app/frame/menu_insert.h"
#include "app/frame/pdf_main_frame.h"
#include "ui/commands/command.h"
#include "ui/framework/translation.h"

using namespace tarvo::objects;

namespace {

wxString Text(const wchar_t* text) {
    return text ? wxString(text) : wxString();
}

// A command's menu text without a shortcut part: the accelerator table is the one place keys
// are bound, and a native menu would bind the shown key a second time.
wxString CommandLabel(tarvo::ui::commands::Command* command) {
    return tarvo::ui::commands::CommandMenuText(command).BeforeFirst('\t');
}

int PositionOrEnd(wxMenu* menu, const wxString& relative, bool before) {
    const int position = MenuInsertPosition(GetMenuSlots(menu), relative, before);
    if (position >= 0)
        return position;
    return before ? 0 : static_cast<int>(menu->GetMenuItemCount());
}

}  // namespace

void PdfMainFrame::LoadMenuBar() {
    if (wxMenuBar* bar = LoadMainMenuBar())
        SetMenuBar(bar);
}

void PdfMainFrame::RelabelMenus() {
    wxMenuBar* bar = GetMenuBar();
    for (size_t i = 0; bar && i < bar->GetMenuCount(); ++i) {
        const wxString key = GetMenuTitleKey(bar->GetMenu(i));
        if (!key.empty())
            bar->SetMenuLabel(i, tarvo::ui::res::Translate(key));
    }
}

HRESULT PdfMainFrame::InsertMenuCommand(const wchar_t* itemName, const wchar_t* commandName,
                                        const wchar_t* menuName, const wchar_t* relativeName, bool before) {
    wxMenu* menu = menuName ? FindMenuByName(menuName) : nullptr;
    if (!menu)
        return E_INVALIDARG;
    const int position = PositionOrEnd(menu, Text(relativeName), before);
    if (!commandName) {
        NameMenuItem(menu->InsertSeparator(position), "separator");
        return S_OK;
    }
    auto* command = tarvo::ui::commands::FindCommandByName(commandName);
    if (!command)
        return E_FAIL;
    NameMenuItem(menu->Insert(position, command->GetId(), CommandLabel(command)), Text(itemName));
    return S_OK;
}

HRESULT PdfMainFrame::InsertCommandlessItem(const wchar_t* label, const wchar_t* itemName,
                                            const wchar_t* menuName, const wchar_t* relativeName,
                                            bool before) {
    wxMenu* menu = menuName ? FindMenuByName(menuName) : nullptr;
    if (!itemName || !menu)
        return E_INVALIDARG;
    if (!*itemName || FindMenuItemByNameDeep(menu, itemName))
        return S_FALSE;
    int position = MenuInsertPosition(GetMenuSlots(menu), Text(relativeName), before);
    if (position < 0)
        return E_INVALIDARG;
    // An id no command gets: choosing the item runs nothing.
    NameMenuItem(menu->Insert(position, NextCommandlessItemId(), Text(label)), itemName);
    return S_OK;
}

HRESULT PdfMainFrame::InsertCommandlessItemWithSubMenu(const wchar_t* label, const wchar_t* itemName,
                                                       const wchar_t* menuName, const wchar_t* relativeName,
                                                       bool before) {
    const HRESULT inserted = InsertCommandlessItem(label, itemName, menuName, relativeName, before);
    if (FAILED(inserted))
        return inserted;
    return AttachNamedSubMenu(itemName, menuName, itemName);
}

HRESULT PdfMainFrame::AttachNamedSubMenu(const wchar_t* subMenuName, const wchar_t* menuName,
                                         const wchar_t* itemName) {
    if (!subMenuName || !menuName || !itemName)
        return E_INVALIDARG;
    wxMenu* menu = FindMenuByName(menuName);
    wxMenuItem* item = menu ? FindMenuItemByNameDeep(menu, itemName) : nullptr;
    if (!item)
        return E_INVALIDARG;
    wxMenu* existing = FindMenuByName(subMenuName);
    if (existing && item->GetSubMenu() == existing)
        return S_FALSE;
    if (item->GetMenu() != menu || item->GetSubMenu())
        return E_FAIL;
    // A native item takes no submenu once made: a new item with the submenu takes its place.
    int position = 0;
    while (menu->FindItemByPosition(position) != item)
        ++position;
    auto* subMenu = new wxMenu;
    NameMenu(subMenu, subMenuName);
    auto* replacement =
        new wxMenuItem(menu, item->GetId(), item->GetItemLabel(), item->GetHelp(), wxITEM_NORMAL, subMenu);
    delete menu->Remove(item);
    NameMenuItem(menu->Insert(position, replacement), itemName);
    return S_OK;
}
