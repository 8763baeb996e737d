#pragma once

// The root of workspace.xml without any window: the version rule, the order in which the
// top-level elements are written, and the dispatch of a loaded document's elements to their
// readers in document order. The window framework binds the real readers and writers
// (workspace_file.h); tests bind fakes.

#include <functional>

class wxXmlDocument;
class wxXmlNode;

namespace tarvo::ui::layout {

// What the program writes; a document below it is not applied.
constexpr int kWorkspaceVersion = 4;

// The writer and the reader of one top-level element.
struct WorkspaceElementIo {
    // A new element (the caller owns it), or null when there is nothing to keep. Empty: the
    // element is not written.
    std::function<wxXmlNode*()> save;
    // Applies the element; may throw, which ends the application of the document. Empty: the
    // element is skipped.
    std::function<void(const wxXmlNode& element)> load;
};

// The top-level elements, in the order they are written.
struct WorkspaceParts {
    WorkspaceElementIo mainFrame;      // "mainframe"
    WorkspaceElementIo toolWindows;    // "toolwindows"
    WorkspaceElementIo toolBars;       // "toolbars"
    WorkspaceElementIo dockBars;       // "docbars"
    WorkspaceElementIo toolbarFrames;  // "toolbarFrames"
    WorkspaceElementIo recentFiles;    // "mru"
    WorkspaceElementIo shortcuts;      // "shortcuts"
};

// Fills an empty document: the root "workspace" with "version" 4, then the element of every part
// that gives one, in the order above.
void BuildWorkspaceDocument(wxXmlDocument& document, const WorkspaceParts& parts);

enum class WorkspaceApplyResult {
    Applied,
    // No root, or a version missing or below 4: nothing was touched.
    Rejected,
    // A reader threw: the elements before it stay applied.
    Failed,
};

// Hands every element child of the root, in document order, to the reader of its name; other
// names (a top-level "palettes" among them) are skipped.
WorkspaceApplyResult ApplyWorkspaceDocument(const wxXmlDocument& document, const WorkspaceParts& parts);

}  // namespace tarvo::ui::layout
