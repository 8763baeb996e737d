// The workspace document's root: version rule, write order and document-order dispatch.
#include "ui/framework/model/workspace_document.h"

#include "ui/framework/model/caught_log.h"
#include "ui/framework/model/xml_attrs.h"

#include <wx/xml/xml.h>

namespace tarvo::ui::layout {

namespace {

// Ties an element name to its member of WorkspaceParts, so one table drives both writing and
// reading. A part without a row in kSlots is neither saved nor loaded.
struct Slot {
    const char* name;
    WorkspaceElementIo WorkspaceParts::*io;
};

// Write order.
constexpr Slot kSlots[] = {
    {"mainframe", &WorkspaceParts::mainFrame},         {"toolwindows", &WorkspaceParts::toolWindows},
    {"toolbars", &WorkspaceParts::toolBars},           {"docbars", &WorkspaceParts::dockBars},
    {"toolbarFrames", &WorkspaceParts::toolbarFrames}, {"mru", &WorkspaceParts::recentFiles},
    {"shortcuts", &WorkspaceParts::shortcuts},
};

}  // namespace

void BuildWorkspaceDocument(wxXmlDocument& document, const WorkspaceParts& parts) {
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "workspace");
    XmlSetIntAttr(root, "version", kWorkspaceVersion);
    // The document owns the root from here on and, through it, each element added below.
    document.SetRoot(root);
    for (const Slot& slot : kSlots) {
        const WorkspaceElementIo& io = parts.*slot.io;
        // Calling an empty std::function would throw, so an unbound writer is passed over first.
        if (!io.save)
            continue;
        if (wxXmlNode* element = io.save())
            root->AddChild(element);
    }
}

WorkspaceApplyResult ApplyWorkspaceDocument(const wxXmlDocument& document, const WorkspaceParts& parts) {
    const wxXmlNode* root = document.GetRoot();
    // The default of 0 rejects a missing version just like version 3; a higher one, such as 5, is
    // accepted.
    if (!root || XmlGetIntAttr(root, "version", 0) < kWorkspaceVersion)
        return WorkspaceApplyResult::Rejected;
    try {
        for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            for (const Slot& slot : kSlots) {
                if (child->GetName() == slot.name) {
                    const WorkspaceElementIo& io = parts.*slot.io;
                    if (io.load)
                        io.load(*child);
                    // Ends the search for the name only. A second element of the same name is
                    // handed to the reader again.
                    break;
                }
            }
        }
    } catch (...) {
        LogCaught("ApplyWorkspaceDocument - the workspace was not applied whole");
        return WorkspaceApplyResult::Failed;
    }
    return WorkspaceApplyResult::Applied;
}

}  // namespace tarvo::ui::layout
