#pragma once
// The main window's menu bar, loaded from the program's resource, and the names by which the
// document engine places items in it. Native menus carry no names, so this keeps them; the
// program's own menu classes, when they come, take this over.

#include "app/frame/menu_insert.h"

#include <wx/menu.h>
#include <wx/string.h>

#include <vector>

namespace tarvo::objects {

// The menu bar "main_menu" of the resource "IDM_MAIN_MENU_BAR", its menus and submenus named as
// the resource names them; null when the resource is missing.
wxMenuBar* LoadMainMenuBar();

wxMenu* FindMenuByName(const wxString& name);
void NameMenu(wxMenu* menu, const wxString& name);
wxString GetMenuName(const wxMenu* menu);
// The title key a top-level menu's label is translated from.
wxString GetMenuTitleKey(const wxMenu* menu);

void NameMenuItem(const wxMenuItem* item, const wxString& name);
// The first direct item of the menu named so, or whose submenu is named so; null when none.
wxMenuItem* FindMenuItemByName(wxMenu* menu, const wxString& name);
// The same, also searching the submenus, depth first.
wxMenuItem* FindMenuItemByNameDeep(wxMenu* menu, const wxString& name);
// The menu's direct items for MenuInsertPosition.
std::vector<MenuSlot> GetMenuSlots(wxMenu* menu);

// The names go with the menu bar they belong to.
void ForgetMenuNames();

// Ids of menu items that have no command: below the toolkit's standard ids and every command id,
// so no command gets one.
int NextCommandlessItemId();

}  // namespace tarvo::objects
