// Document tab strips: trapezoid tabs from tab_groups, the bold tab of the active group, and the
// tab drag that ends in the tab-group menu.
#include "ui/framework/documents/docs_tab_control.h"

#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/palettes_holder.h"
#include "ui/framework/model/tab_groups.h"
#include "ui/framework/documents/tabbed_docs_palette.h"
#include "ui/framework/documents/tabbed_docs_pane.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>

namespace tarvo::ui::tabcontrols {

using layout::LayoutPoint;
using layout::LayoutRect;

namespace {

// Keeps the order of the corners, because the results are used as closed polygons for both filling
// and hit testing.
std::vector<wxPoint> ToPoints(const std::vector<LayoutPoint>& outline) {
    std::vector<wxPoint> points;
    for (const LayoutPoint& p : outline)
        points.emplace_back(p.x, p.y);
    return points;
}

// The arrow with a document page, and with a no-entry sign at the left for the other cursor.
wxCursor DrawDragCursor(bool noDrop) {
    wxBitmap bitmap(32, 32, 24);
    {
        // The inner scope ends the memory DC before ConvertToImage: a bitmap should not be read
        // while it is still selected into a DC.
        wxMemoryDC dc(bitmap);
        const wxColour transparent(255, 0, 255);
        dc.SetBackground(wxBrush(transparent));
        dc.Clear();
        // The arrow's first corner is {0, 0}, so its tip lies exactly at (ax, ay), and the hotspot
        // options below repeat the same numbers. Change both places together, or the drag will
        // point beside the visible tip.
        const int ax = noDrop ? 18 : 16;
        const int ay = noDrop ? 11 : 15;
        const wxPoint arrow[] = {{0, 0}, {0, 11}, {3, 8}, {5, 13}, {7, 12}, {5, 7}, {9, 7}};
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawPolygon(static_cast<int>(std::size(arrow)), arrow, ax, ay);
        // The page below and right of the arrow.
        dc.DrawRectangle(ax + 4, ay + 8, 9, 11);
        dc.DrawLine(ax + 6, ay + 11, ax + 11, ay + 11);
        dc.DrawLine(ax + 6, ay + 14, ax + 11, ay + 14);
        if (noDrop) {
            dc.SetPen(wxPen(*wxBLACK, 2));
            // With the transparent brush only the ring is drawn. It is centred on (8, 22) with
            // radius 6 and stays left of the arrow, which starts at x = 18 in this variant.
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawCircle(8, 22, 6);
            dc.DrawLine(4, 26, 12, 18);
        }
    }
    wxImage image = bitmap.ConvertToImage();
    // Pixels of exactly this magenta become transparent. It must stay the colour the bitmap was
    // cleared with, and no part of the drawing may use it.
    image.SetMaskColour(255, 0, 255);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, noDrop ? 18 : 16);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, noDrop ? 11 : 15);
    return wxCursor(image);
}

}  // namespace

const wxCursor& DocDragCursor() {
    // Built on the first call and then shared. A namespace-level object would be drawn before wx
    // is initialised.
    static const wxCursor cursor = DrawDragCursor(false);
    return cursor;
}

const wxCursor& DocNoDropCursor() {
    static const wxCursor cursor = DrawDragCursor(true);
    return cursor;
}

// ---- TabItem ------------------------------------------------------------------------------

wxString DocsTabControl::TabItem::GetToolTipText() const {
    // The fallback is the full title, which matters because the tab itself may show a shortened
    // one.
    const wxString param = layout::GetPaletteParam(palette);
    return param.empty() ? GetTitle() : param;
}

// The selected tab and the front tab have the long slanted left edge; the others have a short
// corner. The answer changes with the selection and the tab order, so a region built from it is
// stale after either changes. The empty test protects front().
bool DocsTabControl::TabItem::IsSlanted() const {
    const std::vector<PalettesTabControl::TabItem*>& tabs = strip->GetTabs();
    return this == strip->GetSelectedTab() || (!tabs.empty() && tabs.front() == this);
}

// Uses the same outline as Draw, so the clickable area matches the painted shape. It needs current
// edges and a current IsSlanted(), hence the calls from MoveTo and SetSelection.
void DocsTabControl::TabItem::BuildRegion() {
    const std::vector<wxPoint> points =
        ToPoints(layout::DocTabOutline(LayoutRect{left, top, right - left, bottom - top}, IsSlanted()));
    region = wxRegion(points.size(), points.data(), wxWINDING_RULE);
}

bool DocsTabControl::TabItem::HitTest(int x, int y) const {
    // A tab that is not shown keeps its edges and its region, so without the visible test it would
    // still catch clicks.
    return visible && region.Contains(x, y) == wxInRegion;
}

void DocsTabControl::TabItem::MoveTo(int x, int y) {
    // The base class goes first: BuildRegion reads the edges that the move has just changed.
    PalettesTabControl::TabItem::MoveTo(x, y);
    BuildRegion();
}

// Sets only the size, with the tab at x = 0, and leaves the region untouched. PositionTabs must
// follow to move the tab to its place and rebuild the region. The label is shortened exactly as in
// Draw, so the measured text is the painted text.
void DocsTabControl::TabItem::Measure(wxDC& dc, int stripHeight) {
    const wxString label = layout::ShortenTitleMiddle(GetTitle(), layout::kDocTitleMax);
    const int w = label.empty() ? 0 : std::max(0, dc.GetTextExtent(label).x);
    const LayoutRect r = layout::DocTabRect(0, stripHeight, w);
    left = r.x;
    top = r.y;
    right = r.x + r.width;
    bottom = r.y + r.height;
}

// Relies on the caller for the outline pen, the font and the text colour; PaintStrip sets all
// three. The fill is painted first without a pen, then the edges line by line.
void DocsTabControl::TabItem::Draw(wxDC& dc) {
    const bool selected = this == strip->GetSelectedTab();
    const int l = left;
    const int t = top;
    const int r = right;
    const int b = bottom;
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const std::vector<wxPoint> points =
        ToPoints(layout::DocTabOutline(LayoutRect{l, t, r - l, b - t}, IsSlanted()));
    // A copy of the caller's pen, since the fill and the corner pixels below replace the pen on
    // the DC.
    const wxPen pen = dc.GetPen();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE)));
    dc.DrawPolygon(static_cast<int>(points.size()), points.data(), 0, 0, wxWINDING_RULE);
    dc.SetPen(pen);
    dc.DrawLine(r, b, r, t + 2);
    dc.DrawLine(r, t + 2, r - 2, t);
    dc.DrawLine(r - 2, t, l + 7, t);
    dc.SetPen(wxPen(shadow, 1));
    // Four single pixels, two per row, join the top edge, which stops at l + 7, to the left edge,
    // which starts at (l + 3, t + 3).
    dc.DrawPoint(l + 7, t + 1);
    dc.DrawPoint(l + 6, t + 1);
    dc.DrawPoint(l + 5, t + 2);
    dc.DrawPoint(l + 4, t + 2);
    dc.SetPen(pen);
    if (IsSlanted()) {
        // Falls 18 pixels while going 18 to the left, a 45 degree line that ends 15 pixels outside
        // the tab's own left edge. That is the part that overlaps the left neighbour.
        dc.DrawLine(l + 3, t + 3, l - 15, t + 21);
    } else {
        dc.DrawLine(l + 3, t + 3, l, t + 6);
        dc.DrawLine(l, t + 6, l, t + 19);
    }
    const wxString label = layout::ShortenTitleMiddle(GetTitle(), layout::kDocTitleMax);
    // The label area leaves 5 pixels at the left and 4 at the right: a tab from 10 to 110 gets a
    // label area from 15, 91 wide. The max calls keep a very small tab from giving a negative
    // size.
    dc.DrawLabel(label, wxRect(l + 5, t + 1, std::max(0, r - 4 - (l + 5)), std::max(0, b - 2 - (t + 1))),
                 wxALIGN_CENTRE);
}

// ---- DocsTabControl -----------------------------------------------------------------------

DocsTabControl::DocsTabControl(wxWindow* ownerWindow, layout::TabbedDocsPalette* holder)
    : PalettesTabControl(ownerWindow, holder) {
    Bind(wxEVT_MOTION, &DocsTabControl::OnDragMouse, this);
    Bind(wxEVT_LEFT_UP, &DocsTabControl::OnDragMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &DocsTabControl::OnDragCaptureLost, this);
}

DocsTabControl::~DocsTabControl() {
    // The active strip is a plain static pointer, so it has to be cleared before this object is
    // gone.
    layout::TabbedDocsPalette::ClearActiveDocStrip(this);
}

int DocsTabControl::GetTabStripHeight() {
    return ui::GetMenuFontHeight() + 7;
}

// Every region is rebuilt because the old and the new selected tab may both change shape. The
// index is not checked here; GetSelectedTab answers null for one out of range. Nothing is
// repainted.
void DocsTabControl::SetSelection(int index) {
    selection = index;
    for (PalettesTabControl::TabItem* tab : tabs)
        static_cast<TabItem*>(tab)->BuildRegion();
}

// The static_casts to TabItem throughout this class depend on every tab being made here.
PalettesTabControl::TabItem* DocsTabControl::CreateTabItem(layout::Palette* palette) {
    return new TabItem(palette, this);
}

DocsTabControl::TabItem* DocsTabControl::GetSelectedTab() const {
    if (selection < 0 || selection >= static_cast<int>(tabs.size()))
        return nullptr;
    return static_cast<TabItem*>(tabs[static_cast<std::size_t>(selection)]);
}

bool DocsTabControl::HasHiddenTabs() const {
    return std::any_of(tabs.begin(), tabs.end(), [](auto* t) { return !static_cast<TabItem*>(t)->visible; });
}

void DocsTabControl::MeasureTabs() {
    // A device context costs a round trip to the X server; without tabs there is nothing to measure.
    if (tabs.empty()) {
        PositionTabs();
        return;
    }
    wxClientDC dc(this);
    // Widths are taken in bold, the wider face the active tab may be drawn in, so activating a
    // group does not change the tab widths.
    dc.SetFont(ui::GetMenuFont(ui::kMenuFontBold));
    const int h = GetClientSize().y;
    for (PalettesTabControl::TabItem* tab : tabs)
        static_cast<TabItem*>(tab)->Measure(dc, h);
    PositionTabs();
}

// Places the tabs edge to edge in vector order: after a tab 80 wide, the next one starts 80
// further right. It needs measured widths, and must run again after any change of order.
void DocsTabControl::PositionTabs() {
    int x = layout::kFirstDocTabX;
    for (PalettesTabControl::TabItem* tab : tabs) {
        tab->MoveTo(x, 1);
        x = tab->right;
    }
}

// Works from the present edges, so the tabs must already be positioned. The flags are stored for
// every tab, even after the first difference has been found.
bool DocsTabControl::UpdateTabVisibility() {
    std::vector<LayoutRect> rects;
    for (PalettesTabControl::TabItem* tab : tabs)
        rects.push_back(LayoutRect{tab->left, tab->top, tab->right - tab->left, tab->bottom - tab->top});
    const std::vector<bool> visible = layout::DocTabsVisible(rects, GetClientSize().x);
    bool changed = false;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        auto* tab = static_cast<TabItem*>(tabs[i]);
        changed = changed || tab->visible != visible[i];
        tab->visible = visible[i];
    }
    return changed;
}

void DocsTabControl::UpdateLayout() {
    MeasureTabs();
    bool changed = UpdateTabVisibility();
    TabItem* s = GetSelectedTab();
    // A tab brought to the front stays there: not for a width the strip has only until the window
    // manager has maximised the window (a first start opens its documents before then).
    if (s && !s->visible && selection > 0 && HasKeptSize(this)) {
        // An exchange, not a shift: with D selected, A B C D becomes D B C A. Widths differ, so
        // the positions and the shown flags are worked out again afterwards.
        std::swap(tabs[0], tabs[static_cast<std::size_t>(selection)]);
        SetSelection(0);
        PositionTabs();
        changed = UpdateTabVisibility();
    }
    if (changed)
        Refresh(true);
}

void DocsTabControl::OnChange(const events::ChangeEvent& event) {
    if (event.kind != 0)
        return;
    // Only the shown flags are renewed here; the tabs are not measured or moved.
    UpdateTabVisibility();
    Refresh(false);
}

void DocsTabControl::PaintStrip(wxDC& dc) {
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    // This pen is the one TabItem::Draw picks up for the tab outlines.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    dc.SetFont(ui::GetMenuFont());
    const bool active = layout::TabbedDocsPalette::GetActiveDocStrip() == this;
    TabItem* aside = nullptr;
    for (PalettesTabControl::TabItem* t : tabs) {
        auto* tab = static_cast<TabItem*>(t);
        if (!tab->visible)
            continue;
        // The selected tab is held back only in the active group. In other groups it is drawn in
        // its turn, in the normal font.
        if (active && tab == GetSelectedTab())
            aside = tab;
        else
            tab->Draw(dc);
    }
    if (aside) {
        // Drawn last, over its neighbours.
        dc.SetFont(ui::GetMenuFont(ui::kMenuFontBold));
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        aside->Draw(dc);
    }
}

const std::vector<wxString>& DocsTabControl::DropMenuCommands() {
    static const std::vector<wxString> names{"NewHorizontalTabGroup.command", "NewVerticalTabGroup.command",
                                             "MoveNextTabGroup.command", "MovePreviousTabGroup.command",
                                             "CancelDrag.command"};
    return names;
}

// A lone tab can be dragged only if the drop menu would have something to offer. With just
// CancelDrag.command enabled the count is 1 and the answer is false; with one move command as well
// it is 2 and the drag may start. ShowDropMenu applies the same limit.
bool DocsTabControl::CanDragTabs() {
    if (tabs.size() > 1)
        return true;
    const auto& enabled = layout::GetDocumentAreaServices().isCommandEnabled;
    if (!enabled)
        return false;
    int count = 0;
    for (const wxString& name : DropMenuCommands()) {
        if (enabled(name))
            ++count;
    }
    return count > 1;
}

void DocsTabControl::ShowContextMenu() {
    layout::DocumentAreaServices& services = layout::GetDocumentAreaServices();
    if (!services.createCommandMenu)
        return;
    std::vector<wxString> names;
    layout::Palette* active = layout::GetActivePalette();
    // Saving is offered only when the active palette is a document window.
    if (active && layout::IsDocumentWindow(active))
        names.push_back("SaveFile.command");
    names.insert(names.end(), {"CloseWindow.command", "", "Floating.command", "TabbedDocument.command", "",
                               "NewVerticalTabGroup.command", "NewHorizontalTabGroup.command",
                               "MoveNextTabGroup.command", "MovePreviousTabGroup.command"});
    wxMenu* menu = services.createCommandMenu(names);
    if (!menu)
        return;
    if (services.popupMenu)
        services.popupMenu(this, menu);
    else
        PopupMenu(menu);
    // The menu belongs to this method on both popup paths.
    delete menu;
}

bool DocsTabControl::IsOverDocumentArea(const wxPoint& p) {
    const auto& placeHolder = layout::GetDocumentAreaServices().documentPanesPlaceHolder;
    wxWindow* area = placeHolder ? placeHolder() : nullptr;
    if (!area)
        area = layout::FindExistingTabbedDocsPane();
    if (!area || !area->IsShownOnScreen())
        return false;
    // GetRight() is x + width - 1, so the + 1 brings in the outer edge: with x = 100 and width
    // 200, positions 100 to 300 are inside. Both the point and the rectangle are in screen
    // coordinates.
    const wxRect r = area->GetScreenRect();
    // All four edges count as inside.
    return p.x >= r.x && p.y >= r.y && p.x <= r.GetRight() + 1 && p.y <= r.GetBottom() + 1;
}

void DocsTabControl::UpdateDragCursor() {
    SetCursor(IsOverDocumentArea(wxGetMousePosition()) ? DocDragCursor() : DocNoDropCursor());
}

bool DocsTabControl::StartDrag() {
    // When the base class takes the drag, this class's own drag stays off, and EndDrag will then
    // open no menu.
    if (PalettesTabControl::StartDrag()) {
        SetCursor(wxNullCursor);
        dragging = false;
        return true;
    }
    dragging = true;
    // The capture keeps motion and the button release coming while the pointer is outside the
    // strip. The test avoids capturing twice.
    if (!HasCapture())
        CaptureMouse();
    UpdateDragCursor();
    return true;
}

void DocsTabControl::EndDrag() {
    DragSource::EndDrag();
    // GTK keeps a window's cursor: the normal one comes back here.
    SetCursor(wxNullCursor);
    if (!dragging)
        return;
    dragging = false;
    // The menu waits until the mouse event has been handled, so its own event loop does not run
    // inside the release handler.
    if (IsOverDocumentArea(wxGetMousePosition()))
        CallAfter([this] { ShowDropMenu(); });
}

void DocsTabControl::ShowDropMenu() {
    dragging = false;
    layout::DocumentAreaServices& services = layout::GetDocumentAreaServices();
    if (!services.createCommandMenu)
        return;
    wxMenu* menu = services.createCommandMenu(DropMenuCommands());
    // A single entry would leave nothing to choose, so no menu is opened; the menu is deleted
    // either way, and deleting null does nothing.
    if (menu && menu->GetMenuItemCount() > 1) {
        if (services.popupMenu)
            services.popupMenu(this, menu);
        else
            PopupMenu(menu);
    }
    delete menu;
}

void DocsTabControl::OnDragMouse(wxMouseEvent& event) {
    // Outside a drag the event is passed on, so ordinary tab clicks still reach the other
    // handlers. During a drag it is consumed here.
    if (!dragging) {
        event.Skip();
        return;
    }
    if (event.GetEventType() == wxEVT_MOTION)
        UpdateDragCursor();
    else
        EndDrag();
}

// The drag is dropped without a menu, as no release took place over the documents area. wx expects
// a window that captures the mouse to handle this event.
void DocsTabControl::OnDragCaptureLost(wxMouseCaptureLostEvent& event) {
    if (!dragging) {
        event.Skip();
        return;
    }
    dragging = false;
    SetCursor(wxNullCursor);
}

}  // namespace tarvo::ui::tabcontrols
