// The program's own commands are declared once, a row each: their names, texts, menu places and
// states come from the rows. The rows are joined to the menu bar and the catalogues only by names,
// so a name spelt one way here and another there fails here rather than vanishing at run time.
#include "ui/commands/core/internal_commands.h"

#include "tests/support/temp_scope.h"

#include "tests/support/built_languages.h"
#include "tests/support/po_catalogue.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace tarvo::ui::commands;

namespace {

std::filesystem::path SourceTree() {
    return penvale::test::DataDir().parent_path().parent_path();
}

// An item of the menu bar that names a command, with the menu it is in.
struct MenuBarItem {
    std::string menu, item, action;
    auto operator<=>(const MenuBarItem&) const = default;
};

void CollectMenuBarItems(wxXmlNode* node, const std::string& menu, std::vector<MenuBarItem>& items) {
    for (wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext()) {
        if (child->GetName() == "action")
            items.push_back(
                {menu, node->GetAttribute("name").utf8_string(), child->GetNodeContent().utf8_string()});
        const bool isMenu = child->GetAttribute("class") == "tarvo::Menu";
        CollectMenuBarItems(child, isMenu ? child->GetAttribute("name").utf8_string() : menu, items);
    }
}

std::vector<MenuBarItem> MenuBarItems() {
    wxXmlDocument document;
    const std::filesystem::path path = SourceTree() / "resources" / "xrc" / "MainMenuBar.xrc";
    EXPECT_TRUE(document.Load(path.string())) << path;
    std::vector<MenuBarItem> items;
    CollectMenuBarItems(document.GetRoot(), "", items);
    return items;
}

// The built-in workspace's toolbar buttons: (toolbar, command).
std::set<std::pair<std::string, std::string>> WorkspaceButtons() {
    wxXmlDocument document;
    const std::filesystem::path path = SourceTree() / "resources" / "layouts" / "workspace.xml";
    EXPECT_TRUE(document.Load(path.string())) << path;
    std::set<std::pair<std::string, std::string>> buttons;
    for (wxXmlNode* group = document.GetRoot() ? document.GetRoot()->GetChildren() : nullptr; group;
         group = group->GetNext()) {
        for (wxXmlNode* toolbar = group->GetName() == "toolbars" ? group->GetChildren() : nullptr; toolbar;
             toolbar = toolbar->GetNext()) {
            for (wxXmlNode* item = toolbar->GetChildren(); item; item = item->GetNext())
                if (item->GetName() == "command")
                    buttons.emplace(toolbar->GetAttribute("name").utf8_string(),
                                    item->GetAttribute("name").utf8_string());
        }
    }
    return buttons;
}

ProgramState Nothing() {
    return {};
}

// Two documents in one group, the second active, no engine windows.
ProgramState TwoDocuments() {
    ProgramState s;
    s.activeDocumentPalette = true;
    s.activeDocumentCanSplitVertically = true;
    s.activeDocumentCanSplitHorizontally = true;
    s.openDocuments = true;
    s.activePalette = true;
    s.activePaletteIsDocument = true;
    s.activePaletteIsTabbedDocument = true;
    return s;
}

// The same after the active document moved into a second group on the right.
ProgramState SplitSideBySide() {
    ProgramState s = TwoDocuments();
    s.activeDocumentCanSplitVertically = false;
    s.activeDocumentCanSplitHorizontally = false;
    s.activePaletteHasPreviousGroup = true;
    return s;
}

// A palette alone in its floating tool window was activated last.
ProgramState FloatingPalette() {
    ProgramState s = TwoDocuments();
    s.activePaletteIsDocument = false;
    s.activePaletteIsTabbedDocument = false;
    s.activePaletteAloneInToolWindow = true;
    return s;
}

// A palette that was made a document.
ProgramState TabbedPalette() {
    ProgramState s = TwoDocuments();
    s.activePaletteIsDocument = false;
    s.activePaletteHasNextGroup = true;
    return s;
}

// A PDF view of the engine with its panes shown, and every dialog and part there.
ProgramState EngineDocument() {
    ProgramState s = TwoDocuments();
    s.activeDocumentIsEngineWindow = true;
    s.pdfViewOpen = true;
    s.activeDocumentWindow = true;
    s.documentPanesShown = true;
    s.customizeDialog = true;
    s.windowsDialog = true;
    s.switchWindowPopup = true;
    s.layoutReset = true;
    return s;
}

struct Row {
    const char* state;
    ProgramState (*make)();
    const char* command;
    CommandAnswer expected;
};

const Row kRows[] = {
    // Nothing open: nothing to close, split, move or list.
    {"nothing", Nothing, "CloseWindow.command", {false, false}},
    {"nothing", Nothing, "CloseDocument.command", {false, false}},
    {"nothing", Nothing, "close.on.exit.internal.command", {false, false}},
    {"nothing", Nothing, "ShowHideDocPanes.command", {false, false}},
    {"nothing", Nothing, "CloseAllDocuments.command", {false, false}},
    {"nothing", Nothing, "Floating.command", {false, false}},
    {"nothing", Nothing, "TabbedDocument.command", {false, false}},
    {"nothing", Nothing, "NewVerticalTabGroup.command", {false, false}},
    {"nothing", Nothing, "MoveNextTabGroup.command", {false, false}},
    {"nothing", Nothing, "Options.command", {true, false}},
    // Parts that are not there disable their commands; the toolbars are always there.
    {"nothing", Nothing, "HideToolbars.command", {true, false}},
    {"nothing", Nothing, "ResetToolbars.command", {true, false}},
    {"nothing", Nothing, "Customize.command", {false, false}},
    {"nothing", Nothing, "ResetWindowsLayout.command", {false, false}},
    {"nothing", Nothing, "SwitchToNextWindow.command", {false, false}},
    {"two documents", TwoDocuments, "Windows.command", {false, false}},
    // Documents that are not the engine's close as windows, not as documents.
    {"two documents", TwoDocuments, "CloseWindow.command", {true, false}},
    {"two documents", TwoDocuments, "CloseDocument.command", {false, false}},
    {"two documents", TwoDocuments, "close.on.exit.internal.command", {false, false}},
    {"two documents", TwoDocuments, "CloseAllDocuments.command", {true, false}},
    {"two documents", TwoDocuments, "NewVerticalTabGroup.command", {true, false}},
    {"two documents", TwoDocuments, "NewHorizontalTabGroup.command", {true, false}},
    {"two documents", TwoDocuments, "MoveNextTabGroup.command", {false, false}},
    {"two documents", TwoDocuments, "MovePreviousTabGroup.command", {false, false}},
    // A document is neither floated nor made a document again; its tab shows it is one.
    {"two documents", TwoDocuments, "Floating.command", {false, false}},
    {"two documents", TwoDocuments, "TabbedDocument.command", {false, true}},
    {"split", SplitSideBySide, "NewVerticalTabGroup.command", {false, false}},
    {"split", SplitSideBySide, "NewHorizontalTabGroup.command", {false, false}},
    {"split", SplitSideBySide, "MoveNextTabGroup.command", {false, false}},
    {"split", SplitSideBySide, "MovePreviousTabGroup.command", {true, false}},
    {"floating palette", FloatingPalette, "Floating.command", {true, true}},
    {"floating palette", FloatingPalette, "TabbedDocument.command", {true, false}},
    {"floating palette", FloatingPalette, "MoveNextTabGroup.command", {false, false}},
    {"tabbed palette", TabbedPalette, "Floating.command", {true, false}},
    {"tabbed palette", TabbedPalette, "TabbedDocument.command", {true, true}},
    {"tabbed palette", TabbedPalette, "MoveNextTabGroup.command", {true, false}},
    {"engine document", EngineDocument, "CloseDocument.command", {true, false}},
    {"engine document", EngineDocument, "close.on.exit.internal.command", {true, false}},
    {"engine document", EngineDocument, "ShowHideDocPanes.command", {true, false}},
    {"engine document", EngineDocument, "Customize.command", {true, false}},
    {"engine document", EngineDocument, "Windows.command", {true, false}},
    {"engine document", EngineDocument, "ResetWindowsLayout.command", {true, false}},
    {"engine document", EngineDocument, "SwitchToNextWindow.command", {true, false}},
    {"engine document", EngineDocument, "SwitchToPrevWindow.command", {true, false}},
    // Never offered, whatever the state.
    {"engine document", EngineDocument, "NoRecentFiles.command", {false, false}},
    {"engine document", EngineDocument, "TileHorizontally.command", {false, false}},
    {"engine document", EngineDocument, "TileVertically.command", {false, false}},
};

TEST(ProgramCommandRows, AnswerFollowsTheProgramState) {
    for (const Row& row : kRows) {
        const ProgramCommandRow* command = FindProgramCommandRow(row.command);
        ASSERT_NE(command, nullptr) << row.command;
        const CommandAnswer answer = command->state(row.make());
        EXPECT_EQ(answer.enabled, row.expected.enabled) << row.state << ": " << row.command;
        EXPECT_EQ(answer.checked, row.expected.checked) << row.state << ": " << row.command;
    }
}

TEST(ProgramCommandRows, EveryRowHasItsOwnNameAndAState) {
    std::set<std::string> names;
    for (const ProgramCommandRow& row : ProgramCommandRows()) {
        const std::string name = row.name ? row.name : "";
        EXPECT_TRUE(name.size() > 8 && name.ends_with(".command")) << "a row named \"" << name << "\"";
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
        EXPECT_NE(row.state, nullptr) << name;
    }
    EXPECT_EQ(names.count("CloseWindow.command"), 1u);
    EXPECT_EQ(names.count("SwitchToPrevWindow.command"), 1u);
}

// What a user can see of a command (its menu text and hint; the customise dialog's name for the
// commands it lists) is in every catalogue the language table builds; a partial one may lack it.
TEST(ProgramCommandRows, EveryTextHasItsEntriesInEveryCatalogue) {
    std::vector<std::string> wanted;
    for (const ProgramCommandRow& row : ProgramCommandRows()) {
        if (row.labelKey) {
            wanted.push_back(row.labelKey);
            wanted.push_back(std::string(row.name) + ".hint");
        }
        if (row.category) {
            wanted.push_back(row.name);
            wanted.push_back(row.category);
        }
    }
    for (const auto& language_row : penvale::test::BuiltLanguages()) {
        const auto catalogue = penvale::test::ReadCatalogueSource(penvale::test::SourceName(language_row));
        ASSERT_FALSE(catalogue.empty()) << language_row.source;
        penvale::test::ExpectNothingLacking(language_row, penvale::test::Lacking(catalogue, wanted),
                                            "the program's commands");
    }
}

// The menu bar names the program's commands by their rows' names, and an item named after its
// text takes the row's label key, not a spelling of its own.
TEST(ProgramCommandRows, TheMenuBarNamesRowsByTheirNames) {
    const auto items = MenuBarItems();
    ASSERT_FALSE(items.empty());
    for (const auto& [menu, item, command] : items) {
        const ProgramCommandRow* row = FindProgramCommandRow(command);
        ASSERT_NE(row, nullptr) << command << " of the menu bar has no row";
        if (!item.empty()) {
            EXPECT_EQ(item, row->labelKey ? row->labelKey : "") << command;
        }
    }
}

// The menus of the menu bar the program's menu groups stand for.
const std::pair<tarvo::engine::MenuGroup, const char*> kGroupMenus[] = {
    {tarvo::engine::MenuGroup::FileClose, "file_tool_or_MenuItem"},
    {tarvo::engine::MenuGroup::RecentFiles, "recent_files_menu"},
    {tarvo::engine::MenuGroup::DocumentPanes, "view__document_tabs__menuitem"},
    {tarvo::engine::MenuGroup::Toolbars, "view__toolbars__menuitem"},
    {tarvo::engine::MenuGroup::Tools, "tools_menu"},
};

std::string List(const std::set<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

// Fault pinned: a row that says it is in a menu the menu-bar resource does not put it in, or an
// item of the resource in a menu its row does not name.
TEST(ProgramCommandRows, TheMenuBarHoldsEachRowInTheMenusOfItsGroups) {
    std::set<std::string> resource, rows;
    for (const MenuBarItem& item : MenuBarItems())
        resource.insert(item.menu + ": " + item.action);
    ASSERT_FALSE(resource.empty());
    for (const ProgramCommandRow& row : ProgramCommandRows()) {
        auto left = static_cast<std::uint32_t>(row.menu);
        for (const auto& [group, menu] : kGroupMenus) {
            if (tarvo::engine::InMenuGroup(row.menu, group))
                rows.insert(std::string(menu) + ": " + row.name);
            left &= ~static_cast<std::uint32_t>(group);
        }
        // The engine's groups are filled by the engine alone.
        EXPECT_EQ(left, 0u) << row.name << " is in a group of the engine's";
    }
    std::set<std::string> onlyResource, onlyRows;
    std::set_difference(resource.begin(), resource.end(), rows.begin(), rows.end(),
                        std::inserter(onlyResource, onlyResource.end()));
    std::set_difference(rows.begin(), rows.end(), resource.begin(), resource.end(),
                        std::inserter(onlyRows, onlyRows.end()));
    EXPECT_TRUE(onlyResource.empty()) << "in MainMenuBar.xrc, not in the rows:" << List(onlyResource);
    EXPECT_TRUE(onlyRows.empty()) << "in the rows, not in MainMenuBar.xrc:" << List(onlyRows);
}

// Fault pinned: a row that says it is on a built-in toolbar the built-in workspace does not put it
// on, or a program command on a built-in toolbar its row does not name.
TEST(ProgramCommandRows, TheBuiltInToolbarsHoldEachRowOfAToolbarGroup) {
    const std::pair<tarvo::engine::ToolbarGroup, const char*> toolbars[] = {
        {tarvo::engine::ToolbarGroup::StandardWindow, "Standard.toolbar"},
    };
    std::set<std::string> workspace, rows;
    for (const auto& [toolbar, command] : WorkspaceButtons())
        if (FindProgramCommandRow(command))
            workspace.insert(toolbar + ": " + command);
    for (const ProgramCommandRow& row : ProgramCommandRows()) {
        if (row.toolbar == tarvo::engine::ToolbarGroup::None)
            continue;
        std::string toolbar = "a toolbar of the engine's";
        for (const auto& [group, name] : toolbars)
            if (row.toolbar == group)
                toolbar = name;
        rows.insert(toolbar + ": " + row.name);
    }
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(workspace, rows) << "the workspace:" << List(workspace) << "\nthe rows:" << List(rows);
}

}  // namespace
