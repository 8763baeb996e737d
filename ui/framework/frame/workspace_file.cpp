// The live windows bound to the workspace document: build, apply, built-in layout and reset.
#include "ui/framework/frame/workspace_file.h"

#include "ui/framework/docking/dock_bar.h"
#include "ui/framework/docking/docked_palettes_holder.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/frame/main_client_window.h"
#include "ui/framework/frame/main_frame.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/palettes_holder.h"
#include "ui/framework/docking/panes_place_holder.h"
#include "ui/framework/documents/tabbed_docs_pane.h"
#include "ui/framework/docking/tool_window.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <vector>

namespace tarvo::ui::layout {

namespace {

// Built on first use. Until SetCommandWorkspaceParts has run, its members are empty, so the
// elements of the commands layer take no part.
CommandWorkspaceParts& CommandParts() {
    static CommandWorkspaceParts parts;
    return parts;
}

// Null when there is no application object, no top window, or a top window that does not implement
// XmlPersistent, so callers must test the result.
XmlPersistent* TopWindowPersistent() {
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return dynamic_cast<XmlPersistent*>(top);
}

bool HasDockBars() {
    for (int orientation = 0; orientation < 4; ++orientation)
        if (DockBar::FromOrientation(orientation))
            return true;
    return false;
}

// The main frame, tool window and dock bar entries capture nothing and look up their windows when
// they run, whereas the commands layer's entries are copied here. A later SetCommandWorkspaceParts
// therefore affects only the next call.
WorkspaceParts LiveParts() {
    const CommandWorkspaceParts& commands = CommandParts();
    WorkspaceParts parts;
    parts.mainFrame.save = []() -> wxXmlNode* {
        XmlPersistent* top = TopWindowPersistent();
        return top ? top->Save() : nullptr;
    };
    parts.mainFrame.load = [](const wxXmlNode& element) {
        if (XmlPersistent* top = TopWindowPersistent())
            top->Load(&element);
    };
    parts.toolWindows.save = [] { return SaveToolWindows(); };
    parts.toolWindows.load = [](const wxXmlNode& element) { LoadToolWindows(&element); };
    parts.toolBars = commands.toolBars;
    parts.dockBars.save = []() -> wxXmlNode* { return HasDockBars() ? DockBar::SaveAll() : nullptr; };
    parts.dockBars.load = [](const wxXmlNode& element) { DockBar::LoadAll(&element); };
    parts.toolbarFrames = commands.toolbarFrames;
    parts.recentFiles = commands.recentFiles;
    parts.shortcuts = commands.shortcuts;
    return parts;
}

// What a document that failed midway may have made goes again: its tool windows, the docked
// groups of the main workspace (with their palettes; the next layout makes them anew by id), the
// split of the document area (its documents stay, in one group), the rows of the dock bars and
// the commands layer's state.
void ResetAppliedLayout() {
    DestroyAllToolWindows();
    if (TabbedDocsPane* pane = FindExistingTabbedDocsPane()) {
        // Merges from the last group down and asks for the groups afresh each time, so the index
        // stays valid as the list shrinks: with three groups, index 2 goes first, then index 1,
        // and group 0 remains.
        for (std::size_t k = pane->GetGroups().size(); k > 1; --k)
            pane->MergeIntoAdjacentTabGroup(pane->GetGroups()[k - 1]->GetHolder(), 2);
    }
    if (MainClientWindow* client = MainClientWindow::Get()) {
        GenericPanesPlaceHolder* placeHolder = client->GetPanesPlaceHolder();
        for (PalettesHolder* holder : GetPalettesHolders(placeHolder)) {
            // Holders of another kind are left alone; only docked groups are taken apart.
            auto* group = dynamic_cast<DockedPalettesHolder*>(holder);
            if (!group)
                continue;
            if (LayoutManager* manager = FindLayoutManager(group, false))
                manager->RemoveWindow(group);
            // Taking the group out of its layout may already have ended it, so its liveness is
            // asked again before Destroy.
            if (PalettesHolder::IsAlive(group))
                group->Destroy();
        }
    }
    for (int orientation = 0; orientation < 4; ++orientation) {
        DockBar* bar = DockBar::FromOrientation(orientation);
        if (!bar)
            continue;
        // The items are copied out first because RemoveToolbar may change the rows these loops
        // walk. The rows keep untyped keys, and the cast back holds only if each key was stored
        // from a wxWindow pointer.
        std::vector<wxWindow*> docked;
        for (const DockBarRows::Row& row : bar->GetRows().Rows())
            for (const DockBarRows::Entry& entry : row)
                docked.push_back(static_cast<wxWindow*>(const_cast<void*>(entry.item)));
        for (wxWindow* toolbar : docked)
            bar->RemoveToolbar(toolbar);
    }
    // An empty std::function throws when called, hence the test.
    if (CommandParts().reset)
        CommandParts().reset();
}

// Skips text and comment nodes between elements. Null in gives null out, which lets lookups be
// chained without a test at each level.
const wxXmlNode* FirstElementChild(const wxXmlNode* node) {
    const wxXmlNode* child = node ? node->GetChildren() : nullptr;
    while (child && child->GetType() != wxXML_ELEMENT_NODE)
        child = child->GetNext();
    return child;
}

// Searches the given node and its later siblings, not their children; with duplicate names the
// first one wins.
const wxXmlNode* NamedElement(const wxXmlNode* first, const wxString& name) {
    for (const wxXmlNode* node = first; node; node = node->GetNext())
        if (node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name)
            return node;
    return nullptr;
}

}  // namespace

void SetCommandWorkspaceParts(CommandWorkspaceParts parts) {
    CommandParts() = std::move(parts);
}

void BuildWorkspaceDocument(wxXmlDocument& document) {
    BuildWorkspaceDocument(document, LiveParts());
}

// Only a failed reader triggers the reset. A refused document also gives false, but it changed
// nothing, so the present layout is kept.
bool ApplyWorkspace(const wxXmlDocument& document) {
    const WorkspaceApplyResult result = ApplyWorkspaceDocument(document, LiveParts());
    if (result == WorkspaceApplyResult::Failed)
        ResetAppliedLayout();
    return result == WorkspaceApplyResult::Applied;
}

std::unique_ptr<wxXmlDocument> LoadBuiltInWorkspace() {
    const wxString text = LoadResourceTextA("IDR_WORKSPACE_XML", "XML");
    if (text.empty())
        return nullptr;
    // The stream reads this buffer in place without copying it, so the buffer must outlive the
    // load. The length is in bytes, which can exceed the number of characters.
    const wxScopedCharBuffer bytes = text.utf8_str();
    wxMemoryInputStream stream(bytes.data(), bytes.length());
    auto document = std::make_unique<wxXmlDocument>();
    // Silences wxWidgets' parse messages until the function returns; the caller learns of a
    // malformed layout from the null result alone.
    wxLogNull quiet;
    if (!document->Load(stream, "UTF-8") || !document->GetRoot())
        return nullptr;
    return document;
}

bool ApplyBuiltInWorkspace() {
    std::unique_ptr<wxXmlDocument> document = LoadBuiltInWorkspace();
    if (!document || !ApplyWorkspace(*document))
        return false;
    // No one chose the built-in rectangle: the frame centres it on the screen it comes up on.
    if (auto* frame = dynamic_cast<MainFrame*>(TopWindowPersistent()))
        frame->CentrePlacementOnWorkArea();
    return true;
}

// Works on the live palettes instead of closing them: they are gathered, parked in one group, and
// partly taken back out when the built-in panes load. Only the panes part of the built-in document
// is read here, unlike ApplyBuiltInWorkspace, which applies the whole of it.
void RestoreDefaultLayout() {
    MainClientWindow* client = MainClientWindow::Get();
    if (!client)
        return;
    // Gathered before anything moves, as the steps below may change the set. Document windows are
    // left out and so are never parked.
    std::vector<Palette*> palettes;
    for (Palette* palette : Palette::All())
        if (!IsDocumentWindow(palette))
            palettes.push_back(palette);

    // Hidden while its panes are rebuilt and shown again once they are fitted.
    client->Hide();
    // Every palette waits in a hidden tool window; the built-in layout takes out the ones it
    // places, and the window closes itself when that leaves it empty.
    auto* parking = new ToolWindow(wxDefaultPosition, wxDefaultSize);
    parking->Hide();
    auto* group = new DockedPalettesHolder(parking->GetPlaceHolder());
    parking->GetLayoutManager()->AddWindow(group, nullptr, 0, 0);
    for (Palette* palette : palettes)
        group->AddPalette(palette);

    // If the document or one of the nested elements is missing, nothing is loaded and the parked
    // palettes simply stay in the tool window.
    if (std::unique_ptr<wxXmlDocument> document = LoadBuiltInWorkspace()) {
        const wxXmlNode* frame = NamedElement(FirstElementChild(document->GetRoot()), "mainframe");
        const wxXmlNode* clientElement = NamedElement(FirstElementChild(frame), "mainclientwindow");
        if (const wxXmlNode* panes = NamedElement(FirstElementChild(clientElement), "panesPlaceHolder"))
            client->GetPanesPlaceHolder()->Load(panes);
    }

    client->FitPanesPlaceHolder();
    client->Show();
    // The window may have closed itself by now, so the pointer is looked up among the existing
    // tool windows before it is dereferenced; the order of the two tests matters.
    if (ToolWindow::All().count(parking) && !parking->IsClosing()) {
        parking->Show();
        parking->GetPlaceHolder()->Layout();
    }
    if (!palettes.empty() && Palette::IsAlive(palettes.front()))
        ActivateOrFloatPalette(palettes.front());
}

}  // namespace tarvo::ui::layout
