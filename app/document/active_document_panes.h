#pragma once
// The panes strip of the active document window, as the program's own pane commands (F4, the
// View menu's document panes) reach it. GUI thread only.

#include "ui/commands/internal_commands.h"

namespace tarvo::ui::document {

// The active document window's panes, or null when the active window shows no document.
tarvo::ui::commands::DocumentPanes* ActiveDocumentPanes();

}  // namespace tarvo::ui::document
