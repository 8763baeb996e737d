// The docking drag: capture, tracking, the site under the pointer, arrows, central docker,
// preview window and the drag source.
#include "ui/framework/docking/drag_manager.h"

#include <wx/app.h>
#include <wx/module.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <functional>

namespace tarvo::ui::layout {

namespace {

bool g_managerMade = false;

const char* const kArrowBitmaps[kDockArrowCount] = {"IDB_DOCK_UP", "IDB_DOCK_DOWN", "IDB_DOCK_LEFT",
                                                    "IDB_DOCK_RIGHT"};

LayoutRect ToLayout(const wxRect& r) {
    return {r.x, r.y, r.width, r.height};
}

bool IsInside(const wxWindow* window, const wxWindow* ancestor) {
    for (const wxWindow* w = window; w; w = w->GetParent())
        if (w == ancestor)
            return true;
    return false;
}

}  // namespace

wxRect GetScreenRect(const wxWindow* window) {
    return window ? window->GetScreenRect() : wxRect();
}

// ---- Central docker ------------------------------------------------------------------------

CentralDocker::CentralDocker() : ImageWindow(nullptr) {
    LoadBitmap("IDB_DOCK_CENTRAL");
    ApplyShape();
}

void CentralDocker::Highlight(int code) {
    static const char* const kNames[] = {"IDB_DOCK_CENTRAL",      "IDB_DOCK_CENTRAL_MIDDLE",
                                         "IDB_DOCK_CENTRAL_UP",   "IDB_DOCK_CENTRAL_DOWN",
                                         "IDB_DOCK_CENTRAL_LEFT", "IDB_DOCK_CENTRAL_RIGHT"};
    const int index = code >= kDockCentre && code <= kDockRight ? code : 0;
    highlighted_ = index;
    if (GetBitmapName() == kNames[index])
        return;
    // Every form has the same outline: the shape stays, the picture changes.
    LoadBitmap(kNames[index]);
    Refresh();
}

int CentralDocker::HitTest(const wxPoint& p) const {
    return CentralDockerHitTest(ToLayout(layout::GetScreenRect(this)), p.x, p.y);
}

// ---- Controlling window and event filter ---------------------------------------------------

// Holds the pointer grab during a drag: a mapped pop-up of one pixel off the screen's corner, as
// X11 grabs only for viewable windows.
class DragManager::ControllingWindow : public wxPopupWindow {
public:
    ControllingWindow(wxWindow* parent, DragManager& manager)
        : wxPopupWindow(parent, wxBORDER_NONE), manager_(manager) {
        SetSize(-10, -10, 1, 1);
        Bind(wxEVT_MOTION, &ControllingWindow::OnMotion, this);
        Bind(wxEVT_LEFT_UP, &ControllingWindow::OnLeftUp, this);
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { manager_.OnCaptureEnded(); });
    }
    // Its owner, the main window, may close during a drag (the program ends): the drag ends
    // without a drop, and the grab is given back before the window goes.
    ~ControllingWindow() override {
        manager_.EndDrag(false);
        if (HasCapture())
            ReleaseMouse();
    }

    wxPoint lastTracked;

private:
    void OnMotion(wxMouseEvent& event) {
        const wxPoint p = ClientToScreen(event.GetPosition());
        if (p == lastTracked)
            return;
        manager_.Track(p);
    }
    void OnLeftUp(wxMouseEvent&) {
        // Releasing the capture reports nothing here: the end of the capture runs at once.
        if (HasCapture())
            ReleaseMouse();
        manager_.OnCaptureEnded();
    }

    DragManager& manager_;
};

// Notes activations for the top-level order, and ends a drag on Escape as a release does.
class DragManager::Filter : public wxEventFilter {
public:
    explicit Filter(DragManager& manager) : manager_(manager) {}
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_ACTIVATE) {
            if (static_cast<wxActivateEvent&>(event).GetActive())
                manager_.NoteActivation(dynamic_cast<wxWindow*>(event.GetEventObject()));
        } else if (type == wxEVT_KEY_DOWN) {
            if (static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE && manager_.dragging_)
                manager_.OnEscape();
        }
        // Listeners see keys; they never swallow them.
        return Event_Skip;
    }

private:
    DragManager& manager_;
};

// ---- Manager -------------------------------------------------------------------------------

DragManager& DragManager::Get() {
    static DragManager manager;
    g_managerMade = true;
    manager.WatchActivations();
    return manager;
}

DragManager::~DragManager() {
    // The windows went with the toolkit; only the filter is left to take back.
    if (filter_)
        wxEvtHandler::RemoveFilter(filter_.get());
}

namespace {

// Deletes the pop-ups and the controlling window while the toolkit still runs.
class DragManagerModule : public wxModule {
public:
    bool OnInit() override { return true; }
    void OnExit() override {
        if (g_managerMade)
            DragManager::Get().Shutdown();
    }

private:
    wxDECLARE_DYNAMIC_CLASS(DragManagerModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(DragManagerModule, wxModule);

}  // namespace

void DragManager::WatchActivations() {
    if (filter_)
        return;
    filter_ = std::make_unique<Filter>(*this);
    wxEvtHandler::AddFilter(filter_.get());
}

void DragManager::Shutdown() {
    if (dragging_)
        EndDrag(false);
    HideCentralDocker(true);
    DestroyPreviewWindow();
    if (wxWindow* w = controllingRef_.get())
        w->Destroy();
    controlling_ = nullptr;
    for (auto& arrow : arrows_)
        if (arrow)
            arrow->Destroy();
    if (filter_) {
        wxEvtHandler::RemoveFilter(filter_.get());
        filter_.reset();
    }
    activationOrder_.clear();
}

DraggedObject* DragManager::Dragged() const {
    // A drop may have deleted the dragged window.
    if (draggedIsWindow_ && !draggedWindow_)
        return nullptr;
    return dragged_;
}

DockingSite* DragManager::GetCurrentSite() const {
    // A site that is a window and went meanwhile is no current site any more.
    if (currentSiteIsWindow_ && !currentSiteWindow_)
        return nullptr;
    return currentSite_;
}

void DragManager::SetCurrentSite(DockingSite* site) {
    currentSite_ = site;
    auto* window = dynamic_cast<wxWindow*>(site);
    currentSiteIsWindow_ = window != nullptr;
    currentSiteWindow_ = window;
}

void DragManager::PrepareForDrag() {
    if (!controllingRef_) {
        controlling_ = new ControllingWindow(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, *this);
        controllingRef_ = controlling_;
    }
    if (!controlling_->IsShown())
        controlling_->Show();
}

void DragManager::BeginDrag(DraggedObject* dragged, const wxRect& rect) {
    dragged_ = dragged;
    auto* window = dynamic_cast<wxWindow*>(dragged);
    draggedIsWindow_ = window != nullptr;
    draggedWindow_ = window;
    PrepareForDrag();
    // A drag ended directly leaves its last site behind; a new one starts over none.
    SetCurrentSite(nullptr);
    currentCode_ = kDockNone;
    if (!controlling_->HasCapture())
        controlling_->CaptureMouse();
    lastMouse_ = wxGetMousePosition();
    static_cast<ControllingWindow*>(controlling_)->lastTracked = lastMouse_;
    trackedRect_ = rect;
    frozen_ = false;
    dragging_ = true;
}

void DragManager::EndDrag(bool drop) {
    if (!dragging_)
        return;
    dragging_ = false;
    // A direct end leaves no grab behind.
    if (controllingRef_ && controlling_->HasCapture())
        controlling_->ReleaseMouse();
    if (wxWindow* w = DraggedWindow())
        w->Refresh();
    if (centralDocker_ && centralDockerRef_)
        centralDocker_->Hide();
    HideDockArrows();
    if (drop) {
        if (DraggedObject* d = Dragged())
            d->MoveTo(trackedRect_);
    }
    dragged_ = nullptr;
    draggedIsWindow_ = false;
    draggedWindow_ = nullptr;
    frozen_ = false;
}

void DragManager::OnCaptureEnded() {
    if (!dragging_)
        return;
    bool docked = false;
    DockingSite* site = GetCurrentSite();
    if (site && currentCode_ != kDockNone) {
        if (DraggedObject* d = Dragged()) {
            site->Dock(d);
            docked = true;
        }
    }
    EndDrag(!docked);
    HideDockArrows();
    SetCurrentSite(nullptr);
    currentCode_ = kDockNone;
}

void DragManager::OnEscape() {
    // Escape ends the drag as a release does: over a site with a code it docks.
    if (controllingRef_ && controlling_->HasCapture())
        controlling_->ReleaseMouse();
    OnCaptureEnded();
    EndDrag(true);
    HideDockArrows();
    SetCurrentSite(nullptr);
    currentCode_ = kDockNone;
}

void DragManager::MoveDraggedWindow(const wxPoint& position) {
    wxWindow* w = DraggedWindow();
    if (!w)
        return;
    w->Move(position);
    w->Refresh();
    w->Update();
}

void DragManager::Track(const wxPoint& p) {
    // 1. Over the arrows' target the arrows show and go before every site.
    DockingSite* candidate = nullptr;
    int code = kDockNone;
    wxWindow* target = GetDockIndicatorsTarget();
    if (target && GetScreenRect(target).Contains(p)) {
        candidate = dynamic_cast<DockingSite*>(target);
        ShowDockIndicators();
        code = HitTestDockIndicators(p);
    } else {
        HideDockArrows();
    }
    // 2. The window stands where the tracker had it before this move.
    MoveDraggedWindow(trackedRect_.GetPosition());
    // 3. Off the arrows: the site under the pointer.
    if (code == kDockNone) {
        candidate = FindSiteAt(p);
        code = candidate ? candidate->HitTest(Dragged(), p) : kDockNone;
    }
    // 4. A new site or code.
    DockingSite* current = GetCurrentSite();
    if (candidate != current || code != currentCode_) {
        if (currentCode_ != kDockNone && current) {
            current->HideDockPreview(Dragged());
            frozen_ = false;
            MoveDraggedWindow(trackedRect_.GetPosition());
        }
        if (current && current != candidate)
            current->LeaveSite(Dragged());
        if (candidate)
            candidate->EnterSite(Dragged());
        SetCurrentSite(candidate);
        if (candidate && code != kDockNone) {
            frozen_ = true;
            candidate->ShowDockPreview(Dragged(), code);
        }
        currentCode_ = code;
    }
    // 5. The tracked rectangle follows the pointer; the window too unless a preview shows.
    const wxPoint delta = p - lastMouse_;
    trackedRect_.Offset(delta);
    lastMouse_ = p;
    if (!frozen_ && delta != wxPoint(0, 0))
        MoveDraggedWindow(trackedRect_.GetPosition());
    // 6.
    if (controllingRef_)
        static_cast<ControllingWindow*>(controlling_)->lastTracked = p;
}

void DragManager::NoteActivation(wxWindow* window) {
    if (!window)
        return;
    wxWindow* top = wxGetTopLevelParent(window);
    if (!top)
        return;
    std::erase_if(activationOrder_, [top](const wxWeakRef<wxWindow>& w) { return !w || w.get() == top; });
    activationOrder_.insert(activationOrder_.begin(), top);
}

std::vector<wxWindow*> DragManager::GetTopLevelOrder() const {
    std::vector<wxWindow*> order;
    for (const wxWeakRef<wxWindow>& w : activationOrder_)
        if (w && wxTopLevelWindows.Find(w.get()))
            order.push_back(w.get());
    // Windows never activated: the newest first.
    for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it)
        if (std::find(order.begin(), order.end(), *it) == order.end())
            order.push_back(*it);
    return order;
}

DockingSite* DragManager::FindSiteAt(const wxPoint& p) {
    wxWindow* dragged = DraggedWindow();
    DraggedObject* object = Dragged();
    for (wxWindow* top : GetTopLevelOrder()) {
        if (!top->IsShown() || top->IsBeingDeleted() || (dragged && IsInside(top, dragged)))
            continue;
        if (!GetScreenRect(top).Contains(p) || !dynamic_cast<DockingSite*>(top))
            continue;
        // The last site under the point in parent-before-children order: the deepest.
        wxWindow* found = top;
        std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
            for (wxWindow* child : parent->GetChildren()) {
                if (child->IsTopLevel())
                    continue;
                if (child->IsShownOnScreen() && GetScreenRect(child).Contains(p) &&
                    dynamic_cast<DockingSite*>(child))
                    found = child;
                walk(child);
            }
        };
        walk(top);
        for (wxWindow* w = found; w; w = w->IsTopLevel() ? nullptr : w->GetParent()) {
            auto* site = dynamic_cast<DockingSite*>(w);
            if (site && site->CanDock(object))
                return site;
        }
        return nullptr;
    }
    return nullptr;
}

// ---- Central docker and preview ------------------------------------------------------------

void DragManager::ShowCentralDocker(DockingSite*) {
    if (!centralDockerRef_) {
        centralDocker_ = new CentralDocker;
        centralDockerRef_ = centralDocker_;
    }
    centralDocker_->ShowWithoutFocus();
}

void DragManager::HideCentralDocker(bool destroy) {
    if (!centralDockerRef_) {
        centralDocker_ = nullptr;
        return;
    }
    if (destroy) {
        centralDocker_->Destroy();
        centralDocker_ = nullptr;
        centralDockerRef_ = nullptr;
    } else {
        centralDocker_->Hide();
    }
}

PatternWindow* DragManager::CreatePreviewWindow() {
    if (!previewRef_) {
        preview_ = new PatternWindow(nullptr);
        previewRef_ = preview_;
    }
    return preview_;
}

void DragManager::DestroyPreviewWindow() {
    if (previewRef_)
        preview_->Destroy();
    preview_ = nullptr;
    previewRef_ = nullptr;
}

// ---- Dock arrows ---------------------------------------------------------------------------

void DragManager::SetDockIndicatorsTarget(wxWindow* target) {
    arrowsTarget_ = target;
}

wxWindow* DragManager::GetDockIndicatorsTarget() const {
    if (arrowsTarget_)
        return arrowsTarget_.get();
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

SimpleImageWindow* DragManager::GetDockArrow(int index) const {
    return index >= 0 && index < kDockArrowCount ? arrows_[index].get() : nullptr;
}

void DragManager::ShowDockIndicators() {
    wxWindow* target = GetDockIndicatorsTarget();
    if (!target)
        return;
    const LayoutRect area = ToLayout(GetScreenRect(target));
    for (int i = 0; i < kDockArrowCount; ++i) {
        if (!arrows_[i])
            arrows_[i] = new SimpleImageWindow(target);
        SimpleImageWindow* arrow = arrows_[i].get();
        // The normal picture, without a repaint: a lit arrow stays lit on screen until repainted.
        arrow->LoadBitmap(kArrowBitmaps[i]);
        const wxBitmap& bitmap = arrow->GetBitmap();
        const LayoutRect r = DockArrowRect(i, area, bitmap.GetWidth(), bitmap.GetHeight());
        arrow->SetSize(r.x, r.y, r.width, r.height);
        arrow->ShowWithoutFocus();
    }
}

int DragManager::HitTestDockIndicators(const wxPoint& p) {
    std::vector<LayoutRect> rects;
    for (const auto& arrow : arrows_)
        rects.push_back(arrow && arrow->IsShown() ? ToLayout(GetScreenRect(arrow.get())) : LayoutRect{});
    const int i = DockArrowAt(rects, p.x, p.y);
    if (i != highlightedArrow_) {
        if (SimpleImageWindow* old = GetDockArrow(highlightedArrow_)) {
            old->LoadBitmap(kArrowBitmaps[highlightedArrow_]);
            old->Refresh();
        }
        if (SimpleImageWindow* lit = GetDockArrow(i)) {
            lit->LoadBitmap(wxString(kArrowBitmaps[i]) + "_HI");
            lit->Refresh();
        }
        highlightedArrow_ = i;
    }
    return i < 0 ? kDockNone : i + kDockUp;
}

void DragManager::HideDockArrows() {
    for (const auto& arrow : arrows_)
        if (arrow && arrow->IsShown())
            arrow->Hide();
}

// ---- Drag source ---------------------------------------------------------------------------

wxSize DragSource::GetDragThreshold() {
    int x = wxSystemSettings::GetMetric(wxSYS_DRAG_X);
    int y = wxSystemSettings::GetMetric(wxSYS_DRAG_Y);
    // The toolkit may not say; the usual desktop value then.
    return wxSize(x > 0 ? x : 4, y > 0 ? y : 4);
}

DragSource::DragSource(wxWindow* source) : source_(source) {
    // A grab the system breaks (another program grabs the pointer) ends the press.
    if (source_)
        source_->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
            pressed_ = false;
            press_ = wxPoint(0, 0);
        });
}

bool DragSource::HandleMouseEvent(const wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        if (pressed_)
            return false;
        pressed_ = true;
        press_ = event.GetPosition();
        DragManager::Get().PrepareForDrag();
        if (source_ && !source_->HasCapture())
            source_->CaptureMouse();
        return false;
    }
    if (type == wxEVT_MOTION) {
        if (!event.LeftIsDown() || !pressed_)
            return false;
        const wxSize threshold = GetDragThreshold();
        const wxPoint p = event.GetPosition();
        if (!DragThresholdExceeded(press_.x, press_.y, p.x, p.y, threshold.x, threshold.y))
            return false;
        // The drag takes the capture over; the release then goes to the drag, not here, so the
        // press ends now (the toolkit would otherwise hand the capture back after the drag).
        pressed_ = false;
        press_ = wxPoint(0, 0);
        if (source_ && source_->HasCapture())
            source_->ReleaseMouse();
        StartDrag();
        return true;
    }
    if (type == wxEVT_LEFT_UP)
        EndDrag();
    return false;
}

void DragSource::EndDrag() {
    pressed_ = false;
    press_ = wxPoint(0, 0);
    if (!source_)
        return;
    if (source_->HasCapture())
        source_->ReleaseMouse();
    source_->Refresh();
}

}  // namespace tarvo::ui::layout
