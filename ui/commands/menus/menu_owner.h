#pragma once
// The menus of a window that owns menus (the main frame, the toolbar's options prompt). Menus are
// native: the toolkit draws them. What the owner does is refresh a named menu's items from their
// commands each time the menu opens, keep the icon tables and the check-column list that
// program-drawn popups read, and answer mnemonic keys. GUI thread only.

#include <wx/bmpbndl.h>
#include <wx/font.h>
#include <wx/weakref.h>
#include <wx/window.h>

class wxMenu;
class wxMenuEvent;

namespace tarvo::ui::menu {

class OfficeLikeMenu {
public:
    // Refreshes the frame's named menus as they open, until destroyed (the frame's destructor
    // destroys it, which detaches it).
    explicit OfficeLikeMenu(wxWindow* frame);
    ~OfficeLikeMenu();
    OfficeLikeMenu(const OfficeLikeMenu&) = delete;
    OfficeLikeMenu& operator=(const OfficeLikeMenu&) = delete;

    // Refreshes every program item of the menu and of its submenus.
    static void UpdateMenuItems(wxMenu* menu);

private:
    void OnMenuOpen(wxMenuEvent& event);
    wxWeakRef<wxWindow> frame_;
};

// Icon tables by command id; each write replaces the id's entry. Empty bundle when none.
void SetMenuItemIcon(int id, const wxBitmapBundle& icon);
void SetMenuItemGrayIcon(int id, const wxBitmapBundle& icon);
wxBitmapBundle GetMenuItemIcon(int id, bool gray);

// Ids of items whose menu keeps a check column left of the icon column.
void AddCheckColumnItem(int id);
bool IsCheckColumnItem(int id);

// The position of the menu's item whose label marks the character as its mnemonic; -1 when
// none.
int MenuCharToItem(wxMenu* menu, wxUniChar character);

}  // namespace tarvo::ui::menu

namespace shared {

// A font of the system's user interface; the menu font is the one menus are drawn in.
class NcUiFont {
public:
    virtual ~NcUiFont() = default;
    wxFont GetFont() const { return PickFont(); }

protected:
    virtual wxFont PickFont() const = 0;
};

// GTK draws menus in the interface font.
class MenuFont : public NcUiFont {
protected:
    wxFont PickFont() const override;
};

}  // namespace shared
