#pragma once
// The active document as the program's commands reach it: the panes strip of the active document
// window (F4, the View menu's document panes) and the engine's active document, which follows
// whatever brings a document window to the front. GUI thread only.

#include "ui/commands/core/internal_commands.h"

namespace tarvo::ui::layout {
class Palette;
}

namespace tarvo::ui::document {

// The active document window's panes, or null when the active window shows no document.
tarvo::ui::commands::DocumentPanes* ActiveDocumentPanes();

// Hands the document's model (null for a window without one) to the engine's session as its
// active document and refreshes the menus and toolbars.
void MakeEngineActiveDocument(tarvo::ui::layout::Palette& document);

// Makes every activation of a tabbed document (tab click, Ctrl+Tab, Window menu, Windows dialog,
// an opened or dropped file) make it the engine's active document.
void InstallDocumentActivation();

}  // namespace tarvo::ui::document
