#pragma once

// The document area of the main window: a layout window of its own that holds the documents pane
// and the palette groups docked beside it, stored as the "docPanesPlaceHolder" element. There is
// one per process. GUI thread only.

#include "ui/framework/docking/layout_manager.h"

#include <wx/weakref.h>
#include <wx/window.h>

namespace tarvo::ui::layout {

// Makes the documents pane as a child of the document area. The documents pane's code installs
// it before the main window is made; until then the area holds docked groups only. The pane it
// makes answers "tabbeddocspane" elements through its XmlPersistent side.
using DocumentsPaneFactory = wxWindow* (*)(wxWindow* docPanesPlaceHolder);
void SetDocumentsPaneFactory(DocumentsPaneFactory factory);

class TabbedDocsPanesPlaceHolder : public wxWindow, public LayoutManagerImpl {
public:
    explicit TabbedDocsPanesPlaceHolder(wxWindow* parent);
    ~TabbedDocsPanesPlaceHolder() override;

    // The one document area; null before it is made and after it went.
    static TabbedDocsPanesPlaceHolder* Get();
    // The documents pane inside, or null.
    wxWindow* GetDocumentsPane() const { return documentsPane_.get(); }

    bool Layout() override { return LayoutManagerImpl::Layout(); }
    // "tabbeddocspane": the existing documents pane loads the element; "toolpane": a new docked
    // palette group that loads it (null when it does not).
    wxWindow* CreateSiteFromXml(const wxXmlNode* element) override;
    wxXmlNode* Save() override;
    bool Load(const wxXmlNode* element) override;

private:
    wxWeakRef<wxWindow> documentsPane_;
};

// The document area, made on the first call as a child of parent and docked into parent's
// layout (when parent is a layout manager) beside the target window on the side.
TabbedDocsPanesPlaceHolder* GetDocPanesPlaceHolder(wxWindow* parent, wxWindow* targetWindow, int side);

}  // namespace tarvo::ui::layout

namespace tarvo::ui::layout {

// What the main client window asks of the documents pane when a tool window is dropped on the
// middle of the workspace: each palette it carries becomes a tabbed document.
class DocumentsDropTarget {
public:
    virtual void AddDocument(wxWindow* window, bool show) = 0;

protected:
    ~DocumentsDropTarget() = default;
};

}  // namespace tarvo::ui::layout
