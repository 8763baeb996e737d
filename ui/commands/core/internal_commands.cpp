#include "ui/commands/core/internal_commands.h"

#include "ui/commands/core/command_services.h"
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
constexpr std::uint16_t kVkTab = 0x09;
constexpr std::uint16_t kVkF4 = 0x73;
constexpr std::uint16_t kVkF8 = 0x77;

wxString WithoutSuffix(const wxString& name) {
    wxString base = name;
    base.EndsWith(".command", &base);
    return base;
}

// A fixed command whose run is a function.
class RunCommand : public FixedCommand {
public:
    RunCommand(InternalCommandKind kind, const wxString& category, std::function<void()> run,
               bool conventionalTexts = true)
        : FixedCommand(
              kind, conventionalTexts ? wxString(InternalCommandName(kind)) + ".hint" : wxString(),
              conventionalTexts ? WithoutSuffix(InternalCommandName(kind)) + ".menuItem" : wxString(),
              category),
          run_(std::move(run)) {}
    void Execute() override {
        if (run_)
            run_();
    }
    void SetShortcut(const Shortcut& shortcut) { SetDefaultShortcut(shortcut); }

private:
    std::function<void()> run_;
};

// Close: the arguments of a script do not matter.
class CloseCommand : public RunCommand {
public:
    using RunCommand::RunCommand;
    void ExecuteWithArguments(TarvoParameter* const*, std::uint32_t) override { Execute(); }
};

class ShowHideDocPanes : public RunCommand {
public:
    using RunCommand::RunCommand;
    wxString GetMenuText() override {
        DocumentPanes* window = ActiveDocumentWindow();
        return res::Translate(!window || window->AreDocPanesShown() ? "HideDocPanes.menuItem"
                                                                    : "ShowDocPanes.menuItem");
    }
    wxString GetHint() override { return GetMenuText(); }
    static DocumentPanes* ActiveDocumentWindow() {
        const auto& get = GetInternalCommandServices().activeDocumentWindow;
        return get ? get() : nullptr;
    }
};

// The run refreshes the command states itself, also when an accelerator started it.
class CloseAll : public RunCommand {
public:
    CloseAll() : RunCommand(InternalCommandKind::kCloseAllDocuments, kFileCategory, nullptr) {
        LoadIcons("IDI_CLOSE_ALL_DOCUMENTS");
    }
    void Execute() override;
};

void Make(InternalCommandKind kind, const wxString& category, std::function<void()> run,
          const Shortcut& shortcut = Shortcut(), const wxString& icons = wxString()) {
    auto* command = new RunCommand(kind, category, std::move(run));
    command->SetShortcut(shortcut);
    if (!icons.empty())
        command->LoadIcons(icons);
}

// Closes one window without moving the focus.
void CloseOne(wxWindow* window) {
    if (!window)
        return;
    if (layout::IsDocumentWindow(window)) {
        const auto& close = GetInternalCommandServices().closeDocumentWindow;
        if (!close || close(window) == WindowCloseResult::kNotEngineWindow)
            window->Destroy();
        return;
    }
    auto* palette = dynamic_cast<Palette*>(window);
    if (layout::PalettesHolder* holder = palette ? layout::GetPalettesHolderOf(palette) : nullptr)
        holder->HidePalette(palette);
}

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
    if (!(vertical ? pane->CanNewVerticalTabGroup(palette) : pane->CanNewHorizontalTabGroup(palette)))
        return;
    pane->NewTabGroup(palette, vertical);
    layout::ActivateOrFloatPalette(palette);
}

void RunMoveToTabGroup(int direction) {
    TabbedDocsPane* pane = FindExistingTabbedDocsPane();
    Palette* active = layout::GetActivePalette();
    if (pane && active && active->IsTabbedDocument())
        pane->MoveToAdjacentTabGroup(active, direction);
}

void CloseAll::Execute() {
    const wxWeakRef<wxWindow> focus(wxWindow::FindFocus());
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
        if (services.isPdfView && services.isPdfView(palette))
            CloseOne(palette);
        else
            CloseWindow(palette);
    }
    AfterExecute();
    if (wxWindow* window = focus.get(); window && window->IsShownOnScreen())
        window->SetFocus();
}

void RunResetWindowsLayout() {
    const auto& reset = GetInternalCommandServices().resetWindowLayout;
    if (!reset)
        return;
    const wxString caption = wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
    const int answer = ShowCommandMessageBox(
        res::Translate("Are you sure you want to restore the default window layout for the environment?"),
        caption, wxYES_NO | wxICON_QUESTION);
    if (answer == wxYES)
        reset();
}

std::map<const wxWindow*, SwitchToWindow*>& SwitchCommands() {
    static std::map<const wxWindow*, SwitchToWindow*> commands;
    return commands;
}

template <typename F>
void RunIfSet(const F& function) {
    if (function)
        function();
}

}  // namespace

InternalCommandServices& GetInternalCommandServices() {
    static InternalCommandServices services;
    return services;
}

FixedCommand::FixedCommand(InternalCommandKind kind, const wxString& hintId, const wxString& menuTextId,
                           const wxString& category)
    : InternalCommand(InternalCommandName(kind), hintId, menuTextId, category), kind_(kind) {}

bool FixedCommand::IsEnabled() {
    return AnswerOf(kind_, ReadProgramState()).enabled;
}

bool FixedCommand::IsChecked() {
    return AnswerOf(kind_, ReadProgramState()).checked;
}

Palette* GetActiveDocumentPalette() {
    TabbedDocsPane* pane = FindExistingTabbedDocsPane();
    layout::TabbedDocsPalette* group = pane ? pane->GetActiveTabGroup() : nullptr;
    return group ? group->GetShownPalette() : nullptr;
}

bool HasOpenDocuments() {
    TabbedDocsPane* pane = FindExistingTabbedDocsPane();
    return pane && !pane->GetAllDocuments().empty();
}

ProgramState ReadProgramState() {
    const InternalCommandServices& services = GetInternalCommandServices();
    ProgramState s;
    TabbedDocsPane* pane = FindExistingTabbedDocsPane();
    if (Palette* document = GetActiveDocumentPalette()) {
        s.activeDocumentPalette = true;
        s.activeDocumentIsEngineWindow = services.isEngineWindow && services.isEngineWindow(document);
        s.activeDocumentCanSplitVertically = pane->CanNewVerticalTabGroup(document);
        s.activeDocumentCanSplitHorizontally = pane->CanNewHorizontalTabGroup(document);
    }
    s.openDocuments = HasOpenDocuments();
    if (services.isPdfView) {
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
        if (pane && s.activePaletteIsTabbedDocument) {
            s.activePaletteHasNextGroup = pane->CanMoveToAdjacentTabGroup(active, 1);
            s.activePaletteHasPreviousGroup = pane->CanMoveToAdjacentTabGroup(active, 2);
        }
    }
    s.customizeDialog = static_cast<bool>(services.showCustomizeDialog);
    s.windowsDialog = static_cast<bool>(services.showWindowsDialog);
    s.switchWindowPopup = static_cast<bool>(services.showSwitchWindowPopup);
    s.layoutReset = static_cast<bool>(services.resetWindowLayout);
    return s;
}

void CloseWindow(wxWindow* window) {
    if (!window)
        return;
    const wxWeakRef<Palette> remembered(GetActiveDocumentPalette());
    const bool closingActive = remembered.get() == window;
    CloseOne(window);
    if (closingActive) {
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
        palette->SetFocus();
    }
}

void CloseDocumentOfWindow(wxWindow* window) {
    const InternalCommandServices& services = GetInternalCommandServices();
    if (window && services.isEngineWindow && services.isEngineWindow(window) &&
        services.closeDocumentOfWindow)
        services.closeDocumentOfWindow(window);
}

void RegisterInternalCommands() {
    using K = InternalCommandKind;
    InternalCommandServices& services = GetInternalCommandServices();
    new CloseCommand(K::kCloseWindow, kFileCategory, [] { CloseWindow(GetActiveDocumentPalette()); });
    Make(
        K::kCloseDocument, kFileCategory, [] { CloseDocumentOfWindow(GetActiveDocumentPalette()); },
        Shortcut('W', false, true, false));
    Make(K::kCloseOnExit, wxString(), [] {
        if (ReadProgramState().pdfViewOpen)
            RunIfSet(GetInternalCommandServices().closeAllDocuments);
    });
    Make(K::kNoRecentFiles, wxString(), nullptr);
    auto* panes = new ShowHideDocPanes(
        K::kShowHideDocPanes, kViewCategory,
        [] {
            DocumentPanes* window = ShowHideDocPanes::ActiveDocumentWindow();
            if (!window)
                return;
            if (window->AreDocPanesShown())
                window->HideDocPanes();
            else
                window->ShowDocPanes();
        },
        false);
    panes->SetShortcut(Shortcut(kVkF4, false, false, false));
    Make(
        K::kHideToolbars, kViewCategory,
        [] {
            for (const wxString& name : layout::GetToolBarNames()) {
                if (layout::ToolBar* toolbar = layout::FindToolBar(name))
                    toolbar->Show(false);
            }
        },
        Shortcut(kVkF8, false, false, false));
    Make(
        K::kResetToolbars, kViewCategory,
        [] {
            const auto& restore = GetInternalCommandServices().restoreToolBarDefault;
            for (const wxString& name : layout::GetToolBarNames()) {
                if (restore)
                    restore(name);
                // Looked up again: the rebuild may have replaced it.
                if (layout::ToolBar* toolbar = layout::FindToolBar(name))
                    toolbar->Show(true);
            }
        },
        Shortcut(kVkF8, true, false, false));
    Make(K::kCustomize, kToolsCategory, [] { RunIfSet(GetInternalCommandServices().showCustomizeDialog); });
    RunIfSet(services.createOptionsCommand);
    Make(K::kFloating, kWindowCategory, [] { RunChangeWindowType(true); });
    Make(K::kTabbedDocument, kWindowCategory, [] { RunChangeWindowType(false); });
    Make(
        K::kNewVerticalTabGroup, kWindowCategory, [] { RunNewTabGroup(true); },
        Shortcut('L', false, true, true), "IDI_NEW_VSPLIT_GROUP");
    Make(
        K::kNewHorizontalTabGroup, kWindowCategory, [] { RunNewTabGroup(false); },
        Shortcut('K', false, true, true), "IDI_NEW_HSPLIT_GROUP");
    // Tiling is not offered.
    Make(K::kTileHorizontally, kWindowCategory, nullptr);
    Make(K::kTileVertically, kWindowCategory, nullptr);
    Make(K::kMoveNextTabGroup, kWindowCategory, [] { RunMoveToTabGroup(1); });
    Make(K::kMovePreviousTabGroup, kWindowCategory, [] { RunMoveToTabGroup(2); });
    new CloseAll;
    Make(K::kResetWindowsLayout, kWindowCategory, RunResetWindowsLayout);
    Make(K::kWindows, kWindowCategory, [] {
        if (HasOpenDocuments())
            RunIfSet(GetInternalCommandServices().showWindowsDialog);
    });
    auto* next = new RunCommand(
        K::kSwitchToNextWindow, wxString(),
        [] { RunIfSet(GetInternalCommandServices().showSwitchWindowPopup); }, false);
    next->SetShortcut(Shortcut(kVkTab, false, true, false));
    auto* previous = new RunCommand(
        K::kSwitchToPrevWindow, wxString(),
        [] { RunIfSet(GetInternalCommandServices().showSwitchWindowPopup); }, false);
    previous->SetShortcut(Shortcut(kVkTab, false, true, true));
}

SwitchToWindow::SwitchToWindow(const layout::WindowCreateInfo& info)
    : InternalCommand("SwitchWindow.command", wxString(), wxString(), wxString()), window_(info.GetWindow()) {
    if (wxWindow* window = window_.get())
        SwitchCommands()[window] = this;
}

SwitchToWindow::~SwitchToWindow() {
    // Only its own entry: a newer command for the same window keeps its one.
    auto& commands = SwitchCommands();
    for (auto it = commands.begin(); it != commands.end(); ++it) {
        if (it->second == this) {
            commands.erase(it);
            break;
        }
    }
}

bool SwitchToWindow::IsChecked() {
    wxWindow* window = window_.get();
    return window && window == GetActiveDocumentPalette();
}

void SwitchToWindow::Execute() {
    if (wxWindow* window = window_.get()) {
        layout::ActivateOrFloatPalette(window);
        window->SetFocus();
    }
}

layout::WindowCreateInfo* SwitchToWindow::GetWindowCreateInfo() const {
    wxWindow* window = window_.get();
    return window ? layout::FindWindowCreateInfoByWindow(window) : nullptr;
}

SwitchToWindow* FindSwitchToWindowCommand(const wxWindow* window) {
    const auto& commands = SwitchCommands();
    const auto it = commands.find(window);
    // An entry whose window went is stale, even if a new window took its address.
    return it != commands.end() && it->second->GetWindow() == window ? it->second : nullptr;
}

SwitchToolBarButton::SwitchToolBarButton(layout::ToolBar* toolbar, const wxString& commandName)
    : InternalCommand("SwitchToolBarButton.command", wxString(), wxString(), wxString()),
      toolbar_(toolbar),
      commandName_(commandName) {}

bool SwitchToolBarButton::IsChecked() {
    layout::ToolBar* toolbar = toolbar_.get();
    return toolbar && toolbar->IsButtonShown(commandName_);
}

wxString SwitchToolBarButton::GetMenuText() {
    return GetCommandMenuText(commandName_);
}

void SwitchToolBarButton::Execute() {
    if (layout::ToolBar* toolbar = toolbar_.get())
        toolbar->SetButtonShown(commandName_, !toolbar->IsButtonShown(commandName_), true);
}

wxBitmapBundle SwitchToolBarButton::GetLargeIcon() {
    Command* command = FindCommandByName(commandName_);
    return command ? command->GetIcon(2) : wxBitmapBundle();
}

}  // namespace tarvo::ui::commands
