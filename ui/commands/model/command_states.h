#pragma once
// Whether each of the program's fixed commands is enabled and checked, as a pure function of the
// state of the program that the commands look at. The commands read the state when a menu or a
// toolbar asks, then answer through AnswerOf, so the rules can be checked without any window.

namespace tarvo::ui::commands {

// The fixed commands the main window creates, in creation order.
enum class InternalCommandKind {
    kCloseWindow,
    kCloseDocument,
    kCloseOnExit,
    kNoRecentFiles,
    kShowHideDocPanes,
    kHideToolbars,
    kResetToolbars,
    kCustomize,
    kOptions,
    kFloating,
    kTabbedDocument,
    kNewVerticalTabGroup,
    kNewHorizontalTabGroup,
    kTileHorizontally,
    kTileVertically,
    kMoveNextTabGroup,
    kMovePreviousTabGroup,
    kCloseAllDocuments,
    kResetWindowsLayout,
    kWindows,
    kSwitchToNextWindow,
    kSwitchToPrevWindow,
};
constexpr int kInternalCommandCount = 22;

// The command's name ("CloseWindow.command").
const char* InternalCommandName(InternalCommandKind kind);

struct ProgramState {
    // The palette shown in the active tab group of the documents pane, and what it is.
    bool activeDocumentPalette = false;
    bool activeDocumentIsEngineWindow = false;
    bool activeDocumentCanSplitVertically = false;
    bool activeDocumentCanSplitHorizontally = false;
    // The documents pane holds at least one palette; one of the live palettes is a PDF view.
    bool openDocuments = false;
    bool pdfViewOpen = false;
    // The engine's active document window, and whether its auxiliary panes are shown.
    bool activeDocumentWindow = false;
    bool documentPanesShown = false;
    // The palette activated last, and what it is.
    bool activePalette = false;
    bool activePaletteIsDocument = false;
    bool activePaletteAloneInToolWindow = false;
    bool activePaletteIsTabbedDocument = false;
    bool activePaletteHasNextGroup = false;
    bool activePaletteHasPreviousGroup = false;
    // Parts of the program a command hands its work to; a command whose part is missing is
    // disabled rather than doing nothing.
    bool customizeDialog = false;
    bool windowsDialog = false;
    bool switchWindowPopup = false;
    bool layoutReset = false;
};

struct CommandAnswer {
    bool enabled = false;
    bool checked = false;
    bool operator==(const CommandAnswer&) const = default;
};

CommandAnswer AnswerOf(InternalCommandKind kind, const ProgramState& state);

}  // namespace tarvo::ui::commands
