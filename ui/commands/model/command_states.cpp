/*
 * Maps a command kind to its name and, given a snapshot of the program's state, to whether the
 * command is enabled and checked. Neither function keeps state or touches a window, so the same
 * input gives the same answer and callers may ask in any order.
 */
#include "ui/commands/model/command_states.h"

namespace tarvo::ui::commands {

const char* InternalCommandName(InternalCommandKind kind) {
    // The enumerator's value is the index, so the strings must stay in the enumerators' order. Too
    // many strings fail to compile, but too few leave null pointers at the end.
    static const char* const names[kInternalCommandCount] = {
        "CloseWindow.command",
        "CloseDocument.command",
        "close.on.exit.internal.command",
        "NoRecentFiles.command",
        "ShowHideDocPanes.command",
        "HideToolbars.command",
        "ResetToolbars.command",
        "Customize.command",
        "Options.command",
        "Floating.command",
        "TabbedDocument.command",
        "NewVerticalTabGroup.command",
        "NewHorizontalTabGroup.command",
        "TileHorizontally.command",
        "TileVertically.command",
        "MoveNextTabGroup.command",
        "MovePreviousTabGroup.command",
        "CloseAllDocuments.command",
        "ResetWindowsLayout.command",
        "Windows.command",
        "SwitchToNextWindow.command",
        "SwitchToPrevWindow.command",
    };
    // A value cast from outside the enumeration yields the empty string instead of a read past the
    // table.
    const int index = static_cast<int>(kind);
    return index >= 0 && index < kInternalCommandCount ? names[index] : "";
}

CommandAnswer AnswerOf(InternalCommandKind kind, const ProgramState& s) {
    using K = InternalCommandKind;
    // A palette that is not a document may float or become one.
    const bool windowType = s.activePalette && !s.activePaletteIsDocument;
    // There is no default label: a kind without a case drops to the final return and is answered
    // disabled and unchecked.
    switch (kind) {
        case K::kCloseWindow:
            return {s.activeDocumentPalette, false};
        case K::kCloseDocument:
            return {s.activeDocumentPalette && s.activeDocumentIsEngineWindow, false};
        case K::kCloseOnExit:
            return {s.pdfViewOpen, false};
        case K::kNoRecentFiles:
        // These three stay disabled whatever the state holds.
        case K::kTileHorizontally:
        case K::kTileVertically:
            return {false, false};
        case K::kShowHideDocPanes:
            return {s.activeDocumentWindow, false};
        case K::kCustomize:
            return {s.customizeDialog, false};
        case K::kHideToolbars:
        case K::kResetToolbars:
        case K::kOptions:
            return {true, false};
        case K::kFloating:
            // The check mark does not depend on windowType, so an active palette that is a
            // document can be checked and disabled at once.
            return {windowType, s.activePalette && s.activePaletteAloneInToolWindow};
        case K::kTabbedDocument:
            return {windowType, s.activePalette && s.activePaletteIsTabbedDocument};
        case K::kNewVerticalTabGroup:
            return {s.activeDocumentPalette && s.activeDocumentCanSplitVertically, false};
        case K::kNewHorizontalTabGroup:
            return {s.activeDocumentPalette && s.activeDocumentCanSplitHorizontally, false};
        case K::kMoveNextTabGroup:
            // The group flags count only together with activePalette; left set without an active
            // palette, they enable nothing.
            return {s.activePalette && s.activePaletteIsTabbedDocument && s.activePaletteHasNextGroup, false};
        case K::kMovePreviousTabGroup:
            return {s.activePalette && s.activePaletteIsTabbedDocument && s.activePaletteHasPreviousGroup,
                    false};
        case K::kCloseAllDocuments:
            return {s.openDocuments, false};
        case K::kResetWindowsLayout:
            return {s.layoutReset, false};
        case K::kWindows:
            return {s.openDocuments && s.windowsDialog, false};
        case K::kSwitchToNextWindow:
        case K::kSwitchToPrevWindow:
            return {s.switchWindowPopup, false};
    }
    return {};
}

}  // namespace tarvo::ui::commands
