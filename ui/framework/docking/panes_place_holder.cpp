// Panes place holders: the groups of a layout, its palettes, and its "panesPlaceHolder" element.
#include "ui/framework/docking/panes_place_holder.h"

#include "ui/framework/docking/docked_palettes_holder.h"
#include "ui/framework/documents/docs_panes_place_holder.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/docking/palette.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <functional>

namespace tarvo::ui::layout {

// Finds groups and palettes by walking the child windows, and turns the layout tree into XML and
// back. The walks keep no lists between calls, so groups that are added, hidden or emptied need no
// bookkeeping here; the one remembered thing is activePalette, which GetActivePalette checks
// against the shown palettes. Save wraps the tree of LayoutManagerImpl in an element with the
// window's rectangle, Load unwraps it, and CreateSiteFromXml turns a stored pane element into a
// window.
GenericPanesPlaceHolder::GenericPanesPlaceHolder(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxPanelNameStr),
      LayoutManagerImpl(this) {
    SetLabel("GenericPanesPlaceHolder");
    // Layout is the override that runs the layout tree, not the sizer layout of wxWindow.
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Layout(); });
}

GenericPanesPlaceHolder::~GenericPanesPlaceHolder() = default;

int GenericPanesPlaceHolder::CountShownHolders() {
    // IsShown is the holder's own flag, so groups inside a hidden tool window still count.
    const std::vector<PalettesHolder*> holders = GetPalettesHolders(this);
    return static_cast<int>(
        std::count_if(holders.begin(), holders.end(), [](PalettesHolder* h) { return h->IsShown(); }));
}

std::vector<Palette*> GenericPanesPlaceHolder::GetShownPalettes() {
    std::vector<Palette*> result;
    for (PalettesHolder* holder : GetPalettesHolders(this)) {
        if (!holder->IsShown())
            continue;
        const std::vector<Palette*> palettes = holder->GetPalettes();
        result.insert(result.end(), palettes.begin(), palettes.end());
    }
    return result;
}

std::vector<Palette*> GenericPanesPlaceHolder::GetAllPalettes() {
    std::vector<Palette*> result;
    // Descends into palettes too, so a palette nested in another one is found, after its parent.
    std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
        for (wxWindow* child : parent->GetChildren()) {
            if (auto* palette = dynamic_cast<Palette*>(child))
                result.push_back(palette);
            walk(child);
        }
    };
    walk(this);
    return result;
}

Palette* GenericPanesPlaceHolder::GetActivePalette() {
    if (!activePalette)
        return nullptr;
    // The stored pointer is only compared, not dereferenced. A palette found not shown is
    // forgotten: showing it again does not make it active until SetActivePalette is called.
    const std::vector<Palette*> shown = GetShownPalettes();
    if (std::find(shown.begin(), shown.end(), activePalette) == shown.end())
        activePalette = nullptr;
    return activePalette;
}

wxWindow* GenericPanesPlaceHolder::CreateSiteFromXml(const wxXmlNode* element) {
    if (!element)
        return nullptr;
    // The document area is made once with the main workspace; loading only re-places it.
    if (element->GetName() == "docPanesPlaceHolder") {
        TabbedDocsPanesPlaceHolder* area = TabbedDocsPanesPlaceHolder::Get();
        return area && area->Load(element) ? area : nullptr;
    }
    if (element->GetName() != "toolpane")
        return nullptr;
    auto* group = new DockedPalettesHolder(this);
    // The group is already a child window here, so a failed load must destroy it or an empty group
    // would stay behind.
    if (!group->Load(element)) {
        group->Destroy();
        return nullptr;
    }
    return group;
}

wxXmlNode* GenericPanesPlaceHolder::Save() {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "panesPlaceHolder");
    XmlSaveWindowRect(element, this);
    // Without a tree the element still carries the rectangle.
    if (GetRoot()) {
        if (wxXmlNode* tree = LayoutManagerImpl::Save())
            element->AddChild(tree);
    }
    return element;
}

bool GenericPanesPlaceHolder::Load(const wxXmlNode* element) {
    if (!element)
        return false;
    XmlApplyWindowRect(element, this);
    const wxXmlNode* child = element->GetChildren();
    // Skips text and comment nodes. Only the first element is loaded as the tree; with none, null
    // is passed on.
    while (child && child->GetType() != wxXML_ELEMENT_NODE)
        child = child->GetNext();
    return LayoutManagerImpl::Load(child);
}

std::vector<PalettesHolder*> GetPalettesHolders(wxWindow* window) {
    std::vector<PalettesHolder*> result;
    if (!window)
        return result;
    std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
        for (wxWindow* child : parent->GetChildren()) {
            // The else belongs to the cast, so a holder that is no longer alive is skipped
            // together with its inside.
            if (auto* holder = dynamic_cast<PalettesHolder*>(child)) {
                // A group that emptied is on its way out.
                if (PalettesHolder::IsAlive(holder))
                    result.push_back(holder);
            } else {
                walk(child);
            }
        }
    };
    walk(window);
    return result;
}

PalettesHolder* GetFirstShownHolder(wxWindow* window) {
    for (PalettesHolder* holder : GetPalettesHolders(window))
        if (holder->IsShown())
            return holder;
    return nullptr;
}

}  // namespace tarvo::ui::layout
