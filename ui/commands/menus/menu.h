#pragma once
// Named menus and the menu bar's resource. Every menu with a name can be found again by it; the
// menu bar comes from the XRC resource IDM_MAIN_MENU_BAR, whose menus and items are of the
// program's classes "tarvo::Menu" and "tarvo::MenuItem" (an item names the command it runs).
// The document engine places its commands into these menus by name. GUI thread only.

#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

class wxFrame;

namespace tarvo::ui::menu {

// The name of every popup menu.
extern const wxString kPopupMenuName;  // "temporary.context.menu"

class Menu : public wxMenu {
public:
    // Enters the name map under a non-empty name; a later menu of the same name takes it over.
    explicit Menu(const wxString& name);
    // Leaves the name map when the entry is still this menu's.
    ~Menu() override;

    const wxString& GetName() const { return name_; }
    // The untranslated label of a menu of the menu bar; empty for other menus.
    const wxString& GetTitleKey() const { return titleKey_; }
    void SetTitleKey(const wxString& key) { titleKey_ = key; }

private:
    wxString name_;
    wxString titleKey_;
};

Menu* FindMenuByName(const wxString& name);
// The named menu that is this native menu; null for an unnamed or unknown one.
Menu* FindMenuByHandle(const wxMenu* menu);
// The first item of the menu (not of its submenus) that is a program item of that name, or
// whose submenu is a Menu of that name; null when none.
wxMenuItem* FindMenuItemByName(wxMenu* menu, const wxString& name);
// Makes submenu the submenu of an item already in a menu.
void AttachSubMenu(wxMenuItem* item, wxMenu* submenu);

// Lookups in the menu bar of the application's top frame (the first menu of the name only).
Menu* FindViewSubmenu(const wxString& name);
Menu* GetToolbarsMenu();
Menu* GetDocumentTabsMenu();
Menu* GetPalettesMenu();
Menu* GetWindowMenu();
// The first menu of the frame's bar that is a Menu of that name; null when none.
Menu* FindMenuBarMenu(wxFrame* frame, const wxString& name);

// The XRC handler of "tarvo::Menu" and, inside one, of "tarvo::MenuItem", "separator" and
// "break". Made by the resource loader through its class information "MenuResHandler".
class MenuResHandler : public wxXmlResourceHandler {
public:
    MenuResHandler();
    ~MenuResHandler() override;
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

    // Whether a menu handler serves the resource object.
    static bool IsAddedTo(const wxXmlResource* resource);

private:
    bool insideMenu_ = false;
    wxDECLARE_DYNAMIC_CLASS(MenuResHandler);
};

}  // namespace tarvo::ui::menu
