// Docked palette groups: geometry, the title bar, emptying, and the group as a docking site.
#include "ui/framework/docking/docked_palettes_holder.h"

#include "ui/framework/docking/docked_palettes_tab_control.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/docking/layout_manager.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/panes_place_holder.h"
#include "ui/framework/model/tab_geometry.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/controls/translation.h"
#include "ui/framework/frame/window_registry.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/region.h>

#include <memory>

namespace tarvo::ui::layout {

namespace {

const wxColour kBorderColour(153, 168, 172);
const wxColour kActiveTitleColour(94, 191, 255);
const wxColour kInactiveTitleColour(202, 202, 202);
const wxColour kPreviewColour(159, 169, 197);
constexpr unsigned char kPreviewAlpha = 225;

// A static inside the function is built on first use, so a maker can be installed even while other
// globals are still being initialised.
std::function<wxMenu*(DockedPalettesHolder*)>& MenuMaker() {
    static std::function<wxMenu*(DockedPalettesHolder*)> maker;
    return maker;
}

wxRect ToWx(const LayoutRect& r) {
    return wxRect(r.x, r.y, r.width, r.height);
}

LayoutRect ToLayout(const wxRect& r) {
    return {r.x, r.y, r.width, r.height};
}

}  // namespace

void SetDockedPaletteTabMenuMaker(std::function<wxMenu*(DockedPalettesHolder*)> maker) {
    MenuMaker() = std::move(maker);
}

void ShowDockedPaletteTabMenu(DockedPalettesHolder* holder) {
    if (!MenuMaker() || !wxTheApp)
        return;
    // The maker hands over ownership of the menu, and a null result means there is nothing to
    // show. PopupMenu returns only after the menu has closed, so the pointer keeps it alive long
    // enough.
    std::unique_ptr<wxMenu> menu(MenuMaker()(holder));
    wxWindow* top = wxTheApp->GetTopWindow();
    if (menu && top)
        top->PopupMenu(menu.get(), top->ScreenToClient(wxGetMousePosition()));
}

// ---- Title bar -----------------------------------------------------------------------------

ThinTitleBar::OptionsButton::OptionsButton(ThinTitleBar* titleBar)
    : GlyphButton(titleBar), titleBar(titleBar) {
    // The glyph needs its shape before its width is read for the button's bounds.
    glyph.InitDownArrow();
    SetBounds(0, 0, glyph.GetWidth() + 4, 14);
}

void ThinTitleBar::OptionsButton::OnClick() {
    titleBar->ShowOptionsMenu();
}

wxString ThinTitleBar::OptionsButton::GetToolTipText() const {
    return res::Translate("Window Position");
}

ThinTitleBar::CloseButton::CloseButton(ThinTitleBar* titleBar, DockedPalettesHolder* holder)
    : CloseGlyphButton(titleBar), holder(holder) {
    SetBounds(0, 0, glyph.GetWidth() + 4, 14);
}

void ThinTitleBar::CloseButton::OnClick() {
    // Closing the last palette may take the group and this button away: after the click.
    DockedPalettesHolder* group = holder;
    // The deferred call captures the group and not the button, which may be gone by then. The
    // group itself is checked too, since it can be destroyed between the click and the call.
    widgets::windowless::RunAfterClick(group, [group] {
        if (PalettesHolder::IsAlive(group))
            group->HidePalette(group->GetShownPalette());
    });
}

// The order matters: the bar gets its height, the buttons are created and report their sizes, and
// only then can LayoutTitleBar arrange them. The container's bounds are the button block, which
// OnTitleSize later keeps at the right edge.
ThinTitleBar::ThinTitleBar(DockedPalettesHolder* holder)
    : WindowBasedControlContainer(holder), holder(holder) {
    SetSize(wxSize(-1, kThinTitleBarHeight));
    closeButton = new CloseButton(this, holder);
    optionsButton = new OptionsButton(this);
    const wxSize client = GetClientSize();
    const wxRect o = optionsButton->GetRect();
    const wxRect c = closeButton->GetRect();
    const TitleBarLayout layout =
        LayoutTitleBar(client.x, kThinTitleBarHeight, o.width, o.height, c.width, c.height);
    SetBounds(layout.buttons.x, layout.buttons.y, layout.buttons.width, layout.buttons.height);
    optionsButton->Move(layout.options.x, layout.options.y);
    closeButton->Move(layout.close.x, layout.close.y);

    // The size and mouse handling of the plain container are replaced.
    Unbind(wxEVT_SIZE, &ThinTitleBar::OnSize, static_cast<WindowBasedControlContainer*>(this));
    Bind(wxEVT_SIZE, &ThinTitleBar::OnTitleSize, this);
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_RIGHT_DOWN,
          wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DCLICK,
          wxEVT_LEAVE_WINDOW, wxEVT_ENTER_WINDOW, wxEVT_MOUSEWHEEL}) {
        // Unbind finds a handler only by the same event type, method and object it was bound with,
        // hence the cast to the base container. If it missed, the plain handler would stay bound
        // beside the new one.
        Unbind(type, &ThinTitleBar::OnMouse, static_cast<WindowBasedControlContainer*>(this));
        Bind(type, &ThinTitleBar::OnTitleMouse, this);
    }
    // The bar does not keep the keyboard focus but passes it on to its group.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { this->holder->SetFocus(); });
    // A right-button release opens the menu itself; the context-menu event then comes from the
    // keyboard only.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        if (event.GetPosition() == wxDefaultPosition)
            ShowOptionsMenu();
    });
}

// The title is looked up at each call from the record of the palette now shown, so it follows tab
// changes and renames. The window label serves when no palette or no record is found.
wxString ThinTitleBar::GetTitle() const {
    wxString title = GetLabel();
    if (auto* group = dynamic_cast<DockedPalettesHolder*>(GetParent())) {
        if (Palette* shown = group->GetShownPalette()) {
            if (WindowCreateInfo* info = FindWindowCreateInfoByWindow(shown))
                title = info->GetTitle();
        }
    }
    return title;
}

wxColour ThinTitleBar::GetTitleBackground() const {
    auto* frame = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(const_cast<ThinTitleBar*>(this)));
    Palette* active = GetActivePalette();
    // The active colour needs both an active top-level window and an active palette that belongs
    // to this very group, so other groups in the same frame stay grey.
    if (frame && frame->IsActive() && active && GetPalettesHolderOf(active) == holder)
        return kActiveTitleColour;
    return kInactiveTitleColour;
}

void ThinTitleBar::PaintBackground(wxDC& dc) {
    const wxRect client = GetClientRect();
    dc.SetBrush(wxBrush(GetTitleBackground()));
    dc.SetPen(wxPen(kBorderColour, 1));
    dc.DrawRectangle(client);
    // Painting can come before both buttons exist; then the bar is drawn without a title.
    if (!closeButton || !optionsButton)
        return;
    // In a bar 200 wide with buttons of 14 and 16, right is 42 and the text gets 154 pixels
    // starting at 4. A bar too narrow for any text stops below.
    const int right = closeButton->GetRect().width + optionsButton->GetRect().width + 12;
    const wxRect text(client.x + 4, client.y, client.width - 4 - right, client.height);
    if (text.width <= 0)
        return;
    // A button's buffer shows only its own corner of the bar, which the title never reaches.
    wxRect visible;
    dc.GetClippingBox(visible);
    // An empty clipping box means that no clipping is set, so the title is drawn in that case.
    if (!visible.IsEmpty() && !visible.Intersects(text))
        return;
    dc.SetFont(GetMenuFont());
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Measuring text is costly: the extent of the title drawn is the one already measured.
    wxString measured;
    wxSize extent;
    // The callback remembers the last string it measured along with its extent. ShortenTitle may
    // return a different string from that one, and then the extent is taken anew. An empty title
    // borrows the height of an X.
    const wxString title = ShortenTitle(GetTitle(), text.width, [&](const wxString& s) {
        measured = s;
        extent = dc.GetTextExtent(s);
        return extent.x;
    });
    if (title.empty() || title != measured)
        extent = dc.GetTextExtent(title.empty() ? wxString("X") : title);
    dc.DrawText(title, text.x, text.y + (text.height - extent.y) / 2);
}

void ThinTitleBar::ShowOptionsMenu() {
    ShowDockedPaletteTabMenu(holder);
}

void ThinTitleBar::OnTitleSize(wxSizeEvent&) {
    const wxRect bounds = GetBounds();
    // Only the left edge moves: a block 40 wide in a client 300 wide goes to 260.
    SetBounds(GetClientSize().x - bounds.width, bounds.y, bounds.width, bounds.height);
    Refresh(true);
}

// Shares the mouse between dragging the bar and pressing its buttons. Moves and left releases go
// to the drag source first, unless a button is hot or pressed, and stop there if it used them. A
// left press on the free part of the bar prepares a drag and still reaches the container, so its
// own state stays up to date.
void ThinTitleBar::OnTitleMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION || type == wxEVT_LEFT_UP) {
        if (!GetHot() && !GetPressed() && DragSource::HandleMouseEvent(event))
            return;
    } else if (type == wxEVT_LEFT_DOWN) {
        if (!ControlAt(event.GetPosition()))
            DragSource::HandleMouseEvent(event);
    } else if (type == wxEVT_RIGHT_UP && optionsButton) {
        optionsButton->OnClick();
        return;
    }
    ControlContainer::HandleMouseEvent(event);
}

bool ThinTitleBar::StartDrag() {
    // The bar's own drag is ended before the whole group floats at the cursor, so two drags do not
    // run at once.
    DragSource::EndDrag();
    FloatWindowAtCursor(holder);
    return true;
}

bool ThinTitleBar::CanDock(DraggedObject* dragged) {
    // As a docking target the bar stands in for the tab strip: the strip decides what may dock and
    // carries it out, while the preview comes from the group. Without a strip nothing is accepted.
    tabcontrols::DockedPalettesTabControl* strip = holder ? holder->GetDockedTabStrip() : nullptr;
    return strip && strip->CanDock(dragged);
}

int ThinTitleBar::HitTest(DraggedObject* dragged, const wxPoint&) {
    // The point is ignored, so the whole bar counts as the centre zone and a drop on it joins the
    // tabs.
    return CanDock(dragged) ? kDockCentre : kDockNone;
}

void ThinTitleBar::ShowDockPreview(DraggedObject* dragged, int) {
    holder->ShowDockPreview(dragged, kDockCentre);
}

void ThinTitleBar::HideDockPreview(DraggedObject* dragged) {
    holder->HideDockPreview(dragged);
}

void ThinTitleBar::Dock(DraggedObject* dragged) {
    if (tabcontrols::DockedPalettesTabControl* strip = holder->GetDockedTabStrip())
        strip->Dock(dragged);
    DragManager::Get().DestroyPreviewWindow();
}

// ---- Holder --------------------------------------------------------------------------------

DockedPalettesHolder::DockedPalettesHolder(wxWindow* parent) : TabbedPalettesHolder(parent) {
    // Both are child windows and belong to the group's window. The strip starts hidden because it
    // is shown only for two or more palettes.
    titleBar = new ThinTitleBar(this);
    tabStrip = new tabcontrols::DockedPalettesTabControl(this);
    tabStrip->Hide();
    SetBackgroundStyle(wxBG_STYLE_ERASE);
    Bind(wxEVT_PAINT, &DockedPalettesHolder::OnPaint, this);
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent&) {
        if (titleBar)
            titleBar->Refresh();
    });
    PositionTabControl();
}

DockedPalettesHolder::~DockedPalettesHolder() {
    // The place holder has to forget the group here, or it would keep a pointer to a destroyed
    // window.
    if (auto* place = FindAncestor<GenericPanesPlaceHolder>(this, false))
        place->RemoveWindow(this);
}

tabcontrols::DockedPalettesTabControl* DockedPalettesHolder::GetDockedTabStrip() const {
    // Valid because the constructor creates the strip with exactly this type.
    return static_cast<tabcontrols::DockedPalettesTabControl*>(tabStrip);
}

void DockedPalettesHolder::AttachPalette(Palette* palette) {
    TabbedPalettesHolder::AttachPalette(palette);
    // Attaching a palette brings its surroundings into view: the tool window around the group if
    // there is one, else the nearest frame above it. A parked group is left as it is, so filling
    // it shows no frame.
    wxWindow* frame = FindToolWindowFromHandle(this, false);
    if (!frame) {
        for (wxWindow* w = GetParent(); w && !frame; w = w->GetParent())
            if (dynamic_cast<wxFrame*>(w))
                frame = w;
    }
    if (frame && !IsParked(this))
        frame->Show();
}

void DockedPalettesHolder::SelectPalette(Palette* palette) {
    TabbedPalettesHolder::SelectPalette(palette);
    // The newly selected palette may still have bounds from an earlier size of the group, so it is
    // placed again. The title changes with it and needs repainting.
    if (palette)
        PositionPalette(palette);
    if (titleBar)
        titleBar->Refresh();
}

void DockedPalettesHolder::UpdateTabs() {
    // The visibility is set from the count before Relayout, which gives the palette the space the
    // strip leaves.
    tabStrip->Show(GetPalettes().size() > 1);
    Relayout();
}

void DockedPalettesHolder::FloatPalette(Palette* palette) {
    // No tool window means the palette could not be floated, and then no drag is started.
    if (ToolWindow* tool = FloatPaletteWindow(palette))
        ToolWindow::BeginDragAtCursor(tool);
}

// Chooses what disappears along with the last palette. If this is the only group in a tool window,
// closing that window is tried and nothing else is done. Otherwise just this group leaves the
// layout, and only when it has no palettes left at all.
void DockedPalettesHolder::OnEmpty() {
    if (ToolWindow* tool = FindToolWindowFromHandle(GetParent(), false)) {
        const std::vector<PalettesHolder*> holders = GetPalettesHolders(tool->GetPlaceHolder());
        if (holders.empty() || (holders.size() == 1 && holders.front() == this)) {
            CloseToolWindowIfEmpty(tool);
            return;
        }
    }
    LayoutManager* manager = GetLayoutManager();
    if (manager && GetAllPalettes().empty()) {
        manager->RemoveWindow(this);
        // Removing the group from the layout may already have destroyed it, so it is checked
        // before it is touched again. The destruction is put off because this can be running
        // inside one of the group's own event handlers.
        if (IsAlive(this))
            DestroyLater();
    }
}

void DockedPalettesHolder::Relayout() {
    // The title bar goes first, since placing the palette depends on whether that bar is shown.
    UpdateTitleBar();
    PositionPalette(GetShownPalette());
    PositionTabControl();
}

void DockedPalettesHolder::DeactivatePalette(Palette* palette) {
    // Read before the base call, which may clear the active palette; afterwards it could not be
    // told whether the title colour has to change.
    const bool wasActive = GetActivePalette() != nullptr;
    TabbedPalettesHolder::DeactivatePalette(palette);
    if (wasActive && titleBar)
        titleBar->Refresh();
}

void DockedPalettesHolder::PositionPalette(Palette* palette) {
    if (!palette)
        return;
    const wxSize client = GetClientSize();
    // With a single palette the strip height is passed as 0, so the palette gets that space too.
    const bool strip = GetPalettes().size() > 1;
    const DockedHolderLayout layout = LayoutDockedHolder(client.x, client.y, titleBar && titleBar->IsShown(),
                                                         strip, strip ? tabStrip->GetTabStripHeight() : 0);
    palette->SetSize(ToWx(layout.palette));
}

void DockedPalettesHolder::PositionTabControl() {
    const wxSize client = GetClientSize();
    const int th = tabStrip->GetTabStripHeight();
    // The strip is kept along the bottom edge even while hidden, so it is already in place when a
    // second palette shows it.
    tabStrip->SetSize(0, client.y - th, client.x, th);
}

void DockedPalettesHolder::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetPen(wxPen(kBorderColour, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(GetClientRect());
}

void DockedPalettesHolder::ShowTitleBar(bool show) {
    if (titleBar->IsShown() == show)
        return;
    if (show)
        UpdateTitleBar();
    titleBar->Show(show);
    PositionPalette(GetShownPalette());
}

LayoutManager* DockedPalettesHolder::GetLayoutManager() {
    return FindLayoutManager(this, false);
}

bool DockedPalettesHolder::NeedsTitleBar() {
    ToolWindow* tool = FindToolWindowFromHandle(this, false);
    if (!tool)
        return true;
    int shown = 0;
    for (PalettesHolder* holder : GetPalettesHolders(tool->GetPlaceHolder()))
        if (holder->IsShown())
            ++shown;
    return shown > 1;
}

void DockedPalettesHolder::UpdateTitleBar() {
    const bool show = NeedsTitleBar();
    titleBar->Show(show);
    if (show)
        titleBar->SetSize(0, 0, GetClientSize().x, titleBar->GetSize().y);
}

void DockedPalettesHolder::MoveTo(const wxRect& rect) {
    if (wxWindow* parent = GetParent()) {
        parent->SetSize(rect);
        Show();
        parent->Show();
    }
}

// ---- As a docking site ---------------------------------------------------------------------

bool DockedPalettesHolder::CanDock(DraggedObject* dragged) {
    if (auto* tool = dynamic_cast<ToolWindow*>(dragged))
        return tool != FindToolWindowFromHandle(this, false);
    if (auto* holder = dynamic_cast<PalettesHolder*>(dragged))
        return holder != this;
    return false;
}

int DockedPalettesHolder::HitTest(DraggedObject* dragged, const wxPoint& p) {
    if (!CanDock(dragged))
        return kDockNone;
    DragManager& manager = DragManager::Get();
    if (!manager.GetCentralDocker())
        EnterSite(dragged);
    CentralDocker* docker = manager.GetCentralDocker();
    const int code = docker ? docker->HitTest(p) : kDockNone;
    if (code != kDockNone) {
        EnterSite(dragged);
        if (CentralDocker* d = manager.GetCentralDocker())
            d->Highlight(code);
    }
    return code;
}

void DockedPalettesHolder::EnterSite(DraggedObject*) {
    DragManager& manager = DragManager::Get();
    manager.ShowCentralDocker(this);
    CentralDocker* docker = manager.GetCentralDocker();
    if (!docker)
        return;
    const wxSize size = docker->GetSize();
    const LayoutPoint at = CentreOn(ToLayout(GetScreenRect()), size.x, size.y);
    docker->Move(at.x, at.y);
}

void DockedPalettesHolder::LeaveSite(DraggedObject*) {
    if (CentralDocker* docker = DragManager::Get().GetCentralDocker())
        docker->Hide();
}

void DockedPalettesHolder::ShowDockPreview(DraggedObject* dragged, int code) {
    wxRect rect;
    if (Palette* shown = GetShownPalette())
        rect = shown->GetScreenRect();
    dropCode = code;
    if (code == kDockCentre && tabStrip->IsShown())
        GetDockedTabStrip()->ShowDockPreview(dragged, kDockCentre);
    auto* tool = dynamic_cast<ToolWindow*>(dragged);
    LayoutManagerImpl* manager = dynamic_cast<LayoutManagerImpl*>(GetLayoutManager());
    if (code >= kDockUp && code <= kDockRight && tool && tool->GetLayoutManager() && manager)
        rect =
            manager->GetDockPreviewRect(static_cast<LayoutManagerImpl*>(tool->GetLayoutManager())->GetRoot(),
                                        manager->FindSite(this), DockCodeToSide(code));
    ShowDropPreview(rect);
    if (CentralDocker* docker = DragManager::Get().GetCentralDocker())
        docker->Refresh();
}

void DockedPalettesHolder::ShowDropPreview(const wxRect& rect) {
    if (dropCode == kDockCentre) {
        ShowTabPreview();
        return;
    }
    DragManager& manager = DragManager::Get();
    if (manager.GetPreviewWindow())
        return;
    PatternWindow* preview = manager.CreatePreviewWindow();
    preview->colour = kPreviewColour;
    preview->SetTransparency(kPreviewAlpha);
    preview->PlaceAt(rect);
    preview->ShowWithoutFocus();
}

void DockedPalettesHolder::ShowTabPreview() {
    DragManager& manager = DragManager::Get();
    if (manager.GetPreviewWindow())
        return;
    PatternWindow* preview = manager.CreatePreviewWindow();
    preview->colour = kPreviewColour;
    preview->SetTransparency(kPreviewAlpha);
    const wxRect screen = GetScreenRect();
    preview->PlaceAt(screen);
    const std::vector<LayoutPoint> outline =
        TabPreviewOutline(screen.width, screen.height, tabStrip->GetTabStripHeight());
    std::vector<wxPoint> points;
    for (const LayoutPoint& p : outline)
        points.emplace_back(p.x, p.y);
    // Only a translucent preview is a filled area; the opaque one stays the frame it was given.
    if (preview->IsTranslucent())
        preview->SetShape(wxRegion(points.size(), points.data(), wxWINDING_RULE));
    preview->ShowWithoutFocus();
}

void DockedPalettesHolder::HideDockPreview(DraggedObject* dragged) {
    DragManager& manager = DragManager::Get();
    if (CentralDocker* docker = manager.GetCentralDocker())
        docker->Refresh();
    manager.DestroyPreviewWindow();
    if (dropCode == kDockCentre && tabStrip->IsShown())
        GetDockedTabStrip()->HideDockPreview(dragged);
    dropCode = 0;
}

void DockedPalettesHolder::Dock(DraggedObject* dragged) {
    const int code = dropCode;
    dropCode = 0;
    DragManager::Get().DestroyPreviewWindow();
    auto* tool = dynamic_cast<ToolWindow*>(dragged);
    if (!tool)
        return;
    if (code == kDockCentre) {
        GetDockedTabStrip()->Dock(dragged);
        return;
    }
    if (code < kDockUp || code > kDockRight)
        return;
    auto* manager = dynamic_cast<LayoutManagerImpl*>(GetLayoutManager());
    auto* frame = FindAncestor<DockingFrame>(this, false);
    auto* toolManager = dynamic_cast<LayoutManagerImpl*>(tool->GetLayoutManager());
    if (frame && manager && toolManager) {
        std::unique_ptr<ILayoutSite> tree = toolManager->RemoveSite(nullptr);
        if (tree)
            manager->DockSite(std::move(tree), manager->FindSite(this), DockCodeToSide(code), 0);
    }
    CloseToolWindowIfEmpty(tool);
}

}  // namespace tarvo::ui::layout
