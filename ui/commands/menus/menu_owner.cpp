/*
 * Refreshes a window's menus as they open and keeps lookup tables by item id. An opening menu
 * reaches OnMenuOpen, which passes the menus it finds by handle to UpdateMenuItems; that walks the
 * entries, refreshes the program's own and descends into submenus. The icon tables and the
 * check-column set are static, so the whole process shares them, and nothing in the refresh walk
 * here reads them.
 */
#include "ui/commands/menus/menu_owner.h"

#include "ui/commands/menus/menu.h"
#include "ui/commands/menus/menu_item.h"
#include "ui/commands/model/menu_model.h"

#include <wx/menu.h>
#include <wx/settings.h>

#include <map>
#include <set>

namespace tarvo::ui::menu {

namespace {

std::map<int, wxBitmapBundle>& Icons(bool gray) {
    static std::map<int, wxBitmapBundle> normal, grey;
    return gray ? grey : normal;
}

std::set<int>& CheckColumn() {
    static std::set<int> ids;
    return ids;
}

}  // namespace

OfficeLikeMenu::OfficeLikeMenu(wxWindow* frame) : frame_(frame) {
    if (frame)
        frame->Bind(wxEVT_MENU_OPEN, &OfficeLikeMenu::OnMenuOpen, this);
}

// The weak reference is null when the window went first; there is then nothing left to unbind
// from.
OfficeLikeMenu::~OfficeLikeMenu() {
    if (wxWindow* frame = frame_.get())
        frame->Unbind(wxEVT_MENU_OPEN, &OfficeLikeMenu::OnMenuOpen, this);
}

void OfficeLikeMenu::OnMenuOpen(wxMenuEvent& event) {
    // Only named menus are the program's; others keep the texts and states they have.
    if (Menu* menu = FindMenuByHandle(event.GetMenu()))
        UpdateMenuItems(menu);
    // Skipping lets other handlers of the same event still run.
    event.Skip();
}

void OfficeLikeMenu::UpdateMenuItems(wxMenu* menu) {
    if (!menu)
        return;
    // A refresh may put an entry back in its place (a new kind or picture); walk a copy.
    std::vector<wxMenuItem*> items(menu->GetMenuItems().begin(), menu->GetMenuItems().end());
    // Counts separators and foreign items too, since RefreshMenuItem needs the place in the whole
    // menu: in item, separator, item the last is refreshed at 2.
    int position = 0;
    for (wxMenuItem* item : items) {
        if (!item->IsSeparator()) {
            if (auto* own = dynamic_cast<AbstractMenuItem*>(item))
                RefreshMenuItem(own, menu, position);
            if (wxMenu* sub = item->GetSubMenu())
                UpdateMenuItems(sub);
        }
        ++position;
    }
}

void SetMenuItemIcon(int id, const wxBitmapBundle& icon) {
    Icons(false)[id] = icon;
}

void SetMenuItemGrayIcon(int id, const wxBitmapBundle& icon) {
    Icons(true)[id] = icon;
}

wxBitmapBundle GetMenuItemIcon(int id, bool gray) {
    auto& table = Icons(gray);
    auto it = table.find(id);
    return it == table.end() ? wxBitmapBundle() : it->second;
}

void AddCheckColumnItem(int id) {
    CheckColumn().insert(id);
}

bool IsCheckColumnItem(int id) {
    return CheckColumn().count(id) > 0;
}

int MenuCharToItem(wxMenu* menu, wxUniChar character) {
    if (!menu)
        return -1;
    std::vector<wxString> texts;
    // A separator adds an empty text, so an index into the texts is also a menu position.
    for (wxMenuItem* item : menu->GetMenuItems())
        texts.push_back(item->IsSeparator() ? wxString() : item->GetItemLabel());
    return MenuCharToItem(texts, character);
}

}  // namespace tarvo::ui::menu

namespace shared {

wxFont MenuFont::PickFont() const {
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

}  // namespace shared
