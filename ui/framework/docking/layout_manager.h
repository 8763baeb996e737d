#pragma once

// The window side of the layout tree: a managed window whose child windows are the tree's panes.
// The tree's arithmetic lives in layout_tree.h; this layer moves windows to its rectangles, owns
// the sash windows and turns sash drags into new shares. GUI thread only.

#include "ui/framework/model/layout_tree.h"
#include "ui/framework/docking/palette_interfaces.h"

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <map>
#include <memory>
#include <string>

class wxSashEvent;

namespace tarvo::ui::layout {

class LayoutManagerImpl;
class Palette;

class LayoutManager {
public:
    // Docks the window beside the target window's pane (or at an edge without one), taking it
    // out of any layout above it first.
    virtual void AddWindow(wxWindow* window, wxWindow* targetWindow, int side, int ratio) = 0;
    virtual void HideWindow(wxWindow* window) = 0;
    virtual void ShowWindow(wxWindow* window) = 0;
    // Hides and unparents the window and drops its pane.
    virtual void RemoveWindow(wxWindow* window) = 0;
    // Same signature as wxWindow::Layout, so a window that is also a manager has one Layout.
    virtual bool Layout() = 0;
    // Detaches the site (null: the whole tree); the caller owns the result.
    virtual std::unique_ptr<ILayoutSite> RemoveSite(ILayoutSite* site) = 0;
    // Where the dragged site would be placed, in screen coordinates.
    virtual wxRect GetDockPreviewRect(const ILayoutSite* dragged, const ILayoutSite* target, int side) = 0;
    // The window for a stored leaf element, or null; the embedding window supplies it.
    virtual wxWindow* CreateSiteFromXml(const wxXmlNode* element) = 0;

protected:
    ~LayoutManager() = default;
};

// Sends the sash events of the managed window (ids 100..200) to its manager. It sits first on the
// managed window's handler stack; sash events climb to it as command events.
class SashControlEvtHandler : public wxEvtHandler {
public:
    explicit SashControlEvtHandler(LayoutManagerImpl& manager) : manager_(manager) {}

private:
    void OnSashDragged(wxSashEvent& event);
    LayoutManagerImpl& manager_;
    wxDECLARE_EVENT_TABLE();
};

class LayoutManagerImpl : public LayoutManager, public XmlPersistent, private LayoutHost {
public:
    // Pushes its sash handler onto the window's handler stack; the manager must be destroyed
    // before the window (a window that derives from it is).
    explicit LayoutManagerImpl(wxWindow* window);
    virtual ~LayoutManagerImpl();
    LayoutManagerImpl(const LayoutManagerImpl&) = delete;
    LayoutManagerImpl& operator=(const LayoutManagerImpl&) = delete;

    void AddWindow(wxWindow* window, wxWindow* targetWindow, int side, int ratio) override;
    void HideWindow(wxWindow* window) override;
    void ShowWindow(wxWindow* window) override;
    void RemoveWindow(wxWindow* window) override;
    bool Layout() override;
    std::unique_ptr<ILayoutSite> RemoveSite(ILayoutSite* site) override;
    wxRect GetDockPreviewRect(const ILayoutSite* dragged, const ILayoutSite* target, int side) override;

    // The tree as "sizerpane" elements.
    wxXmlNode* Save() override;
    // Loads into a new tree and keeps the current one unless a root was built.
    bool Load(const wxXmlNode* element) override;

    // A new leaf that wraps the window (the tree never owns the window itself).
    static std::unique_ptr<ILayoutSite> MakeItem(wxWindow* window);
    LayoutSiteItemImpl* FindSite(wxWindow* window, ILayoutSite* from = nullptr) const;
    // Takes the site in; see LayoutTree::DockSite.
    void DockSite(std::unique_ptr<ILayoutSite> site, ILayoutSite* target, int side, int ratio);
    // Turns a released sash into new shares; false when the sash is not in this tree.
    bool ApplySashMove(wxSashEvent& event);

    wxWindow* GetManagedWindow() const { return window_; }
    LayoutTree& GetTree() { return tree_; }
    ILayoutSite* GetRoot() const { return tree_.GetRoot(); }
    std::string Dump() const { return tree_.Dump(); }

private:
    LayoutRect GetClientRect() const override;
    LayoutRect GetOwnRect() const override;
    std::unique_ptr<LayoutSash> CreateSash() override;
    void AdoptWindow(LayoutWindow& window) override;
    void FreezeUpdates(bool freeze) override;
    std::unique_ptr<LayoutWindow> CreateWindowFromXml(const wxXmlNode& element) override;
    void DiscardLoadedWindow(LayoutWindow& window) override;

    // A palette's parent and shown state before a load.
    struct PalettePlace {
        wxWeakRef<wxWindow> parent;
        bool shown = false;
    };
    // Puts every palette inside the discarded window that existed before the load back where it
    // was (or parks it when that place is gone), so a refused load kills no palette.
    static void ReturnPalettes(wxWindow* discarded, const std::map<Palette*, PalettePlace>& places);

    LayoutTree tree_;
    wxWindow* window_;
    std::unique_ptr<SashControlEvtHandler> handler_;
    const std::map<Palette*, PalettePlace>* placesBeforeLoad_ = nullptr;
};

}  // namespace tarvo::ui::layout
