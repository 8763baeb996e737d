#pragma once

// workspace.xml of the whole window arrangement: the document built for saving, a loaded
// document applied to the live windows, the layout built into the program, and the reset of the
// window layout. Each top-level element is read and written by the part that owns it (main
// frame, tool windows, dock bars here; toolbars, toolbar frames, recent files and shortcuts by
// the commands layer, which installs them). When the file is read and written is the settings'
// business. GUI thread only.

#include "ui/framework/model/workspace_document.h"

#include <functional>
#include <memory>

class wxXmlDocument;

namespace tarvo::ui::layout {

// The elements the commands layer keeps; an empty member is neither written nor read.
struct CommandWorkspaceParts {
    WorkspaceElementIo toolBars;       // "toolbars"
    WorkspaceElementIo toolbarFrames;  // "toolbarFrames"
    WorkspaceElementIo recentFiles;    // "mru"
    WorkspaceElementIo shortcuts;      // "shortcuts"
    // Undoes what its readers applied, before the built-in layout replaces a document that
    // failed midway.
    std::function<void()> reset;
};
void SetCommandWorkspaceParts(CommandWorkspaceParts parts);

// Fills an empty document with the workspace to save.
void BuildWorkspaceDocument(wxXmlDocument& document);
// Applies a loaded document to the live windows in document order. False when the version is
// missing or below 4 (nothing touched) or when a reader failed; after such a failure the
// windows it made are gone again (tool windows, docked groups, dock-bar rows, the commands
// layer's state), so the built-in layout applied next does not mix with half of the file.
bool ApplyWorkspace(const wxXmlDocument& document);
// The layout built into the program; null when the resource is missing, empty or not
// well-formed.
std::unique_ptr<wxXmlDocument> LoadBuiltInWorkspace();
// Applies the built-in layout; the main frame then centres its normal rectangle on the screen.
bool ApplyBuiltInWorkspace();
// Resets the window layout: the main workspace takes the built-in arrangement, palettes it does
// not place stay open in a tool window, and the first of them is activated.
void RestoreDefaultLayout();

}  // namespace tarvo::ui::layout
