#pragma once
// The program's menu items. An item keeps no text or state of its own: it asks its source
// (usually a registered command) for label, shortcut, enabled and checked state and icons each
// time its menu opens (RefreshMenuItem), and knows how to run its action. Menus are the
// toolkit's native menus; a shortcut is shown in the item's shortcut column but is never a live
// accelerator of the menu (the main window's accelerator table is the one key mechanism).
// GUI thread only.

#include "ui/commands/core/shortcut.h"

#include <wx/bmpbndl.h>
#include <wx/menu.h>
#include <wx/menuitem.h>

#include <optional>
#include <vector>

class ITarvoUiCommand;

namespace tarvo::ui::commands {
class Command;
}

namespace tarvo::ui::menu {

class AbstractMenuItem : public wxMenuItem {
public:
    // A normal item (or kind) of the menu with the id and the text " "; it joins the live items.
    // An item that may ever show a check mark is made checkable here: the native item's kind is
    // fixed when it is inserted.
    AbstractMenuItem(wxMenu* menu, int id, wxItemKind kind = wxITEM_NORMAL);
    ~AbstractMenuItem() override;

    virtual void Execute() = 0;
    // Kind 0 the small icon, 1 the small grey one; empty for none.
    virtual wxBitmapBundle GetIcon(int kind) = 0;
    virtual bool QueryChecked() = 0;
    virtual bool QueryEnabled() = 0;
    // The shortcut's display text; empty without one.
    virtual wxString GetShortcutText() = 0;
    // The label without shortcut.
    virtual wxString GetDisplayLabel() = 0;
    // The shortcut shown in the native shortcut column; key 0 for none.
    virtual commands::Shortcut GetShortcut() { return {}; }

    // Keeps the item's own check flag; a checkable native item shows it.
    void Check(bool check = true) override;
    bool GetOwnCheck() const { return checked_; }

    // The name given by a menu resource or an embedding request; empty otherwise.
    const wxString& GetName() const { return name_; }
    void SetName(const wxString& name) { name_ = name; }

    // Turns a normal item checkable (takes effect when the item is next inserted); a checkable
    // native item carries no picture.
    void MakeCheckable() {
        SetKind(wxITEM_CHECK);
        SetBitmap(wxBitmapBundle());
    }

private:
    wxString name_;
    bool checked_ = false;
};

// An item bound by name to a registered command; it follows whichever command bears the name.
class MenuItem : public AbstractMenuItem {
public:
    // The id is the command's (wxID_SEPARATOR makes a separator). A checked command makes a
    // checkable item.
    MenuItem(wxMenu* menu, int id, const wxString& commandName, wxItemKind kind = wxITEM_NORMAL);

    void Execute() override;
    wxBitmapBundle GetIcon(int kind) override;
    bool QueryChecked() override;
    bool QueryEnabled() override;
    wxString GetShortcutText() override;
    // The translation of the item's name; without one, the command's menu text.
    wxString GetDisplayLabel() override;
    commands::Shortcut GetShortcut() override;

    const wxString& GetCommandName() const { return commandName_; }
    // The command the item runs now; null when none.
    virtual commands::Command* GetSource();

protected:
    // Sets the text from the label; called by constructors once the source is known. The icon
    // waits for the first refresh (RefreshMenuItem), which makes the native entry again with it.
    void InitText();

private:
    wxString commandName_;
};

// An item bound to one command object; with owns set, the item deletes the command with it.
class CommandMenuItem : public MenuItem {
public:
    CommandMenuItem(wxMenu* menu, int id, commands::Command* command, bool owns,
                    wxItemKind kind = wxITEM_NORMAL);
    ~CommandMenuItem() override;

    void Execute() override;
    wxString GetDisplayLabel() override;
    // Null once the command is no longer registered.
    commands::Command* GetSource() override;
    commands::Command* GetCommand() const { return command_; }

private:
    commands::Command* command_;
    bool owns_;
};

// An item without command: a submenu holder or an entry whose label is a translation key (or,
// with an empty key, a fixed text). Always enabled, runs nothing.
class CommandlessMenuItem : public AbstractMenuItem {
public:
    CommandlessMenuItem(wxMenu* menu, int id, const wxString& labelKey,
                        const wxString& fixedText = wxString());

    void Execute() override {}
    wxBitmapBundle GetIcon(int) override { return {}; }
    bool QueryChecked() override { return false; }
    bool QueryEnabled() override { return true; }
    wxString GetShortcutText() override { return {}; }
    wxString GetDisplayLabel() override;

private:
    wxString labelKey_;
    wxString fixedText_;
};

// An item that runs a document-engine command through the session with a user value (the
// client application's switch-window popup). Its command lives in the registry as long as the
// item.
class ExternalCommandMenuItem : public AbstractMenuItem {
public:
    // Holds a reference to the engine command.
    ExternalCommandMenuItem(wxMenu* menu, ITarvoUiCommand* uiCommand, void* userData, intptr_t value);
    ~ExternalCommandMenuItem() override;

    void Execute() override;
    wxBitmapBundle GetIcon(int kind) override;
    bool QueryChecked() override;
    bool QueryEnabled() override;
    wxString GetShortcutText() override { return {}; }
    wxString GetDisplayLabel() override;

private:
    class Part;
    Part* part_;  // registered command; deleted with the item
    void* userData_;
    intptr_t value_;
};

// A fresh id for an item without command, that no command takes afterwards.
int NextCommandlessItemId();
// The live item with the id (several may carry one command's id; they run the same action).
AbstractMenuItem* FindMenuItemById(int id);
// Rewrites the native entry at position of the menu from its item: text, enabled state, check,
// shortcut column and icon. An item with a submenu gets its text only.
void RefreshMenuItem(AbstractMenuItem* item, wxMenu* menu, int position);
// Gives every command item the current shortcut of its command in its shortcut column; one
// whose command lost its shortcut shows none.
void UpdateMenuAccelerators();

AbstractMenuItem* AppendCommandItem(wxMenu* menu, commands::Command* command, bool owns);
// Null when no command has the name.
AbstractMenuItem* AppendMenuItemByName(wxMenu* menu, const wxString& commandName);
AbstractMenuItem* AppendSeparatorItem(wxMenu* menu);

// A new popup (named "temporary.context.menu") of the enabled commands among the names, an
// absent name standing for a separator; null when none is enabled. The caller deletes it.
wxMenu* CreateCommandPopupMenu(const std::vector<std::optional<wxString>>& names);
// Shows the menu at the screen point over the window (null: the application's top window) and
// runs the chosen item. False while a docking drag runs or when the menu was dismissed.
bool PopupMenuAt(wxMenu* menu, int x, int y, wxWindow* window);
bool PopupMenuAtCursor(wxMenu* menu);

// Tests: the key and GDK modifier mask shown in the item's native shortcut column.
bool Tests_GetNativeShortcut(wxMenuItem* item, unsigned* key, unsigned* mods);

}  // namespace tarvo::ui::menu
