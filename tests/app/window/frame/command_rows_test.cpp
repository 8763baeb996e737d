// Every way a user reaches a command in the running program (an item of the menu bar, a button of a
// toolbar, a keyboard shortcut) runs a command declared by a row: the program's own rows or the
// engine's. A command made beside the rows would carry texts, a shortcut or an icon no row holds.
// And every menu item shows its command's shortcut from its menu's first opening on.
#include "tests/app/window/application_fixture.h"
#include "ui/commands/core/accelerator_table.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/external_command.h"
#include "ui/commands/core/palette_commands.h"
#include "ui/commands/menus/menu_item.h"
#include "ui/commands/toolbars/toolbar.h"

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/menu.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace tarvo::ui;
using penvale::test::WaitFor;

// Why the command has no row; empty when it has one.
std::string WithoutRow(commands::Command* command) {
    if (!command)
        return "no command";
    const wxString name = command->GetName();
    if (const commands::ProgramCommandRow* row = commands::FindProgramCommandRow(name)) {
        // The row's default is the command's.
        if (command->GetDefaultShortcut() != commands::Shortcut::FromKeyCode(row->shortcut))
            return name.utf8_string() + " has a shortcut its row does not declare";
        return {};
    }
    // The engine's commands are its rows; the palettes' and panes' commands are made from what the
    // engine registers for each palette and pane.
    if (dynamic_cast<commands::ExternalCommand*>(command) ||
        dynamic_cast<commands::ActivatePalette*>(command) ||
        dynamic_cast<commands::ShowDocumentPane*>(command))
        return {};
    return name.utf8_string() + " has no row";
}

// The items of a menu and its submenus that are no submenu holder or separator.
void CollectItems(wxMenu* menu, const std::string& path,
                  std::vector<std::pair<std::string, wxMenuItem*>>& items) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        const std::string label = path + " > " + item->GetItemLabelText().utf8_string();
        if (wxMenu* sub = item->GetSubMenu())
            CollectItems(sub, label, items);
        else
            items.emplace_back(label, item);
    }
}

class CommandRows : public penvale::test::ApplicationFixture {
protected:
    PdfMainFrame* Start() {
        SetArguments({"penvale"});
        EXPECT_TRUE(app_->OnInit());
        PdfMainFrame* frame = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (frame = PdfMainFrame::Instance()) && frame->IsShown(); }));
        return frame;
    }
};

// Fault pinned: a menu entry, toolbar button or shortcut of a command that no row declares.
TEST_F(CommandRows, EveryMenuToolbarAndShortcutReachesARow) {
    PdfMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);

    std::vector<std::string> missing;
    std::vector<std::pair<std::string, wxMenuItem*>> items;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        CollectItems(bar->GetMenu(i), bar->GetMenuLabelText(i).utf8_string(), items);
    std::set<wxString> reached;
    for (const auto& [label, item] : items) {
        commands::Command* command = nullptr;
        if (auto* named = dynamic_cast<menu::MenuItem*>(item))
            command = commands::FindCommandByName(named->GetCommandName());
        else
            command = commands::FindCommandById(item->GetId());
        if (const std::string why = WithoutRow(command); !why.empty())
            missing.push_back("menu " + label + ": " + why);
        else
            reached.insert(command->GetName());
    }
    // The program's own items and the engine's are both there.
    EXPECT_TRUE(reached.count("CloseDocument.command") && reached.count("Options.command"));
    EXPECT_TRUE(reached.count("FileOpen.command") && reached.count("Exit.command"));

    // The built-in workspace's buttons of commands the engine of this build does not have are
    // not made.
    reached.clear();
    for (const wxString& toolbarName : layout::GetToolBarNames()) {
        layout::ToolBar* toolbar = layout::FindToolBar(toolbarName);
        ASSERT_NE(toolbar, nullptr) << toolbarName;
        for (const wxString& name : toolbar->GetItemNames(false)) {
            commands::Command* command = commands::FindCommandByName(name);
            if (const std::string why = WithoutRow(command); !why.empty())
                missing.push_back("toolbar " + toolbarName.utf8_string() + ": " + name.utf8_string() + ": " +
                                  why);
            else
                reached.insert(name);
        }
    }
    EXPECT_TRUE(reached.count("NewVerticalTabGroup.command") && reached.count("ZoomIn.command"));

    reached.clear();
    for (const wxAcceleratorEntry& entry : commands::MakeAcceleratorEntries()) {
        commands::Command* command = commands::FindCommandById(entry.GetCommand());
        if (const std::string why = WithoutRow(command); !why.empty())
            missing.push_back("shortcut " + entry.ToString().utf8_string() + ": " + why);
        else
            reached.insert(command->GetName());
    }
    EXPECT_TRUE(reached.count("CloseDocument.command") && reached.count("FileOpen.command"));

    std::string list;
    for (const std::string& line : missing)
        list += "\n  " + line;
    EXPECT_TRUE(missing.empty()) << "reached without a row:" << list;
}

// Fault pinned: the first time a menu opened after a start, Close Document showed no Ctrl+W and
// Copy no Ctrl+C (from the second opening on they did). The toolkit sizes a menu before the refresh
// that runs as it opens, so an item's shortcut column must be written before then.
TEST_F(CommandRows, EveryShortcutIsInItsMenuBeforeTheMenuFirstOpens) {
    PdfMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    std::vector<std::pair<std::string, wxMenuItem*>> items;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        CollectItems(bar->GetMenu(i), bar->GetMenuLabelText(i).utf8_string(), items);

    // The column of each item as the toolkit will show it: GDK's key value and modifiers.
    std::map<wxString, std::pair<unsigned, unsigned>> shown;
    std::vector<std::string> unshown;
    for (const auto& [label, item] : items) {
        auto* named = dynamic_cast<menu::MenuItem*>(item);
        commands::Command* command = named ? commands::FindCommandByName(named->GetCommandName()) : nullptr;
        unsigned key = 0, mods = 0;
        ASSERT_TRUE(menu::Tests_GetNativeShortcut(item, &key, &mods)) << label;
        if (command)
            shown[command->GetName()] = {key, mods};
        if (command && command->GetShortcut().key != 0 && key == 0)
            unshown.push_back(label);
    }
    const unsigned ctrl = 1u << 2;  // GDK_CONTROL_MASK
    const struct {
        const char* command;
        unsigned key;
    } rows[] = {
        {"CloseDocument.command", 'w'}, {"Copy.command", 'c'},    {"FileOpen.command", 'o'},
        {"ZoomIn.command", '+'},        {"ZoomOut.command", '-'},
    };
    for (const auto& row : rows)
        EXPECT_EQ(shown[row.command], std::make_pair(row.key, ctrl)) << row.command;
    std::string list;
    for (const std::string& line : unshown)
        list += "\n  " + line;
    EXPECT_TRUE(unshown.empty()) << "no shortcut shown before the first opening:" << list;
}

}  // namespace
