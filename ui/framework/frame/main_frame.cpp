// The main frame: dock bars, the client window, commands, the orderly close and the placement.
#include "ui/framework/frame/main_frame.h"

#include "ui/framework/docking/dock_bar.h"
#include "ui/framework/docking/drag_manager.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/frame/main_client_window.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/palettes_holder.h"
#include "ui/framework/docking/panes_place_holder.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/xrc/xrc_handlers.h"
#include "platform/toolkit/toolkit.h"

#include <wx/display.h>
#include <wx/xml/xml.h>

#include <algorithm>

namespace tarvo::ui::layout {

namespace {
MainFrame* g_mainFrame = nullptr;
void (*g_hideFloatingFrames)() = nullptr;
void (*g_destroyFloatingFrames)() = nullptr;

LayoutRect ToLayoutRect(const wxRect& r) {
    return {r.x, r.y, r.width, r.height};
}

// Whether a modal window of the program is up: a dialog of ours, or one of GTK's own (a message
// box, a file chooser) that wxWidgets keeps no window for.
bool IsModalWindowShown() {
    const platform::toolkit::Functions& gtk = platform::toolkit::Toolkit();
    if (!gtk.gtk_window_list_toplevels || !gtk.g_list_free || !gtk.gtk_window_get_modal ||
        !gtk.gtk_widget_get_visible)
        return false;
    bool shown = false;
    GList* windows = gtk.gtk_window_list_toplevels();
    for (GList* w = windows; w && !shown; w = w->next)
        shown = gtk.gtk_window_get_modal(static_cast<GtkWindow*>(w->data)) &&
                gtk.gtk_widget_get_visible(static_cast<GtkWidget*>(w->data));
    gtk.g_list_free(windows);
    return shown;
}

// Writes the window's owner afresh, so the window manager reads it again, and raises the window
// without activating it (the toolkit's Raise presents it, taking the focus).
void KeepAboveOwner(wxWindow* window, wxWindow* owner) {
    const platform::toolkit::Functions& gtk = platform::toolkit::Toolkit();
    if (!window->GetHandle() || !owner->GetHandle())
        return;
    auto* native = reinterpret_cast<GtkWindow*>(window->GetHandle());
    if (gtk.gtk_window_set_transient_for) {
        gtk.gtk_window_set_transient_for(native, nullptr);
        gtk.gtk_window_set_transient_for(native, reinterpret_cast<GtkWindow*>(owner->GetHandle()));
    }
    if (GdkWindow* gdk = gtk.gtk_widget_get_window && gtk.gdk_window_raise
                             ? gtk.gtk_widget_get_window(window->GetHandle())
                             : nullptr)
        gtk.gdk_window_raise(gdk);
}
}  // namespace

void SetFloatingFrameHooks(void (*hide)(), void (*destroy)()) {
    g_hideFloatingFrames = hide;
    g_destroyFloatingFrames = destroy;
}

MainFrame* GetMainFrame() {
    return g_mainFrame;
}

MainFrame::MainFrame(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE) {
    g_mainFrame = this;
    // The program's own resource handlers join the standard ones once per process.
    static bool handlersAdded = false;
    if (!handlersAdded) {
        res::InitAllHandlers();
        handlersAdded = true;
    }
    for (int orientation = kDockBarTop; orientation <= kDockBarRight; ++orientation)
        bars_[orientation] = DockBar::Create(this, orientation);
    client_ = new MainClientWindow(this);
    client_->Show();
    normal_ = GetRect();
    placement_.normal = ToLayoutRect(normal_);

    Bind(wxEVT_SIZE, &MainFrame::OnSize, this);
    Bind(wxEVT_MOVE, &MainFrame::OnMove, this);
    Bind(wxEVT_MAXIMIZE, &MainFrame::OnMaximize, this);
    Bind(wxEVT_ACTIVATE, &MainFrame::OnActivate, this);
    Bind(wxEVT_SET_FOCUS, &MainFrame::OnSetFocus, this);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
    Bind(wxEVT_MENU, &MainFrame::OnCommand, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &MainFrame::OnSettingsChanged, this);
    Bind(wxEVT_IDLE, &MainFrame::OnIdle, this);
    LayoutBars();
}

MainFrame::~MainFrame() {
    DestroyAllToolWindows();
    if (g_destroyFloatingFrames)
        g_destroyFloatingFrames();
    DragManager::Get().HideCentralDocker(true);
}

DockBar* MainFrame::GetDockBar(int orientation) const {
    return orientation >= 0 && orientation <= 3 ? bars_[orientation] : nullptr;
}

void MainFrame::LayoutBars() {
    const wxSize size = GetClientSize();
    laidOutSize_ = size;
    const int w = size.x;
    const int h = size.y;
    int thickness[4] = {kMinDockBarThickness, kMinDockBarThickness, kMinDockBarThickness,
                        kMinDockBarThickness};
    auto place = [&](int orientation, int height, int topHeight) {
        DockBar* bar = bars_[orientation];
        if (!bar)
            return;
        const wxSize current = bar->GetSize();
        const LayoutRect r = PlaceDockBar(orientation, IsVerticalDockBar(orientation) ? current.x : current.y,
                                          w, height, topHeight);
        bar->SetSize(r.x, r.y, r.width, r.height, wxSIZE_USE_EXISTING);
        thickness[orientation] = IsVerticalDockBar(orientation) ? r.width : r.height;
    };
    place(kDockBarTop, h, 0);
    place(kDockBarBottom, h, 0);
    // A frame lower than its two bars (while the window manager is still sizing it) leaves the
    // side bars no height rather than a negative one, which GTK refuses with a critical.
    const int sideHeight = std::max(0, h - thickness[kDockBarBottom] - thickness[kDockBarTop]);
    place(kDockBarLeft, sideHeight, thickness[kDockBarTop]);
    place(kDockBarRight, sideHeight, thickness[kDockBarTop]);
    if (!client_)
        return;
    const LayoutRect r = ClientRectBetweenBars(thickness, w, h);
    const wxRect wanted(r.x, r.y, r.width, r.height);
    const wxRect old = client_->GetRect();
    if (old == wanted)
        return;
    client_->SetSize(wanted);
    // The strips the move uncovered inside the client window are painted afresh.
    if (old.y != wanted.y)
        client_->RefreshRect(wxRect(0, 0, wanted.width, std::abs(old.y - wanted.y)));
    if (old.x != wanted.x)
        client_->RefreshRect(wxRect(0, 0, std::abs(old.x - wanted.x), wanted.height));
}

void MainFrame::NoteNormalRect() {
    // Only the rectangle of a normal window is its placement; GTK keeps no record of it.
    if (IsMaximized() || IsIconized() || IsFullScreen())
        return;
    const wxRect now = GetRect();
    if (now == normal_)
        return;
    recentNormal_.push_back(normal_);
    if (recentNormal_.size() > 8)
        recentNormal_.erase(recentNormal_.begin());
    normal_ = now;
}

wxSize MainFrame::DecorationSize() const {
#ifdef __WXGTK__
    return wxSize(m_decorSize.left + m_decorSize.right, m_decorSize.top + m_decorSize.bottom);
#else
    return wxSize();
#endif
}

void MainFrame::KeepPlacedSize() {
    // The toolkit learns the window manager's decorations from the window manager after it shows
    // the frame. When the answer comes late (a busy machine), the frame is shown already and the
    // toolkit keeps its client area, growing the frame by the decorations: the placement would
    // come back that much larger on every start. The placed rectangle is given back once.
    if (!awaitingDecorations_)
        return;
    const wxSize decorations = DecorationSize();
    if (decorations == placedDecorations_)
        return;
    awaitingDecorations_ = false;
    const wxSize grown = placed_.GetSize() + decorations - placedDecorations_;
    if (!IsMaximized() && !IsIconized() && !IsFullScreen() && GetSize() == grown)
        SetSize(placed_);
}

void MainFrame::OnSize(wxSizeEvent& event) {
    KeepPlacedSize();
    NoteNormalRect();
    LayoutBars();
    event.Skip(false);
}

void MainFrame::OnMove(wxMoveEvent& event) {
    NoteNormalRect();
    event.Skip();
}

void MainFrame::OnMaximize(wxMaximizeEvent& event) {
    // The maximised position or size may have come before the window said it was maximised.
    const wxRect maximized = GetRect();
    while (!recentNormal_.empty() &&
           (normal_.GetPosition() == maximized.GetPosition() || normal_.GetSize() == maximized.GetSize())) {
        normal_ = recentNormal_.back();
        recentNormal_.pop_back();
    }
    placement_.maxLeft = maximized.x;
    placement_.maxTop = maximized.y;
    event.Skip();
}

void MainFrame::KeepFloatingWindowsAbove() {
    // The owner is activated as a modal dialog or box comes up (GTK presents a box's owner): raised
    // then, a floating window would cover the dialog's buttons.
    if (IsModalWindowShown())
        return;
    for (wxWindow* child : GetChildren()) {
        if (!child->IsTopLevel() || !child->HasFlag(wxFRAME_FLOAT_ON_PARENT) || !child->IsShown())
            continue;
        KeepAboveOwner(child, this);
    }
}

void MainFrame::OnActivate(wxActivateEvent& event) {
    if (event.GetActive())
        KeepFloatingWindowsAbove();
    GenericPanesPlaceHolder* place = client_ ? client_->GetPanesPlaceHolder() : nullptr;
    Palette* active = place ? place->GetActivePalette() : nullptr;
    if (!active) {
        event.Skip();
        return;
    }
    ActivateOrFloatPalette(active);
    if (PalettesHolder* holder = GetPalettesHolderOf(active))
        holder->GetEventHandler()->AddPendingEvent(event);
}

void MainFrame::OnSetFocus(wxFocusEvent& event) {
    GenericPanesPlaceHolder* place = client_ ? client_->GetPanesPlaceHolder() : nullptr;
    Palette* active = place ? place->GetActivePalette() : nullptr;
    if (PalettesHolder* holder = active ? GetPalettesHolderOf(active) : nullptr)
        holder->SetFocus();
    else
        event.Skip();
}

void MainFrame::OnClose(wxCloseEvent& event) {
    // A close the system forces is not asked about.
    if (event.CanVeto() && !CloseApplicationFromFrame()) {
        event.Veto();
        return;
    }
    event.Skip();
}

void MainFrame::OnCommand(wxCommandEvent& event) {
    // Swallowed whether or not a command has the id.
    ExecuteCommandId(event.GetId());
}

void MainFrame::OnIdle(wxIdleEvent& event) {
    KeepPlacedSize();
    // GTK may settle the client size (decorations) without a size event.
    if (GetClientSize() != laidOutSize_)
        LayoutBars();
    event.Skip();
}

void MainFrame::OnSettingsChanged(wxSysColourChangedEvent& event) {
    ResetFontCache();
    event.Skip();
}

void MainFrame::HideFrameAndFloatingChildren() {
    HideAllToolWindows();
    if (g_hideFloatingFrames)
        g_hideFloatingFrames();
    Hide();
}

void MainFrame::ApplyPlacementAndShow() {
    std::vector<LayoutRect> areas;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        areas.push_back(ToLayoutRect(wxDisplay(i).GetClientArea()));
    // Without a stored placement the frame keeps the rectangle it was made with.
    const LayoutRect wanted = placementLoaded_ ? placement_.normal : ToLayoutRect(GetRect());
    const LayoutRect fitted = FitPlacement(wanted, areas);
    wxRect r(fitted.x, fitted.y, fitted.width, fitted.height);
    if (centreOnWorkArea_) {
        // The program's own rectangle may lie partly off a small screen, or off-centre on a large one.
        centreOnWorkArea_ = false;
        if (const gdi::Monitor* monitor = gdi::Monitor::FromPoint(r.GetPosition() + r.GetSize() / 2)) {
            const wxRect work = monitor->GetWorkArea();
            r.width = std::min(r.width, work.width);
            r.height = std::min(r.height, work.height);
            FitRectToMonitor(*monitor, r, kFitCenter | kFitWorkArea);
        }
    }
    SetSize(r);
    normal_ = r;
    placed_ = normal_;
    placedDecorations_ = DecorationSize();
    awaitingDecorations_ = true;
    recentNormal_.clear();
    if (placementLoaded_ && placement_.maximized)
        Maximize(true);
    Show(true);
}

wxXmlNode* MainFrame::Save() {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "mainframe");
    // The window manager's frame can change the outer size with no size event (the client area
    // stays), so the normal rectangle is read again now.
    if (IsShown())
        NoteNormalRect();
    FramePlacement p = placement_;
    p.normal = ToLayoutRect(normal_);
    if (IsShown())
        p.maximized = IsMaximized();
    else if (!placementLoaded_)
        p.maximized = false;
    WritePlacementAttrs(element, p);
    if (client_)
        element->AddChild(client_->Save());
    return element;
}

bool MainFrame::Load(const wxXmlNode* element) {
    if (!element)
        return true;
    placement_ = ReadPlacementAttrs(element);
    placementLoaded_ = true;
    const wxXmlNode* child = element->GetChildren();
    while (child && child->GetType() != wxXML_ELEMENT_NODE)
        child = child->GetNext();
    if (child && client_)
        client_->Load(child);
    LayoutBars();
    return true;
}

bool MainFrame::CanDock(DraggedObject* dragged) {
    return client_ && client_->CanDock(dragged);
}

int MainFrame::HitTest(DraggedObject* dragged, const wxPoint& screenPoint) {
    return client_ ? client_->HitTest(dragged, screenPoint) : 0;
}

void MainFrame::ShowDockPreview(DraggedObject* dragged, int code) {
    if (client_)
        client_->ShowDockPreview(dragged, code);
}

void MainFrame::HideDockPreview(DraggedObject* dragged) {
    if (client_)
        client_->HideDockPreview(dragged);
}

void MainFrame::Dock(DraggedObject* dragged) {
    if (client_)
        client_->Dock(dragged);
}

void MainFrame::EnterSite(DraggedObject* dragged) {
    if (client_)
        client_->EnterSite(dragged);
}

void MainFrame::LeaveSite(DraggedObject* dragged) {
    if (client_)
        client_->LeaveSite(dragged);
}

LayoutManager* MainFrame::GetLayoutManager() {
    return client_ ? client_->GetLayoutManager() : nullptr;
}

}  // namespace tarvo::ui::layout
