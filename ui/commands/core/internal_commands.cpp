/*
 * Defines the program's own commands as a table of rows and turns the rows into command objects. A
 * FixedCommand passes a fresh ProgramState to its row's state function to learn whether it is
 * enabled or checked, and calls the row's run function unless a subclass overrides Execute. Work
 * outside the docking classes goes through the functions in GetInternalCommandServices, which may
 * be unset and are tested before use. Commands for a single window or toolbar button are made by
 * their owners and do nothing once that object is gone.
 */
#include "ui/commands/core/internal_commands.h"

#include "platform/desktop/message_box.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/palettes_holder.h"
#include "ui/framework/documents/tabbed_docs_palette.h"
#include "ui/framework/documents/tabbed_docs_pane.h"
#include "ui/framework/controls/translation.h"
#include "ui/framework/frame/window_registry.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include <map>

namespace tarvo::ui::commands {

using layout::FindExistingTabbedDocsPane;
using layout::Palette;
using layout::TabbedDocsPane;

namespace {

// Windows virtual-key codes of the default shortcuts.
constexpr std::uint32_t kVkTab = 0x09;
constexpr std::uint32_t kVkF4 = 0x73;
constexpr std::uint32_t kVkF8 = 0x77;

// Close: the arguments of a script do not matter.
class CloseCommand : public FixedCommand {
public:
    using FixedCommand::FixedCommand;
    // Command's default shows a message box instead of running, so a call with arguments is sent
    // to Execute.
    void ExecuteWithArguments(TarvoParameter* const*, std::uint32_t) override { Execute(); }
};

// Null both when the service is not connected and when it finds no window.
DocumentPanes* ActiveDocumentWindow() {
    const auto& get = GetInternalCommandServices().activeDocumentWindow;
    return get ? get() : nullptr;
}

// The text names what a run will do, so it changes with the panes. With no document window it is
// the "hide" text. The row has no label key, which is why the text must come from here.
class ShowHideDocPanes : public FixedCommand {
public:
    using FixedCommand::FixedCommand;
    wxString GetMenuText() override {
        DocumentPanes* window = ActiveDocumentWindow();
        return res::Translate(!window || window->AreDocPanesShown() ? "HideDocPanes.menuItem"
                                                                    : "ShowDocPanes.menuItem");
    }
    wxString GetHint() override { return GetMenuText(); }
};

class CloseAll : public FixedCommand {
public:
    using FixedCommand::FixedCommand;
    void Execute() override;
};

// Closes one window without moving the focus.
void CloseOne(wxWindow* window) {
    if (!window)
        return;
    if (layout::IsDocumentWindow(window)) {
        // The service gets the first say over a document window. The window is destroyed here only
        // without a service or when the answer is kNotEngineWindow; after any other answer Destroy
        // must not follow.
        const auto& close = GetInternalCommandServices().closeDocumentWindow;
        if (!close || close(window) == WindowCloseResult::kNotEngineWindow)
            window->Destroy();
        return;
    }
    // Other palettes are hidden through their holder, not destroyed. A window that is no Palette,
    // or a palette without a holder, is left as it is.
    auto* palette = dynamic_cast<Palette*>(window);
    if (layout::PalettesHolder* holder = palette ? layout::GetPalettesHolderOf(palette) : nullptr)
        holder->HidePalette(palette);
}

// Repeats the condition of WindowType, because Execute can be called without IsEnabled being asked
// first.
void RunChangeWindowType(bool floating) {
    Palette* active = layout::GetActivePalette();
    if (!active || layout::IsDocumentWindow(active))
        return;
    if (floating) {
        active->Float();
        layout::ActivateOrFloatPalette(active);
    } else {
        active->MakeTabbedDocument();
    }
}

void RunNewTabGroup(bool vertical) {
    TabbedDocsPane* pane = FindExistingTabbedDocsPane();
    Palette* palette = GetActiveDocumentPalette();
    if (!pane || !palette)
        return;
    // The pane is asked again at run time for the same reason: the command may be run while it is
    // disabled.
    if (!(vertical ? pane->CanNewVerticalTabGroup(palette) : pane->CanNewHorizontalTabGroup(palette)))
        return;
    pane->NewTabGroup(palette, vertical);
    // Activated after the move, so that the moved document is the one the user goes on with.
    layout::ActivateOrFloatPalette(palette);
}

// Direction 1 is the next group and 2 the previous one, the same values that ReadProgramState
// passes to CanMoveToAdjacentTabGroup.
void RunMoveToTabGroup(int direction) {
    TabbedDocsPane* pane = FindExistingTabbedDocsPane();
    Palette* active = layout::GetActivePalette();
    if (pane && active && active->IsTabbedDocument())
        pane->MoveToAdjacentTabGroup(active, direction);
}

void CloseAll::Execute() {
    // Noted before the first close, because closing windows moves the focus. The reference is weak
    // since the focused window may itself be among those closed.
    const wxWeakRef<wxWindow> focus(wxWindow::FindFocus());
    // The list is gathered up front, as each close can change what the pane holds. A weak
    // reference turns null when its palette is destroyed by an earlier close.
    std::vector<wxWeakRef<Palette>> documents;
    if (TabbedDocsPane* pane = FindExistingTabbedDocsPane()) {
        for (Palette* palette : pane->GetAllDocuments())
            documents.emplace_back(palette);
    }
    const auto& services = GetInternalCommandServices();
    // Closing one window may take others of the same document with it: each is looked at when
    // its turn comes.
    for (const wxWeakRef<Palette>& document : documents) {
        Palette* palette = document.get();
        if (!palette || !Palette::IsAlive(palette))
            continue;
        // A PDF view is closed without touching the focus. Other documents go through CloseWindow,
        // which also gives the focus to a remaining document.
        if (services.isPdfView && services.isPdfView(palette))
            CloseOne(palette);
        else
            CloseWindow(palette);
    }
    // A run through DispatchCommandId ends with Execute, so this call is what fires the engine's
    // event there. ExecuteCommand calls AfterExecute once more.
    AfterExecute();
    // The focus goes back only to a window that still exists and is visible; otherwise it stays
    // where the closes left it.
    if (wxWindow* window = focus.get(); window && window->IsShownOnScreen())
        window->SetFocus();
}

void RunResetWindowsLayout() {
    const auto& reset = GetInternalCommandServices().resetWindowLayout;
    // Tested before the question, so the user is not asked to confirm something that cannot be
    // done.
    if (!reset)
        return;
    const int answer = platform::ShowMessageBox(
        res::Translate("Are you sure you want to restore the default window layout for the environment?"),
        wxString(), wxYES_NO | wxICON_QUESTION);
    // Any other answer than Yes leaves the layout alone.
    if (answer == wxYES)
        reset();
}

// Maps a window's address to the latest SwitchToWindow command made for it. The address serves as
// a key only and is not dereferenced, because an entry can outlast its window.
std::map<const wxWindow*, SwitchToWindow*>& SwitchCommands() {
    static std::map<const wxWindow*, SwitchToWindow*> commands;
    return commands;
}

template <typename F>
void RunIfSet(const F& function) {
    if (function)
        function();
}

// In an answer the first value is enabled and the second is checked.
CommandAnswer Never(const ProgramState&) {
    return {false, false};
}

CommandAnswer Always(const ProgramState&) {
    return {true, false};
}

// A palette that is not a document may float or become one.
bool WindowType(const ProgramState& s) {
    return s.activePalette && !s.activePaletteIsDocument;
}

void ShowOrHideDocPanes() {
    DocumentPanes* window = ActiveDocumentWindow();
    if (!window)
        return;
    // Asks the window at the moment of the run, so the action follows the panes' present state and
    // not what a menu showed earlier.
    if (window->AreDocPanesShown())
        window->HideDocPanes();
    else
        window->ShowDocPanes();
}

void HideToolbars() {
    for (const wxString& name : layout::GetToolBarNames()) {
        // A name without an existing toolbar is passed over.
        if (layout::ToolBar* toolbar = layout::FindToolBar(name))
            toolbar->Show(false);
    }
}

void ResetToolbars() {
    // Without the service no toolbar is restored, but each one found is still shown again.
    const auto& restore = GetInternalCommandServices().restoreToolBarDefault;
    for (const wxString& name : layout::GetToolBarNames()) {
        if (restore)
            restore(name);
        // Looked up again: the rebuild may have replaced it.
        if (layout::ToolBar* toolbar = layout::FindToolBar(name))
            toolbar->Show(true);
    }
}

using Style = ProgramCommandStyle;
using engine::kAlt;
using engine::kCtrl;
using engine::kShift;
using engine::MenuGroup;
using engine::ToolbarGroup;
namespace category = engine::category;

// The program's own commands, in creation order (the order the customise dialog lists them in).
// Tiling is not offered.
const std::vector<ProgramCommandRow> kRows = {
    {{"CloseWindow.command", "CloseWindow.menuItem", category::kFile, 0, nullptr},
     [](const ProgramState& s) {
         return CommandAnswer{s.activeDocumentPalette, false};
     },
     [] { CloseWindow(GetActiveDocumentPalette()); },
     Style::kClose},
    {{"CloseDocument.command", "CloseDocument.menuItem", category::kFile, kCtrl | 'W', nullptr,
      MenuGroup::FileClose},
     [](const ProgramState& s) {
         // The same engine-window test that CloseDocumentOfWindow makes, so the command is not
         // offered for a window it would leave open.
         return CommandAnswer{s.activeDocumentPalette && s.activeDocumentIsEngineWindow, false};
     },
     [] { CloseDocumentOfWindow(GetActiveDocumentPalette()); }},
    {{"close.on.exit.internal.command", nullptr, nullptr, 0, nullptr},
     [](const ProgramState& s) {
         return CommandAnswer{s.pdfViewOpen, false};
     },
     [] {
         // The state is read again because the run does not depend on IsEnabled having been asked.
         if (ReadProgramState().pdfViewOpen)
             RunIfSet(GetInternalCommandServices().closeAllDocuments);
     }},
    {{"NoRecentFiles.command", "NoRecentFiles.menuItem", nullptr, 0, nullptr, MenuGroup::RecentFiles},
     Never,
     nullptr},
    // Its menu text says whether the panes show or hide.
    {{"ShowHideDocPanes.command", nullptr, category::kView, kVkF4, nullptr, MenuGroup::DocumentPanes},
     [](const ProgramState& s) {
         return CommandAnswer{s.activeDocumentWindow, false};
     },
     ShowOrHideDocPanes,
     Style::kDocumentPanes},
    {{"HideToolbars.command", "HideToolbars.menuItem", category::kView, kVkF8, nullptr, MenuGroup::Toolbars},
     Always,
     HideToolbars},
    {{"ResetToolbars.command", "ResetToolbars.menuItem", category::kView, kAlt | kVkF8, nullptr,
      MenuGroup::Toolbars},
     Always,
     ResetToolbars},
    {{"Customize.command", "Customize.menuItem", category::kTools, 0, nullptr,
      MenuGroup::Toolbars | MenuGroup::Tools},
     [](const ProgramState& s) {
         // Without its service this command exists but is disabled. Options below differs: its
         // last function keeps it from being created at all.
         return CommandAnswer{s.customizeDialog, false};
     },
     [] { RunIfSet(GetInternalCommandServices().showCustomizeDialog); }},
    {{"Options.command", "Options.menuItem", category::kTools, 0, nullptr, MenuGroup::Tools},
     Always,
     [] { RunIfSet(GetInternalCommandServices().showOptions); },
     Style::kPlain,
     [] { return static_cast<bool>(GetInternalCommandServices().showOptions); }},
    {{"Floating.command", "Floating.menuItem", category::kWindow, 0, nullptr},
     [](const ProgramState& s) {
         // Checked means that the active palette is alone in its tool window.
         return CommandAnswer{WindowType(s), s.activePalette && s.activePaletteAloneInToolWindow};
     },
     [] { RunChangeWindowType(true); }},
    {{"TabbedDocument.command", "TabbedDocument.menuItem", category::kWindow, 0, nullptr},
     [](const ProgramState& s) {
         // Enabled and checked are independent: a document window that is a tabbed document gives
         // {false, true}, a ticked entry that cannot be chosen.
         return CommandAnswer{WindowType(s), s.activePalette && s.activePaletteIsTabbedDocument};
     },
     [] { RunChangeWindowType(false); }},
    {{"NewVerticalTabGroup.command", "NewVerticalTabGroup.menuItem", category::kWindow, kCtrl | kShift | 'L',
      "sidebar-show-right-symbolic", MenuGroup::None, ToolbarGroup::StandardWindow},
     [](const ProgramState& s) {
         // RunNewTabGroup puts the same question to the pane again before it acts.
         return CommandAnswer{s.activeDocumentPalette && s.activeDocumentCanSplitVertically, false};
     },
     [] { RunNewTabGroup(true); }},
    {{"NewHorizontalTabGroup.command", "NewHorizontalTabGroup.menuItem", category::kWindow,
      kCtrl | kShift | 'K', "view-continuous-symbolic", MenuGroup::None, ToolbarGroup::StandardWindow},
     [](const ProgramState& s) {
         return CommandAnswer{s.activeDocumentPalette && s.activeDocumentCanSplitHorizontally, false};
     },
     [] { RunNewTabGroup(false); }},
    {{"TileHorizontally.command", "TileHorizontally.menuItem", category::kWindow, 0, nullptr},
     Never,
     nullptr},
    {{"TileVertically.command", "TileVertically.menuItem", category::kWindow, 0, nullptr}, Never, nullptr},
    {{"MoveNextTabGroup.command", "MoveNextTabGroup.menuItem", category::kWindow, 0, nullptr},
     [](const ProgramState& s) {
         return CommandAnswer{
             s.activePalette && s.activePaletteIsTabbedDocument && s.activePaletteHasNextGroup, false};
     },
     [] { RunMoveToTabGroup(1); }},
    {{"MovePreviousTabGroup.command", "MovePreviousTabGroup.menuItem", category::kWindow, 0, nullptr},
     [](const ProgramState& s) {
         return CommandAnswer{
             s.activePalette && s.activePaletteIsTabbedDocument && s.activePaletteHasPreviousGroup, false};
     },
     [] { RunMoveToTabGroup(2); }},
    {{"CloseAllDocuments.command", "CloseAllDocuments.menuItem", category::kFile, 0, "window-close-symbolic"},
     [](const ProgramState& s) {
         // The row has no run function because the CloseAll class overrides Execute.
         return CommandAnswer{s.openDocuments, false};
     },
     nullptr,
     Style::kCloseAll},
    {{"ResetWindowsLayout.command", "ResetWindowsLayout.menuItem", category::kWindow, 0, nullptr},
     [](const ProgramState& s) {
         return CommandAnswer{s.layoutReset, false};
     },
     RunResetWindowsLayout},
    {{"Windows.command", "Windows.menuItem", category::kWindow, 0, nullptr},
     [](const ProgramState& s) {
         return CommandAnswer{s.openDocuments && s.windowsDialog, false};
     },
     [] {
         // Tested again at run time, so the dialog does not open on an empty list when the command
         // is run while disabled.
         if (HasOpenDocuments())
             RunIfSet(GetInternalCommandServices().showWindowsDialog);
     }},
    {{"SwitchToNextWindow.command", nullptr, nullptr, kCtrl | kVkTab, nullptr},
     [](const ProgramState& s) {
         // This row and the next open the same popup; they differ in their shortcuts, Ctrl+Tab
         // here and Ctrl+Shift+Tab there.
         return CommandAnswer{s.switchWindowPopup, false};
     },
     [] { RunIfSet(GetInternalCommandServices().showSwitchWindowPopup); }},
    {{"SwitchToPrevWindow.command", nullptr, nullptr, kCtrl | kShift | kVkTab, nullptr},
     [](const ProgramState& s) {
         return CommandAnswer{s.switchWindowPopup, false};
     },
     [] { RunIfSet(GetInternalCommandServices().showSwitchWindowPopup); }},
    // Made by their owners, one for each window, file or toolbar they list, or for a menu of a
    // window's own; their classes answer and run.
    {{"SwitchWindow.command", nullptr, nullptr, 0, nullptr}, Always, nullptr, Style::kMadeByOwner},
    {{"SwitchToWindow.command", nullptr, nullptr, 0, nullptr}, Always, nullptr, Style::kMadeByOwner},
    {{"SwitchToolBarButton.command", nullptr, nullptr, 0, nullptr}, Always, nullptr, Style::kMadeByOwner},
    {{"ToolbarsMenu.command", nullptr, nullptr, 0, nullptr}, Always, nullptr, Style::kMadeByOwner},
    {{"RecentFiles.command", nullptr, nullptr, 0, nullptr}, Always, nullptr, Style::kMadeByOwner},
    {{"toolwindow.floating.document.command", "toolwindow.floating.document.menuItem", nullptr, 0, nullptr},
     Always,
     nullptr,
     Style::kMadeByOwner},
    {{"toolwindow.tabbed.document.command", "toolwindow.tabbed.document.menuItem", nullptr, 0, nullptr},
     Always,
     nullptr,
     Style::kMadeByOwner},
    {{"CancelDrag.command", "CancelDrag.menuItem", nullptr, 0, nullptr},
     Always,
     nullptr,
     Style::kMadeByOwner},
};

}  // namespace

const std::vector<ProgramCommandRow>& ProgramCommandRows() {
    return kRows;
}

// The pointer leads into the constant table, so callers may keep it while the program runs.
const ProgramCommandRow* FindProgramCommandRow(const wxString& name) {
    for (const ProgramCommandRow& row : kRows) {
        if (name == row.name)
            return &row;
    }
    return nullptr;
}

const ProgramCommandRow& ProgramCommandRowOf(const char* name) {
    // Unnamed, so that a command made from it takes no other command's place in lookups.
    static const ProgramCommandRow kNone{{"", nullptr, nullptr, 0, nullptr}, Never, nullptr};
    const ProgramCommandRow* row = FindProgramCommandRow(name);
    // A name that is not in the table raises a wxWidgets assertion where those are enabled, and in
    // either case gives kNone. The constructors that call this therefore get a valid reference.
    wxCHECK_MSG(row, kNone, wxString("no command row named ") + name);
    return *row;
}

InternalCommandServices& GetInternalCommandServices() {
    static InternalCommandServices services;
    return services;
}

FixedCommand::FixedCommand(const ProgramCommandRow& row) : InternalCommand(row), row_(row) {}

bool FixedCommand::IsEnabled() {
    // Each question takes a new snapshot, so no answer is kept that a later window change could
    // make stale.
    return row_.state(ReadProgramState()).enabled;
}

bool FixedCommand::IsChecked() {
    return row_.state(ReadProgramState()).checked;
}

void FixedCommand::Execute() {
    // Empty for rows that are never enabled and for rows whose class brings its own Execute.
    if (row_.run)
        row_.run();
}

// The active document is the palette shown in the active tab group. It can differ from
// layout::GetActivePalette, which may be a tool palette, so ProgramState reports the two
// separately. A missing pane or group gives null.
Palette* GetActiveDocumentPalette() {
    TabbedDocsPane* pane = FindExistingTabbedDocsPane();
    layout::TabbedDocsPalette* group = pane ? pane->GetActiveTabGroup() : nullptr;
    return group ? group->GetShownPalette() : nullptr;
}

// A document that was only hidden by its close still counts, since it stays in the pane's list.
bool HasOpenDocuments() {
    TabbedDocsPane* pane = FindExistingTabbedDocsPane();
    return pane && !pane->GetAllDocuments().empty();
}

// Fields are filled in only when the window or service behind them is found; the others keep the
// defaults of ProgramState.
ProgramState ReadProgramState() {
    const InternalCommandServices& services = GetInternalCommandServices();
    ProgramState s;
    TabbedDocsPane* pane = FindExistingTabbedDocsPane();
    if (Palette* document = GetActiveDocumentPalette()) {
        s.activeDocumentPalette = true;
        s.activeDocumentIsEngineWindow = services.isEngineWindow && services.isEngineWindow(document);
        // The pane cannot be null here: GetActiveDocumentPalette found its palette through the
        // same pane.
        s.activeDocumentCanSplitVertically = pane->CanNewVerticalTabGroup(document);
        s.activeDocumentCanSplitHorizontally = pane->CanNewHorizontalTabGroup(document);
    }
    s.openDocuments = HasOpenDocuments();
    if (services.isPdfView) {
        // Looks at the palettes of the whole program, so a PDF view outside the tabbed pane counts
        // too. The first hit settles it.
        for (Palette* palette : Palette::All()) {
            if (services.isPdfView(palette)) {
                s.pdfViewOpen = true;
                break;
            }
        }
    }
    if (DocumentPanes* window = services.activeDocumentWindow ? services.activeDocumentWindow() : nullptr) {
        s.activeDocumentWindow = true;
        s.documentPanesShown = window->AreDocPanesShown();
    }
    if (Palette* active = layout::GetActivePalette()) {
        s.activePalette = true;
        s.activePaletteIsDocument = layout::IsDocumentWindow(active);
        s.activePaletteAloneInToolWindow = active->IsAloneInToolWindow();
        s.activePaletteIsTabbedDocument = active->IsTabbedDocument();
        // The neighbour questions make sense only for a palette that sits in a tab group of an
        // existing pane.
        if (pane && s.activePaletteIsTabbedDocument) {
            s.activePaletteHasNextGroup = pane->CanMoveToAdjacentTabGroup(active, 1);
            s.activePaletteHasPreviousGroup = pane->CanMoveToAdjacentTabGroup(active, 2);
        }
    }
    // These flags say whether a service is connected; the service itself is not called.
    s.customizeDialog = static_cast<bool>(services.showCustomizeDialog);
    s.windowsDialog = static_cast<bool>(services.showWindowsDialog);
    s.switchWindowPopup = static_cast<bool>(services.showSwitchWindowPopup);
    s.layoutReset = static_cast<bool>(services.resetWindowLayout);
    return s;
}

void CloseWindow(wxWindow* window) {
    if (!window)
        return;
    // Both values are taken before the close, which can destroy the active document or make
    // another one active. Compared afterwards, the weak reference could already be null and the
    // closed window would not be recognised.
    const wxWeakRef<Palette> remembered(GetActiveDocumentPalette());
    const bool closingActive = remembered.get() == window;
    CloseOne(window);
    if (closingActive) {
        // The active document was closed, so the first shown document in the pane's order gets the
        // focus. If none is shown, the focus is left alone.
        if (TabbedDocsPane* pane = FindExistingTabbedDocsPane()) {
            // A palette the close only hid stays in its group: the focus goes to one shown.
            for (Palette* palette : pane->GetAllDocuments()) {
                if (palette->IsShown()) {
                    palette->SetFocus();
                    break;
                }
            }
        }
    } else if (Palette* palette = remembered.get()) {
        // Some other window was closed: the focus returns to the document that was active before,
        // unless the close took that one along.
        palette->SetFocus();
    }
}

void CloseDocumentOfWindow(wxWindow* window) {
    const InternalCommandServices& services = GetInternalCommandServices();
    // There is no fallback to CloseWindow: a window that does not belong to the engine stays open.
    if (window && services.isEngineWindow && services.isEngineWindow(window) &&
        services.closeDocumentOfWindow)
        services.closeDocumentOfWindow(window);
}

// Meant to run once. A second call would make another command for each row under the same name,
// and a lookup by name would answer whichever has the lower address.
void RegisterInternalCommands() {
    for (const ProgramCommandRow& row : ProgramCommandRows()) {
        // A row's made function is asked here and not later, so showOptions must be connected
        // before this runs or the Options command will not exist.
        if (row.style == ProgramCommandStyle::kMadeByOwner || (row.made && !row.made()))
            continue;
        // The registry owns each command.
        switch (row.style) {
            case ProgramCommandStyle::kPlain:
                new FixedCommand(row);
                break;
            case ProgramCommandStyle::kClose:
                new CloseCommand(row);
                break;
            case ProgramCommandStyle::kDocumentPanes:
                new ShowHideDocPanes(row);
                break;
            case ProgramCommandStyle::kCloseAll:
                new CloseAll(row);
                break;
            // The test above has already skipped these rows.
            case ProgramCommandStyle::kMadeByOwner:
                break;
        }
    }
}

SwitchToWindow::SwitchToWindow(const layout::WindowCreateInfo& info)
    : InternalCommand(ProgramCommandRowOf("SwitchWindow.command")), window_(info.GetWindow()) {
    // A later command for the same window takes over the entry. The earlier one stays registered
    // but is no longer found by FindSwitchToWindowCommand.
    if (wxWindow* window = window_.get())
        SwitchCommands()[window] = this;
}

SwitchToWindow::~SwitchToWindow() {
    // Only its own entry: a newer command for the same window keeps its one.
    auto& commands = SwitchCommands();
    // Searched by command and not by window, because the window may be gone by now and its address
    // with it.
    for (auto it = commands.begin(); it != commands.end(); ++it) {
        if (it->second == this) {
            commands.erase(it);
            break;
        }
    }
}

bool SwitchToWindow::IsChecked() {
    wxWindow* window = window_.get();
    // The null test matters: with no active document, a command whose window is gone would compare
    // null with null and appear checked.
    return window && window == GetActiveDocumentPalette();
}

void SwitchToWindow::Execute() {
    if (wxWindow* window = window_.get()) {
        layout::ActivateOrFloatPalette(window);
        window->SetFocus();
    }
}

// Looked up at each call, so the answer is null once the window is gone.
layout::WindowCreateInfo* SwitchToWindow::GetWindowCreateInfo() const {
    wxWindow* window = window_.get();
    return window ? layout::FindWindowCreateInfoByWindow(window) : nullptr;
}

// The commands in the map still exist, since each destructor removes its own entry. If the window
// is gone, GetWindow no longer equals the address asked for and the answer is null.
SwitchToWindow* FindSwitchToWindowCommand(const wxWindow* window) {
    const auto& commands = SwitchCommands();
    const auto it = commands.find(window);
    // An entry whose window went is stale, even if a new window took its address.
    return it != commands.end() && it->second->GetWindow() == window ? it->second : nullptr;
}

SwitchToolBarButton::SwitchToolBarButton(layout::ToolBar* toolbar, const wxString& commandName)
    : InternalCommand(ProgramCommandRowOf("SwitchToolBarButton.command")),
      toolbar_(toolbar),
      commandName_(commandName) {}

bool SwitchToolBarButton::IsChecked() {
    layout::ToolBar* toolbar = toolbar_.get();
    // A toolbar that is gone counts as not showing the button.
    return toolbar && toolbar->IsButtonShown(commandName_);
}

wxString SwitchToolBarButton::GetMenuText() {
    // The text is that of the command behind the button, and empty when no command has the name.
    return GetCommandMenuText(commandName_);
}

void SwitchToolBarButton::Execute() {
    // Sets the opposite of the present state, so a second run undoes the first.
    if (layout::ToolBar* toolbar = toolbar_.get())
        toolbar->SetButtonShown(commandName_, !toolbar->IsButtonShown(commandName_), true);
}

wxBitmapBundle SwitchToolBarButton::GetLargeIcon() {
    // The command is looked up by name each time, because it may be deleted while this one lives.
    // Kind 2 is the large icon.
    Command* command = FindCommandByName(commandName_);
    return command ? command->GetIcon(2) : wxBitmapBundle();
}

}  // namespace tarvo::ui::commands
