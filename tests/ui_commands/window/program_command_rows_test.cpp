// The program's own commands are declared once, a row each: their names, texts, menu places and
// states come from the rows. The rows are joined to the menu bar and the catalogues only by names,
// so a name spelt one way here and another there fails here rather than vanishing at run time.
#include "ui/commands/core/internal_commands.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace tarvo::ui::commands;

namespace {

std::filesystem::path SourceTree() {
    return penvale::test::DataDir().parent_path().parent_path();
}

std::set<std::string> CatalogueKeys(const std::string& language) {
    std::ifstream in(SourceTree() / "resources" / "lang" / (language + ".po"));
    std::set<std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("msgid \"", 0) == 0 && line.size() > 8)
            keys.insert(line.substr(7, line.size() - 8));
    }
    return keys;
}

// The menu bar's items that name a command: (item name, command).
std::vector<std::pair<std::string, std::string>> MenuBarActions() {
    wxXmlDocument document;
    const std::filesystem::path path = SourceTree() / "resources" / "xrc" / "MainMenuBar.xrc";
    EXPECT_TRUE(document.Load(path.string())) << path;
    std::vector<std::pair<std::string, std::string>> actions;
    std::vector<wxXmlNode*> pending{document.GetRoot()};
    while (!pending.empty()) {
        wxXmlNode* node = pending.back();
        pending.pop_back();
        for (wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext()) {
            if (child->GetName() == "action")
                actions.emplace_back(node->GetAttribute("name").utf8_string(),
                                     child->GetNodeContent().utf8_string());
            pending.push_back(child);
        }
    }
    return actions;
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
// commands it lists) is in both catalogues.
TEST(ProgramCommandRows, EveryTextHasItsEntriesInBothCatalogues) {
    for (const std::string language : {"en", "ru"}) {
        const std::set<std::string> keys = CatalogueKeys(language);
        ASSERT_FALSE(keys.empty()) << language;
        for (const ProgramCommandRow& row : ProgramCommandRows()) {
            std::vector<std::string> wanted;
            if (row.labelKey) {
                wanted.push_back(row.labelKey);
                wanted.push_back(std::string(row.name) + ".hint");
            }
            if (row.category) {
                wanted.push_back(row.name);
                wanted.push_back(row.category);
            }
            for (const std::string& key : wanted)
                EXPECT_EQ(keys.count(key), 1u) << language << ".po lacks " << key;
        }
    }
}

// The menu bar names the program's commands by their rows' names, and an item named after its
// text takes the row's label key, not a spelling of its own.
TEST(ProgramCommandRows, TheMenuBarNamesRowsByTheirNames) {
    const auto actions = MenuBarActions();
    ASSERT_FALSE(actions.empty());
    for (const auto& [item, command] : actions) {
        const ProgramCommandRow* row = FindProgramCommandRow(command);
        ASSERT_NE(row, nullptr) << command << " of the menu bar has no row";
        if (!item.empty()) {
            EXPECT_EQ(item, row->labelKey ? row->labelKey : "") << command;
        }
    }
}

}  // namespace
