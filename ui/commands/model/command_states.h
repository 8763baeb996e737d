#pragma once
// The state of the program that its own commands look at, and a command's answer to it. Each
// command's row (ui/commands/core/internal_commands.cpp) turns the state into its answer with a
// pure function, so the rules can be checked without any window.

namespace tarvo::ui::commands {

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

}  // namespace tarvo::ui::commands
