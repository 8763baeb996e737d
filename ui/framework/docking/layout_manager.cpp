// The window side of the layout tree: pane windows take the tree's rectangles, sash windows come
// from the process-wide id pool, and sash drags become new shares.
#include "ui/framework/docking/layout_manager.h"

#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/palettes_holder.h"
#include "ui/framework/docking/sash_control.h"

#include <wx/app.h>
#include <wx/sashwin.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>
#include <vector>

namespace tarvo::ui::layout {

namespace {

LayoutRect ToLayout(const wxRect& r) {
    return {r.x, r.y, r.width, r.height};
}

// A pane window as the tree sees it. The window may die while its pane is in the tree (a holder
// that emptied destroys itself); then it counts as hidden and takes no rectangles.
class WxLayoutWindow : public LayoutWindow {
public:
    explicit WxLayoutWindow(wxWindow* window) : window_(window), identity_(window) {}

    bool IsShown() const override { return window_ && window_->IsShown(); }
    void Show(bool show) override {
        if (window_)
            window_->Show(show);
    }
    LayoutSize GetSize() const override {
        if (!window_)
            return {};
        const wxSize size = window_->GetSize();
        return {size.x, size.y};
    }
    LayoutRect GetBounds() const override { return window_ ? ToLayout(window_->GetRect()) : LayoutRect{}; }
    void SetBounds(const LayoutRect& r) override {
        if (window_)
            window_->SetSize(r.x, r.y, r.width, r.height, wxSIZE_USE_EXISTING);
    }
    wxXmlNode* Save() const override {
        // A window that stores nothing is left out of the saved tree.
        auto* persistent = dynamic_cast<XmlPersistent*>(window_.get());
        return persistent ? persistent->Save() : nullptr;
    }
    void UpdateTabs() override {
        if (auto* holder = dynamic_cast<PalettesHolder*>(window_.get()))
            holder->UpdateTabs();
    }
    void SetFocus() override {
        if (window_)
            window_->SetFocus();
    }
    const void* Identity() const override { return identity_; }
    std::string Describe() const override {
        if (!window_)
            return "(gone)";
        const wxString label = window_->GetLabel();
        return (label.empty() ? window_->GetName() : label).utf8_string();
    }
    wxWindow* Window() const { return window_.get(); }

private:
    wxWeakRef<wxWindow> window_;
    const void* identity_;
};

class WxLayoutSash : public LayoutSash {
public:
    explicit WxLayoutSash(TSashControl* sash) : sash_(sash), identity_(static_cast<wxObject*>(sash)) {}
    ~WxLayoutSash() override {
        if (!sash_)
            return;
        // A sash that is reporting its own drag goes once its handler has returned.
        if (sash_->IsHandlingMouse()) {
            sash_->Hide();
            wxTheApp->ScheduleForDestruction(sash_.get());
        } else {
            delete sash_.get();
        }
    }
    int GetId() const override { return sash_ ? sash_->GetId() : -1; }
    const void* Identity() const override { return identity_; }
    void Place(bool vertical, int lower, int upper, const LayoutRect& r) override {
        if (!sash_)
            return;
        sash_->vertical = vertical;
        sash_->lowerLimit = lower;
        sash_->upperLimit = upper;
        sash_->SetSize(r.x, r.y, std::max(0, r.width), std::max(0, r.height));
        if (!sash_->IsShown())
            sash_->Show();
    }

private:
    wxWeakRef<TSashControl> sash_;
    // As the event names it: its event object.
    const void* identity_;
};

}  // namespace

// ---- Sash events ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(SashControlEvtHandler, wxEvtHandler)
    EVT_SASH_DRAGGED_RANGE(TSashControl::kFirstId, TSashControl::kLastId,
                           SashControlEvtHandler::OnSashDragged) wxEND_EVENT_TABLE()

        void SashControlEvtHandler::OnSashDragged(wxSashEvent& event) {
    // A sash of another tree (a nested window's) goes on up.
    if (!manager_.ApplySashMove(event))
        event.Skip();
}

// ---- Manager -------------------------------------------------------------------------------

LayoutManagerImpl::LayoutManagerImpl(wxWindow* window)
    : tree_(*this), window_(window), handler_(std::make_unique<SashControlEvtHandler>(*this)) {
    window_->PushEventHandler(handler_.get());
}

LayoutManagerImpl::~LayoutManagerImpl() {
    window_->RemoveEventHandler(handler_.get());
    // The tree (and its sash windows) goes before the handler that served them.
    tree_.RemoveSite(nullptr).reset();
}

std::unique_ptr<ILayoutSite> LayoutManagerImpl::MakeItem(wxWindow* window) {
    return std::make_unique<LayoutSiteItemImpl>(std::make_unique<WxLayoutWindow>(window));
}

LayoutSiteItemImpl* LayoutManagerImpl::FindSite(wxWindow* window, ILayoutSite* from) const {
    return tree_.FindSite(window, from);
}

void LayoutManagerImpl::AddWindow(wxWindow* window, wxWindow* targetWindow, int side, int ratio) {
    if (!window)
        return;
    if (LayoutManager* other = FindLayoutManager(window, false))
        other->RemoveWindow(window);
    tree_.DockSite(MakeItem(window), targetWindow ? FindSite(targetWindow) : nullptr, side, ratio);
}

void LayoutManagerImpl::HideWindow(wxWindow* window) {
    tree_.HideSite(FindSite(window));
}

void LayoutManagerImpl::ShowWindow(wxWindow* window) {
    tree_.ShowSite(FindSite(window));
}

void LayoutManagerImpl::RemoveWindow(wxWindow* window) {
    if (!window)
        return;
    LayoutSiteItemImpl* item = FindSite(window);
    Unparent(window);
    if (item)
        tree_.RemoveSite(item).reset();
}

bool LayoutManagerImpl::Layout() {
    tree_.Layout();
    return true;
}

std::unique_ptr<ILayoutSite> LayoutManagerImpl::RemoveSite(ILayoutSite* site) {
    return tree_.RemoveSite(site);
}

void LayoutManagerImpl::DockSite(std::unique_ptr<ILayoutSite> site, ILayoutSite* target, int side,
                                 int ratio) {
    tree_.DockSite(std::move(site), target, side, ratio);
}

wxRect LayoutManagerImpl::GetDockPreviewRect(const ILayoutSite* dragged, const ILayoutSite* target,
                                             int side) {
    const LayoutRect r = tree_.GetDockPreviewRect(dragged, target, side);
    const wxPoint topLeft = window_->ClientToScreen(wxPoint(r.x, r.y));
    const wxPoint bottomRight = window_->ClientToScreen(wxPoint(r.x + r.width - 1, r.y + r.height - 1));
    return wxRect(topLeft, bottomRight);
}

bool LayoutManagerImpl::ApplySashMove(wxSashEvent& event) {
    const wxRect drag = event.GetDragRect();
    // Matched by source as well as id: another window's event with an id of the sash range (the
    // documents pane uses the range too) must not move this tree's panes.
    return tree_.ApplySashMove(event.GetId(), static_cast<const void*>(event.GetEventObject()), drag.x,
                               drag.y);
}

wxXmlNode* LayoutManagerImpl::Save() {
    return tree_.Save();
}

bool LayoutManagerImpl::Load(const wxXmlNode* element) {
    if (!element)
        return false;
    // Where every palette is before the load: the windows made for a refused tree are destroyed,
    // and palettes they took in must not die with them.
    std::map<Palette*, PalettePlace> places;
    for (Palette* palette : Palette::All())
        places[palette] = {palette->GetParent(), palette->IsShown()};
    placesBeforeLoad_ = &places;
    const bool loaded = tree_.Load(*element);
    placesBeforeLoad_ = nullptr;
    return loaded;
}

// ---- Host side -----------------------------------------------------------------------------

LayoutRect LayoutManagerImpl::GetClientRect() const {
    return ToLayout(window_->GetClientRect());
}

LayoutRect LayoutManagerImpl::GetOwnRect() const {
    return ToLayout(window_->GetRect());
}

std::unique_ptr<LayoutSash> LayoutManagerImpl::CreateSash() {
    TSashControl* sash = TSashControl::Create(window_);
    return sash ? std::make_unique<WxLayoutSash>(sash) : nullptr;
}

void LayoutManagerImpl::AdoptWindow(LayoutWindow& window) {
    wxWindow* w = static_cast<WxLayoutWindow&>(window).Window();
    if (w && w->GetParent() != window_)
        w->Reparent(window_);
}

void LayoutManagerImpl::FreezeUpdates(bool freeze) {
    if (freeze)
        window_->Freeze();
    else if (window_->IsFrozen())
        window_->Thaw();
}

std::unique_ptr<LayoutWindow> LayoutManagerImpl::CreateWindowFromXml(const wxXmlNode& element) {
    wxWindow* window = CreateSiteFromXml(&element);
    return window ? std::make_unique<WxLayoutWindow>(window) : nullptr;
}

void LayoutManagerImpl::DiscardLoadedWindow(LayoutWindow& window) {
    wxWindow* w = static_cast<WxLayoutWindow&>(window).Window();
    if (!w)
        return;
    if (placesBeforeLoad_)
        ReturnPalettes(w, *placesBeforeLoad_);
    w->Destroy();
}

void LayoutManagerImpl::ReturnPalettes(wxWindow* discarded, const std::map<Palette*, PalettePlace>& places) {
    std::vector<Palette*> inside;
    std::function<void(wxWindow*)> collect = [&](wxWindow* parent) {
        for (wxWindow* child : parent->GetChildren()) {
            if (auto* palette = dynamic_cast<Palette*>(child); palette && places.count(palette))
                inside.push_back(palette);
            else
                collect(child);
        }
    };
    collect(discarded);
    for (Palette* palette : inside) {
        const PalettePlace& place = places.at(palette);
        wxWindow* parent = place.parent.get();
        // A parent that went meanwhile, or that is being discarded too, cannot take it back.
        bool usable = parent != nullptr;
        for (wxWindow* w = parent; w && usable; w = w->GetParent())
            usable = w != discarded;
        if (!usable) {
            Unparent(palette);
            continue;
        }
        palette->Hide();
        if (palette->GetParent() != parent)
            palette->Reparent(parent);
        palette->Show(place.shown);
    }
}

}  // namespace tarvo::ui::layout
