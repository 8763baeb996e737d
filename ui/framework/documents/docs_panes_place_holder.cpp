// The document area: the documents pane and the groups docked beside it.
#include "ui/framework/documents/docs_panes_place_holder.h"

#include "ui/framework/docking/docked_palettes_holder.h"
#include "ui/framework/controls/framework_utils.h"

#include <wx/xml/xml.h>

namespace tarvo::ui::layout {

namespace {
TabbedDocsPanesPlaceHolder* g_docPanes = nullptr;
DocumentsPaneFactory g_paneFactory = nullptr;

// The element must not be null. Text nodes are skipped, and null comes back when no child element
// exists.
const wxXmlNode* FirstChildElement(const wxXmlNode* element) {
    const wxXmlNode* child = element->GetChildren();
    while (child && child->GetType() != wxXML_ELEMENT_NODE)
        child = child->GetNext();
    return child;
}
}  // namespace

void SetDocumentsPaneFactory(DocumentsPaneFactory factory) {
    g_paneFactory = factory;
}

TabbedDocsPanesPlaceHolder::TabbedDocsPanesPlaceHolder(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxPanelNameStr),
      LayoutManagerImpl(this) {
    SetLabel("TabbedDocsPanesPlaceHolder");
    g_docPanes = this;
    // The area is a plain window without a sizer of its own, so its panes are laid out again on
    // each size event.
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Layout(); });
    if (g_paneFactory) {
        // The reference is weak: it turns null by itself when the pane is destroyed, so the uses
        // below test it first.
        documentsPane_ = g_paneFactory(this);
        if (documentsPane_) {
            AddWindow(documentsPane_.get(), nullptr, kSideRight, 0);
            // Adding a window to the layout hides it, so the pane has to be shown afterwards.
            ShowWindow(documentsPane_.get());
        }
    }
}

TabbedDocsPanesPlaceHolder::~TabbedDocsPanesPlaceHolder() {
    // An area that is no longer the registered one must not clear the entry of the one made after
    // it.
    if (g_docPanes == this)
        g_docPanes = nullptr;
}

TabbedDocsPanesPlaceHolder* TabbedDocsPanesPlaceHolder::Get() {
    return g_docPanes;
}

wxWindow* TabbedDocsPanesPlaceHolder::CreateSiteFromXml(const wxXmlNode* element) {
    if (!element)
        return nullptr;
    if (element->GetName() == "tabbeddocspane") {
        // The documents pane is made once; loading only puts it back in place.
        wxWindow* pane = documentsPane_.get();
        // Covers an area made before the factory was installed, or one whose pane has been
        // destroyed. With no factory either, pane stays null, the cast gives null and the caller
        // gets null.
        if (!pane && g_paneFactory)
            documentsPane_ = pane = g_paneFactory(this);
        if (auto* persistent = dynamic_cast<XmlPersistent*>(pane))
            persistent->Load(element);
        return pane;
    }
    if (element->GetName() == "toolpane") {
        auto* group = new DockedPalettesHolder(this);
        if (!group->Load(element)) {
            // The group is already a child of the area, so a failed one has to be destroyed or it
            // would remain there outside the layout.
            group->Destroy();
            return nullptr;
        }
        return group;
    }
    return nullptr;
}

wxXmlNode* TabbedDocsPanesPlaceHolder::Save() {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "docPanesPlaceHolder");
    XmlSaveWindowRect(element, this);
    if (GetRoot()) {
        // The qualified call fetches the layout tree from the base class; an unqualified one would
        // call this override again without end. An empty layout stores just the rectangle.
        if (wxXmlNode* tree = LayoutManagerImpl::Save())
            element->AddChild(tree);
    }
    return element;
}

bool TabbedDocsPanesPlaceHolder::Load(const wxXmlNode* element) {
    if (!element)
        return false;
    XmlApplyWindowRect(element, this);
    const bool loaded = LayoutManagerImpl::Load(FirstChildElement(element));
    // A stored tree without the documents pane must not lose it: it goes back below the rest.
    if (wxWindow* pane = documentsPane_.get(); pane && !FindSite(pane)) {
        AddWindow(pane, nullptr, kSideRight, 0);
        ShowWindow(pane);
    }
    // Tells whether the stored tree loaded; putting the documents pane back does not turn a
    // failure into success.
    return loaded;
}

TabbedDocsPanesPlaceHolder* GetDocPanesPlaceHolder(wxWindow* parent, wxWindow* targetWindow, int side) {
    // Once the area exists, the arguments of later calls are ignored. The constructor registers
    // it, so the next call finds it here.
    if (g_docPanes)
        return g_docPanes;
    auto* holder = new TabbedDocsPanesPlaceHolder(parent);
    // Gives the area its size even when the parent is no layout manager and nothing else would
    // place it. The parent must not be null.
    holder->SetSize(parent->GetClientSize());
    if (auto* manager = dynamic_cast<LayoutManager*>(parent)) {
        // Taking it in hides it; the document area is always shown.
        manager->AddWindow(holder, targetWindow, side, 0);
        manager->ShowWindow(holder);
    }
    return holder;
}

}  // namespace tarvo::ui::layout
