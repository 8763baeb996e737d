#pragma once

// The client area of the main frame, between its dock bars: it holds the main docking workspace
// (a panes place holder with the document area inside), takes a whole dragged tool window at one
// of the workspace's edges or as tabbed documents, and is stored as the "mainclientwindow"
// element. One per process. GUI thread only.

#include "ui/framework/docking/docking_site.h"
#include "ui/framework/docking/palette_interfaces.h"

#include <wx/window.h>

namespace tarvo::ui::layout {

class GenericPanesPlaceHolder;

class MainClientWindow : public wxWindow, public XmlPersistent, public DockingSite, public DockingFrame {
public:
    explicit MainClientWindow(wxWindow* frame);
    ~MainClientWindow() override;

    // The main client window while it exists.
    static MainClientWindow* Get();

    GenericPanesPlaceHolder* GetPanesPlaceHolder() const { return placeHolder_; }
    LayoutManager* GetLayoutManager() override;
    // Sizes the workspace to the whole client area.
    void FitPanesPlaceHolder();
    int GetDockCode() const { return dockCode_; }
    wxRect GetPreviewRect() const { return previewRect_; }

    bool CanDock(DraggedObject* dragged) override;
    int HitTest(DraggedObject* dragged, const wxPoint& screenPoint) override;
    void ShowDockPreview(DraggedObject* dragged, int code) override;
    void HideDockPreview(DraggedObject* dragged) override;
    void Dock(DraggedObject* dragged) override;
    void EnterSite(DraggedObject* dragged) override;
    void LeaveSite(DraggedObject* dragged) override;

    wxXmlNode* Save() override;
    bool Load(const wxXmlNode* element) override;

private:
    GenericPanesPlaceHolder* placeHolder_ = nullptr;
    int dockCode_ = 0;
    wxRect previewRect_;
};

}  // namespace tarvo::ui::layout
