#pragma once
// User commands and the process-wide command registry. Every command registers itself while it
// lives; menus, toolbars, the accelerator table, dialogs and scripts find commands here by id,
// name or shortcut. Whoever creates a command may delete it at any time (the destructor takes it
// out); what is still registered at exit is deleted by DestroyAllCommands or the registry itself.
// GUI thread only.

#include "ui/commands/core/shortcut.h"

#include <wx/bmpbndl.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <set>

class TarvoParameter;

namespace tarvo::ui::commands {

// Category keys of the program's own commands.
extern const wxString kFileCategory;      // "File.command.category"
extern const wxString kEditCategory;      // "Edit.command.category"
extern const wxString kViewCategory;      // "View.command.category"
extern const wxString kDocumentCategory;  // "Document.command.category"
extern const wxString kInsertCategory;    // "Insert.command.category"
extern const wxString kToolsCategory;     // "Tools.command.category"
extern const wxString kWindowCategory;    // "Window.command.category"
extern const wxString kHelpCategory;      // "Help.command.category"
extern const wxString kOthersCategory;    // "Others.command.category"

// Ids: the first command of a run gets 6000, each next one the following number. They are also
// the menu item, menu event and accelerator ids, so they stay below the toolkit's limit of 32767:
// once the numbers are used up, the lowest id no live command holds is taken.
constexpr int kFirstCommandId = 6000;
constexpr int kLastCommandId = 32766;

class Command {
public:
    // Takes the next id, enters the registry; no default shortcut, no custom one.
    Command(const wxString& name, const wxString& category);
    // The same with empty name and category, which the subclass fills in.
    Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Kind 0 small, 1 small grey, 2 large, 3 large grey; an empty bundle when none.
    virtual wxBitmapBundle GetIcon(int kind) = 0;
    virtual bool IsEnabled() = 0;
    virtual bool IsChecked() = 0;
    // Translated texts: menu text, and the hint for tooltips and the status line.
    virtual wxString GetMenuText() = 0;
    virtual wxString GetHint() = 0;
    // Runs with the document engine's typed parameters (the caller keeps them). The default
    // shows "Under Construction".
    virtual void ExecuteWithArguments(TarvoParameter* const* parameters, std::uint32_t count);
    // Runs the command. Menu-bar selections call it without asking IsEnabled first, so every
    // command checks its own preconditions.
    virtual void Execute() = 0;
    // Leaves the registry.
    virtual ~Command();
    // Called by ExecuteCommand after Execute; nothing by default.
    virtual void AfterExecute();

    int GetId() const { return id_; }
    const wxString& GetName() const { return name_; }
    const wxString& GetCategory() const { return category_; }
    // The name translated, for lists of commands.
    wxString GetTranslatedName() const;

    // The custom shortcut when there is one (also with key 0: the user removed it), else the
    // default.
    Shortcut GetShortcut() const;
    const Shortcut& GetDefaultShortcut() const { return defaultShortcut_; }
    // Null when the command shows its default.
    const Shortcut* GetCustomShortcut() const { return customShortcut_.get(); }
    void SetCustomShortcut(const Shortcut& shortcut);
    // Back to the default.
    void ResetCustomShortcut();

protected:
    void SetName(const wxString& name) { name_ = name; }
    void SetCategory(const wxString& category) { category_ = category; }
    void SetDefaultShortcut(const Shortcut& shortcut) { defaultShortcut_ = shortcut; }

private:
    int id_;
    wxString name_;
    wxString category_;
    Shortcut defaultShortcut_;
    std::unique_ptr<Shortcut> customShortcut_;
};

// Commands ordered by address, the order of every walk over the registry.
using CommandSet = std::set<Command*>;

// A copy of the registry as it is now.
CommandSet GetAllCommands();
bool IsCommandRegistered(const Command* command);

// Lookups answer the first match in registry order, or null.
Command* FindCommandById(int id);
// Exact, case-sensitive; "" finds a command without a name.
Command* FindCommandByName(const wxString& name);
// All four fields equal to the effective shortcut; key 0 finds a command without one.
Command* FindCommandByShortcut(const Shortcut& shortcut);

// Runs a command the way user actions do: nothing for null or a disabled command; otherwise
// Execute, AfterExecute, then CommandExecutedDelegate.
void ExecuteCommand(Command* command);
// FindCommandByName, then ExecuteCommand; nothing for an unknown name.
void ExecuteCommandByName(const wxString& name);

// Texts of a command or of the command of a name; empty for none.
wxString CommandMenuText(Command* command);
wxString GetCommandMenuText(const wxString& name);
wxString CommandHint(Command* command);
wxString GetCommandHint(const wxString& name);

// The registered commands of the category (exact comparison), in registry order.
CommandSet GetCommandsOfCategory(const wxString& category);
// The sorted category strings of the registered commands, each once (the empty one included).
std::set<wxString> GetCommandCategories();

// Deletes the command only when the registry still holds it.
void DeleteCommandIfRegistered(Command* command);
// Deletes every registered command.
void DestroyAllCommands();

// The message box of commands that are not built: "Under Construction", captioned with the
// application's name.
void ShowUnderConstruction();

// Tests: the id the next command takes.
void Tests_SetNextCommandId(int id);

}  // namespace tarvo::ui::commands
