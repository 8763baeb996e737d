// libFuzzer target for workspace.xml as the program reads it back: the bounds on its size and depth,
// the XML document, the version rule and the dispatch of its elements, the main frame's placement
// and the stored layout trees of the tool windows (with stand-in windows). Whatever the file
// holds, a tree it builds keeps its invariants and saves and loads again.
#include "app/settings/workspace_bounds.h"
#include "tests/ui_framework/layout_fakes.h"
#include "ui/framework/model/frame_placement.h"
#include "ui/framework/model/workspace_document.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace layout = tarvo::ui::layout;

namespace {

void LoadTrees(const wxXmlNode& element, int depth) {
    if (depth > 4)
        return;
    for (const wxXmlNode* child = element.GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == "sizerpane") {
            layout_test::FakeHost host;
            layout::LayoutTree tree(host);
            if (tree.Load(*child)) {
                if (!tree.CheckInvariants().empty())
                    std::abort();
                std::unique_ptr<wxXmlNode> saved(tree.Save());
                layout::LayoutTree again(host);
                if (saved && !again.Load(*saved))
                    std::abort();
            }
        } else {
            LoadTrees(*child, depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    wxInitialize();
    wxLog::EnableLogging(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The program parses no file larger or deeper than this (AppSettings::load).
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (size > tarvo::settings::kMaxWorkspaceBytes ||
        !tarvo::settings::XmlNestsWithin(text, tarvo::settings::kMaxWorkspaceDepth))
        return 0;
    wxMemoryInputStream in(data, size);
    wxXmlDocument document;
    if (!document.Load(in, "UTF-8"))
        return 0;
    layout::WorkspaceParts parts;
    parts.mainFrame.load = [](const wxXmlNode& element) { layout::ReadPlacementAttrs(&element); };
    parts.toolWindows.load = [](const wxXmlNode& element) { LoadTrees(element, 0); };
    layout::ApplyWorkspaceDocument(document, parts);
    return 0;
}
