#pragma once
// The fixed set of the program's own commands (closing windows and documents, document panes,
// toolbars, dialogs, tab groups, window layout, window switching), and the helpers they share.
// The main window creates the set once; the command registry keeps it. Parts of the program that
// sit above this layer (the document engine binding, toolbars, dialogs, the workspace file)
// install what the commands hand their work to; a command whose part is missing is disabled.
// GUI thread only.

#include "ui/commands/model/command_states.h"
#include "ui/commands/core/internal_command.h"
#include "ui/commands/core/shortcut.h"

#include "brenwick/command_row.h"

#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>
#include <vector>

namespace tarvo::ui::layout {
class Palette;
class ToolBar;
class WindowCreateInfo;
}  // namespace tarvo::ui::layout

namespace tarvo::ui::commands {

// The auxiliary panes of the engine's active document window.
class DocumentPanes {
public:
    virtual bool AreDocPanesShown() = 0;
    // Opens the first registered pane when none is open.
    virtual void ShowDocPanes() = 0;
    virtual void HideDocPanes() = 0;
    virtual bool IsDocPaneShown(const wxString& name) = 0;
    virtual void ShowDocPane(const wxString& name) = 0;
    virtual void CloseDocPane(const wxString& name) = 0;

protected:
    ~DocumentPanes() = default;
};

enum class WindowCloseResult {
    kNotEngineWindow,  // not a window of the engine: the command closes it itself
    kClosed,
    kKept,  // the engine kept it (the user cancelled)
};

struct InternalCommandServices {
    // The document engine's windows.
    std::function<bool(wxWindow* window)> isEngineWindow;
    std::function<bool(wxWindow* window)> isPdfView;
    // Closes this window only when another window shows its document, else the document.
    std::function<WindowCloseResult(wxWindow* window)> closeDocumentWindow;
    // Closes the window's whole document with all its windows.
    std::function<void(wxWindow* window)> closeDocumentOfWindow;
    std::function<void()> closeAllDocuments;
    // Null when there is no active document window.
    std::function<DocumentPanes*()> activeDocumentWindow;
    // Rebuilds the toolbar of the name from the default recorded at start-up; false when none was
    // recorded (a toolbar the user made).
    std::function<bool(const wxString& name)> restoreToolBarDefault;
    // Dialogs and the window layout.
    std::function<void()> showCustomizeDialog;
    std::function<void()> showWindowsDialog;
    std::function<void()> showSwitchWindowPopup;
    std::function<void()> resetWindowLayout;
    // The application's Options dialog; empty: the set has no "Options.command".
    std::function<void()> showOptions;
};
InternalCommandServices& GetInternalCommandServices();

// How a row's command shows its texts and runs.
enum class ProgramCommandStyle {
    kPlain,
    kClose,          // a script's arguments do not matter
    kDocumentPanes,  // the menu text and hint say whether the panes show or hide
    kCloseAll,       // refreshes the command states itself, also when an accelerator ran it
    // Made by its owner (a menu, the Window menu's list, a toolbar's popup) from the row, as often
    // as it needs one; the set has none of its own.
    kMadeByOwner,
};

// One of the program's own commands: everything about it is declared in its row, the same row
// the engine's commands have (brenwick/command_row.h: name, label key, category, shortcut, icon,
// menu and toolbar group), and what it answers and runs. The menu bar and the built-in workspace
// name it by `name`; the catalogues hold its texts under its keys.
struct ProgramCommandRow : engine::CommandRow {
    CommandAnswer (*state)(const ProgramState& state);
    void (*run)();  // null: does nothing
    ProgramCommandStyle style = ProgramCommandStyle::kPlain;
    // Whether the set has the command; null: always.
    bool (*made)() = nullptr;
};

// The rows, in creation order.
const std::vector<ProgramCommandRow>& ProgramCommandRows();
// The row of the name; null when none.
const ProgramCommandRow* FindProgramCommandRow(const wxString& name);
// The row of a command its owner makes (kMadeByOwner); a name without a row is a failed check and
// answers an unnamed row.
const ProgramCommandRow& ProgramCommandRowOf(const char* name);

// Creates a command of each row in creation order; once, by the main window.
void RegisterInternalCommands();

// The palette shown in the active tab group of the documents pane; null when none.
layout::Palette* GetActiveDocumentPalette();
// Whether the documents pane holds at least one palette.
bool HasOpenDocuments();
// The state the fixed commands answer from, read now.
ProgramState ReadProgramState();

// Closes one document or palette window; the focus goes to the first remaining document when the
// active one closed, else back to the active one.
void CloseWindow(wxWindow* window);
// Closes the whole document of an engine window; nothing for any other window.
void CloseDocumentOfWindow(wxWindow* window);

// The command of a row; its states come from the row's state function.
class FixedCommand : public InternalCommand {
public:
    explicit FixedCommand(const ProgramCommandRow& row);
    bool IsEnabled() override;
    bool IsChecked() override;
    void Execute() override;
    const ProgramCommandRow& GetRow() const { return row_; }

private:
    const ProgramCommandRow& row_;
};

// "SwitchWindow.command" of one window, made by the Window menu for each window it lists: checked
// while the window is the active document, it activates the window and gives it the focus. The
// window is looked up at each use, so a command outliving its window does nothing.
class SwitchToWindow : public InternalCommand {
public:
    explicit SwitchToWindow(const layout::WindowCreateInfo& info);
    ~SwitchToWindow() override;
    bool IsChecked() override;
    wxString GetMenuText() override { return wxString(); }
    void Execute() override;
    // The window's record; null once the window is gone.
    layout::WindowCreateInfo* GetWindowCreateInfo() const;
    wxWindow* GetWindow() const { return window_.get(); }

private:
    wxWeakRef<wxWindow> window_;
};
// The command made last for the window; null when none lives.
SwitchToWindow* FindSwitchToWindowCommand(const wxWindow* window);

// "SwitchToolBarButton.command" of one toolbar and one command, for the toolbar's options popup:
// checked while the toolbar shows the command's button, it shows or hides that button. Nothing
// once the toolbar is gone.
class SwitchToolBarButton : public InternalCommand {
public:
    SwitchToolBarButton(layout::ToolBar* toolbar, const wxString& commandName);
    bool IsChecked() override;
    // The menu text of the command.
    wxString GetMenuText() override;
    void Execute() override;
    // The command's large icon, for the popup entry.
    wxBitmapBundle GetLargeIcon();

private:
    wxWeakRef<layout::ToolBar> toolbar_;
    wxString commandName_;
};

}  // namespace tarvo::ui::commands
