#include "ui/commands/menus/window_menus.h"

#include "ui/commands/core/internal_commands.h"
#include "ui/framework/docking/docked_palettes_holder.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/documents/tabbed_docs_palette.h"
#include "ui/framework/docking/tool_window.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>

namespace tarvo::ui::commands {

using layout::Palette;

namespace {

// A menu whose entries carry command ids. Commands the menu owns run while it is shown; any
// other runs by name after the menu is gone, so a command that takes the menu's window away
// does not pull it from under the toolkit.
class CommandMenu : public wxMenu {
public:
    CommandMenu() { Bind(wxEVT_MENU, &CommandMenu::OnChoice, this); }

    void AppendCommand(Command* command) {
        wxString label = command->GetMenuText();
        if (label.empty())
            label = command->GetName();  // the toolkit refuses empty labels
        const bool checked = command->IsChecked();
        wxMenuItem* item =
            Append(command->GetId(), label, command->GetHint(), checked ? wxITEM_CHECK : wxITEM_NORMAL);
        if (checked)
            item->Check(true);
        item->Enable(command->IsEnabled());
    }
    void AppendOwned(std::unique_ptr<Command> command) {
        AppendCommand(command.get());
        owned_.push_back(std::move(command));
    }

private:
    void OnChoice(wxCommandEvent& event) {
        for (const auto& command : owned_) {
            if (command->GetId() == event.GetId()) {
                ExecuteCommand(command.get());
                return;
            }
        }
        if (Command* command = FindCommandById(event.GetId())) {
            const wxString name = command->GetName();
            wxTheApp->CallAfter([name] { ExecuteCommandByName(name); });
            return;
        }
        event.Skip();
    }

    std::vector<std::unique_ptr<Command>> owned_;
};

// An entry of a window's own menu that reads like a global command.
class WindowCommand : public InternalCommand {
public:
    WindowCommand(const char* row, const wxString& textCommand)
        : InternalCommand(ProgramCommandRowOf(row)), textCommand_(textCommand) {}
    wxString GetMenuText() override { return GetCommandMenuText(textCommand_); }

private:
    wxString textCommand_;
};

// A tool window floats already: its Floating entry is checked and does nothing.
class ToolWindowFloating : public WindowCommand {
public:
    ToolWindowFloating() : WindowCommand("toolwindow.floating.document.command", "Floating.command") {}
    bool IsChecked() override { return true; }
    void Execute() override {}
};

// Makes the tool window's target palette a document.
class ToolWindowTabbedDocument : public WindowCommand {
public:
    explicit ToolWindowTabbedDocument(layout::ToolWindow* tool)
        : WindowCommand("toolwindow.tabbed.document.command", "TabbedDocument.command"), tool_(tool) {}
    void Execute() override {
        if (layout::ToolWindow* tool = tool_.get()) {
            if (Palette* palette = tool->GetTargetPalette())
                palette->MakeTabbedDocument();
        }
    }

private:
    wxWeakRef<layout::ToolWindow> tool_;
};

// The entries of a docked group act on the group's shown palette.
class DockedGroupCommand : public WindowCommand {
public:
    DockedGroupCommand(const char* row, const wxString& textCommand, layout::DockedPalettesHolder* holder,
                       bool floating)
        : WindowCommand(row, textCommand), holder_(holder), floating_(floating) {}
    void Execute() override {
        layout::DockedPalettesHolder* holder = holder_.get();
        Palette* palette = holder ? holder->GetShownPalette() : nullptr;
        if (!palette)
            return;
        if (floating_)
            palette->Float();
        else
            palette->MakeTabbedDocument();
    }

private:
    wxWeakRef<layout::DockedPalettesHolder> holder_;
    bool floating_;
};

// Always there and enabled, so the drop menu can be dismissed through it; it does nothing.
class CancelDragCommand : public InternalCommand {
public:
    CancelDragCommand() : InternalCommand(ProgramCommandRowOf("CancelDrag.command")) {}
    void Execute() override {}
};

}  // namespace

wxMenu* CreateCommandNameMenu(const std::vector<wxString>& names) {
    auto menu = std::make_unique<CommandMenu>();
    bool separatorDue = false;
    for (const wxString& name : names) {
        if (name.empty()) {
            separatorDue = menu->GetMenuItemCount() > 0;
            continue;
        }
        Command* command = FindCommandByName(name);
        if (!command || !command->IsEnabled())
            continue;
        if (separatorDue)
            menu->AppendSeparator();
        separatorDue = false;
        menu->AppendCommand(command);
    }
    return menu->GetMenuItemCount() > 0 ? menu.release() : nullptr;
}

wxMenu* CreateToolWindowCaptionMenu(layout::ToolWindow* tool) {
    auto* menu = new CommandMenu;
    menu->AppendOwned(std::make_unique<ToolWindowFloating>());
    menu->AppendOwned(std::make_unique<ToolWindowTabbedDocument>(tool));
    return menu;
}

wxMenu* CreateDockedPaletteTabMenu(layout::DockedPalettesHolder* holder) {
    auto* menu = new CommandMenu;
    menu->AppendOwned(std::make_unique<DockedGroupCommand>("toolwindow.floating.document.command",
                                                           "Floating.command", holder, true));
    menu->AppendOwned(std::make_unique<DockedGroupCommand>("toolwindow.tabbed.document.command",
                                                           "TabbedDocument.command", holder, false));
    return menu;
}

void InstallWindowMenus() {
    layout::DocumentAreaServices& area = layout::GetDocumentAreaServices();
    area.executeCommand = [](const wxString& name) { ExecuteCommandByName(name); };
    area.isCommandEnabled = [](const wxString& name) {
        Command* command = FindCommandByName(name);
        return command && command->IsEnabled();
    };
    area.createCommandMenu = CreateCommandNameMenu;
    layout::SetToolWindowCaptionMenuMaker(CreateToolWindowCaptionMenu);
    layout::SetDockedPaletteTabMenuMaker(CreateDockedPaletteTabMenu);
    if (!FindCommandByName("CancelDrag.command"))
        new CancelDragCommand;
}

}  // namespace tarvo::ui::commands
