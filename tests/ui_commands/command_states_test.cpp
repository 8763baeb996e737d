// The enabled and checked states of the program's fixed commands for the states of the program
// they depend on.
#include "ui/commands/model/command_states.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvo::ui::commands;
using K = InternalCommandKind;

namespace {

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
    K kind;
    CommandAnswer expected;
};

const Row kRows[] = {
    // Nothing open: nothing to close, split, move or list.
    {"nothing", Nothing, K::kCloseWindow, {false, false}},
    {"nothing", Nothing, K::kCloseDocument, {false, false}},
    {"nothing", Nothing, K::kCloseOnExit, {false, false}},
    {"nothing", Nothing, K::kShowHideDocPanes, {false, false}},
    {"nothing", Nothing, K::kCloseAllDocuments, {false, false}},
    {"nothing", Nothing, K::kFloating, {false, false}},
    {"nothing", Nothing, K::kTabbedDocument, {false, false}},
    {"nothing", Nothing, K::kNewVerticalTabGroup, {false, false}},
    {"nothing", Nothing, K::kMoveNextTabGroup, {false, false}},
    {"nothing", Nothing, K::kOptions, {true, false}},
    // Parts that are not there disable their commands; the toolbars are always there.
    {"nothing", Nothing, K::kHideToolbars, {true, false}},
    {"nothing", Nothing, K::kResetToolbars, {true, false}},
    {"nothing", Nothing, K::kCustomize, {false, false}},
    {"nothing", Nothing, K::kResetWindowsLayout, {false, false}},
    {"nothing", Nothing, K::kSwitchToNextWindow, {false, false}},
    {"two documents", TwoDocuments, K::kWindows, {false, false}},
    // Documents that are not the engine's close as windows, not as documents.
    {"two documents", TwoDocuments, K::kCloseWindow, {true, false}},
    {"two documents", TwoDocuments, K::kCloseDocument, {false, false}},
    {"two documents", TwoDocuments, K::kCloseOnExit, {false, false}},
    {"two documents", TwoDocuments, K::kCloseAllDocuments, {true, false}},
    {"two documents", TwoDocuments, K::kNewVerticalTabGroup, {true, false}},
    {"two documents", TwoDocuments, K::kNewHorizontalTabGroup, {true, false}},
    {"two documents", TwoDocuments, K::kMoveNextTabGroup, {false, false}},
    {"two documents", TwoDocuments, K::kMovePreviousTabGroup, {false, false}},
    // A document is neither floated nor made a document again; its tab shows it is one.
    {"two documents", TwoDocuments, K::kFloating, {false, false}},
    {"two documents", TwoDocuments, K::kTabbedDocument, {false, true}},
    {"split", SplitSideBySide, K::kNewVerticalTabGroup, {false, false}},
    {"split", SplitSideBySide, K::kNewHorizontalTabGroup, {false, false}},
    {"split", SplitSideBySide, K::kMoveNextTabGroup, {false, false}},
    {"split", SplitSideBySide, K::kMovePreviousTabGroup, {true, false}},
    {"floating palette", FloatingPalette, K::kFloating, {true, true}},
    {"floating palette", FloatingPalette, K::kTabbedDocument, {true, false}},
    {"floating palette", FloatingPalette, K::kMoveNextTabGroup, {false, false}},
    {"tabbed palette", TabbedPalette, K::kFloating, {true, false}},
    {"tabbed palette", TabbedPalette, K::kTabbedDocument, {true, true}},
    {"tabbed palette", TabbedPalette, K::kMoveNextTabGroup, {true, false}},
    {"engine document", EngineDocument, K::kCloseDocument, {true, false}},
    {"engine document", EngineDocument, K::kCloseOnExit, {true, false}},
    {"engine document", EngineDocument, K::kShowHideDocPanes, {true, false}},
    {"engine document", EngineDocument, K::kCustomize, {true, false}},
    {"engine document", EngineDocument, K::kWindows, {true, false}},
    {"engine document", EngineDocument, K::kResetWindowsLayout, {true, false}},
    {"engine document", EngineDocument, K::kSwitchToNextWindow, {true, false}},
    {"engine document", EngineDocument, K::kSwitchToPrevWindow, {true, false}},
    // Never offered, whatever the state.
    {"engine document", EngineDocument, K::kNoRecentFiles, {false, false}},
    {"engine document", EngineDocument, K::kTileHorizontally, {false, false}},
    {"engine document", EngineDocument, K::kTileVertically, {false, false}},
};

TEST(CommandStates, AnswerFollowsTheProgramState) {
    for (const Row& row : kRows) {
        const CommandAnswer answer = AnswerOf(row.kind, row.make());
        EXPECT_EQ(answer.enabled, row.expected.enabled) << row.state << ": " << InternalCommandName(row.kind);
        EXPECT_EQ(answer.checked, row.expected.checked) << row.state << ": " << InternalCommandName(row.kind);
    }
}

TEST(CommandStates, EveryKindHasItsOwnName) {
    for (int i = 0; i < kInternalCommandCount; ++i) {
        const std::string name = InternalCommandName(static_cast<K>(i));
        EXPECT_FALSE(name.empty()) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(name, InternalCommandName(static_cast<K>(j)));
    }
    EXPECT_STREQ(InternalCommandName(K::kCloseWindow), "CloseWindow.command");
    EXPECT_STREQ(InternalCommandName(K::kSwitchToPrevWindow), "SwitchToPrevWindow.command");
}

}  // namespace
