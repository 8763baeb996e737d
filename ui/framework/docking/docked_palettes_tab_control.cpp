// The docked group's tab strip: measuring and painting tabs, floating a dragged tab, and preview
// tabs for palettes dragged over it.
#include "ui/framework/docking/docked_palettes_tab_control.h"

#include "ui/framework/docking/docked_palettes_holder.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/model/tab_geometry.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/frame/window_registry.h"
#include "ui/framework/model/caught_log.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <memory>

namespace tarvo::ui::tabcontrols {

using layout::DraggedObject;
using layout::Palette;
using layout::ToolWindow;

namespace {

wxColour SysColour(wxSystemColour which) {
    return wxSystemSettings::GetColour(which);
}

}  // namespace

// ---- Tabs ----------------------------------------------------------------------------------

bool DockedPalettesTabControl::TabItem::HitTest(int x, int y) const {
    // Both right and bottom count as inside. LayoutTabs sets right to x plus width, so a tab at x
    // 50 that is 30 wide has right 80, and a point at x 80 still hits it.
    return left <= x && x <= right && top <= y && y <= bottom;
}

wxSize DockedPalettesTabControl::TabItem::GetIconSize() const {
    // A palette without a registry record gives (0, 0), which Draw takes as no icon, so the title
    // starts at the tab's left edge.
    layout::WindowCreateInfo* info = layout::FindWindowCreateInfoByWindow(palette);
    return info ? ui::GetIconHotSpotSize(info->GetIcon()) : wxSize(0, 0);
}

wxSize DockedPalettesTabControl::TabItem::Measure(wxDC& dc) const {
    const wxSize icon = GetIconSize();
    const wxSize text = dc.GetTextExtent(GetTitle());
    // The title is measured in full. Shortening happens in Draw, once LayoutTabs has settled the
    // width the tab really gets.
    const layout::LayoutSize size = layout::MeasureTab({icon.x, icon.y}, {text.x, text.y});
    return wxSize(size.width, size.height);
}

void DockedPalettesTabControl::TabItem::Draw(wxDC& dc) {
    int x = left;
    const wxSize icon = GetIconSize();
    if (icon.x > 0 && icon.y > 0) {
        if (layout::WindowCreateInfo* info = layout::FindWindowCreateInfoByWindow(palette)) {
            // The bitmap sits 2 pixels in from the left and is centred vertically: with top 3,
            // bottom 23 and an icon 16 high, it starts at 3 + (20 - 16) / 2 = 5.
            const wxBitmap bitmap = info->GetIcon().GetBitmap(icon);
            if (bitmap.IsOk())
                dc.DrawBitmap(bitmap, left + 2, top + (bottom - top - icon.y) / 2, true);
        }
        x = left + icon.x + 4;
    }
    // Room for the title, less 4 pixels at the right edge. With left 10, right 100 and an icon 16
    // wide, the text starts at 30 and may take 66 pixels; without an icon it starts at 10 and may
    // take 86.
    const int width = right - 4 - x;
    if (width <= 0)
        return;
    const wxString text =
        layout::ShortenTitle(GetTitle(), width, [&dc](const wxString& s) { return dc.GetTextExtent(s).x; });
    dc.SetClippingRegion(x, top, width, std::max(0, bottom - 2 - top));
    dc.DrawText(text, x, top);
    dc.DestroyClippingRegion();
}

// ---- Strip ---------------------------------------------------------------------------------

DockedPalettesTabControl::DockedPalettesTabControl(layout::DockedPalettesHolder* holder)
    : PalettesTabControl(holder, holder), holder(holder) {
    SetBackgroundColour(SysColour(wxSYS_COLOUR_BTNFACE));
}

int DockedPalettesTabControl::GetTabStripHeight() {
    wxClientDC dc(this);
    // The same font as in LayoutTabs and PaintStrip. Another font here would make the measured
    // sizes disagree with the painted titles.
    dc.SetFont(ui::GetMenuFont());
    std::vector<layout::LayoutSize> measured;
    for (PalettesTabControl::TabItem* tab : tabs) {
        const wxSize s = static_cast<TabItem*>(tab)->Measure(dc);
        measured.push_back({s.x, s.y});
    }
    return layout::TabStripHeight(measured);
}

void DockedPalettesTabControl::LayoutTabs(const wxRect& client) {
    wxClientDC dc(this);
    dc.SetFont(ui::GetMenuFont());
    std::vector<layout::LayoutSize> measured;
    for (PalettesTabControl::TabItem* tab : tabs) {
        const wxSize s = static_cast<TabItem*>(tab)->Measure(dc);
        measured.push_back({s.x, s.y});
    }
    const std::vector<layout::LayoutRect> rects = layout::LayoutTabRects(measured, client.width);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // Each rectangle belongs to the tab with the same index. MoveTo gets only the position, so
        // the right and bottom edges are set after it from the new width and height.
        tabs[i]->MoveTo(rects[i].x, rects[i].y);
        tabs[i]->right = rects[i].x + rects[i].width;
        tabs[i]->bottom = rects[i].y + rects[i].height;
    }
}

void DockedPalettesTabControl::UpdateLayout() {
    LayoutTabs(GetClientRect());
    Invalidate(true);
}

// LayoutTabs and GetTabStripHeight cast the strip's items to this class without a check, so the
// items made here must stay of this type or one derived from it.
PalettesTabControl::TabItem* DockedPalettesTabControl::CreateTabItem(Palette* palette) {
    return new TabItem(palette);
}

void DockedPalettesTabControl::PaintStrip(wxDC& dc) {
    const wxSize size = GetClientSize();
    const int w = size.x;
    dc.SetPen(wxPen(SysColour(wxSYS_COLOUR_BTNSHADOW), 1));
    for (PalettesTabControl::TabItem* tab : tabs)
        dc.DrawLine(tab->right, tab->top, tab->right, tab->bottom);
    // During a preview the first dragged palette's tab is painted as the selected one. The
    // selection field is left alone, so the former tab shows as selected again when the preview
    // goes.
    int s = selection;
    if (previewed) {
        const std::vector<Palette*> dragged = layout::GetDraggedPalettes(previewed);
        if (!dragged.empty() && HasPalette(dragged.front()))
            s = IndexOfPalette(dragged.front());
    }
    // The frame: a band along the top, and the selected tab open towards the palette above.
    const wxBrush window(SysColour(wxSYS_COLOUR_WINDOW));
    dc.SetBrush(window);
    {
        // The pen is taken away for this block only; the frame lines after it need the shadow pen
        // back.
        wxDCPenChanger noPen(dc, *wxTRANSPARENT_PEN);
        dc.DrawRectangle(0, 0, w, 2);
    }
    dc.DrawLine(0, 0, w + 1, 0);
    dc.DrawLine(0, 3, w + 1, 3);
    if (s >= 0 && s < static_cast<int>(tabs.size())) {
        const PalettesTabControl::TabItem* tab = tabs[s];
        const int l = tab->left, b = tab->bottom, r = tab->right;
        {
            wxDCPenChanger noPen(dc, *wxTRANSPARENT_PEN);
            // The fill covers the line at y 3 between l and r, which opens the tab towards the
            // palette. With l 0, r 80 and b 20 it paints rows 1 to 22, so it must come after the
            // two frame lines and before the outline.
            dc.DrawRectangle(l, 1, r - l, b + 3 - 1);
        }
        const wxPoint outline[] = {{l, 3}, {l, b}, {l + 2, b + 3}, {r - 2, b + 3}, {r, b + 1}, {r, 3}};
        dc.DrawLines(6, outline);
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(ui::GetMenuFont());
    dc.SetTextForeground(SysColour(wxSYS_COLOUR_3DDKSHADOW));
    // The selected tab is left for last, as its fill is already down and it takes a different text
    // colour.
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i)
        if (i != s)
            tabs[i]->Draw(dc);
    if (s >= 0 && s < static_cast<int>(tabs.size())) {
        dc.SetTextForeground(SysColour(wxSYS_COLOUR_WINDOWTEXT));
        tabs[s]->Draw(dc);
    }
}

void DockedPalettesTabControl::ShowContextMenu() {
    layout::ShowDockedPaletteTabMenu(holder);
}

bool DockedPalettesTabControl::StartDrag() {
    if (PalettesTabControl::StartDrag())
        return true;
    // Clears the press, gives back any capture the strip still holds and repaints it before the
    // palette leaves for a window that follows the pointer.
    DragSource::EndDrag();
    // A palette that cannot float stays where it is; the drag of the strip ends either way.
    try {
        if (Palette* palette = GetSelectedPalette())
            holder->FloatPalette(palette);
    } catch (...) {
        LogCaught("DockedPalettesTabControl - the palette was not floated");
    }
    return true;
}

void DockedPalettesTabControl::AddTabs(const std::vector<Palette*>& palettes) {
    for (Palette* palette : palettes)
        AddTab(palette);
    UpdateLayout();
}

void DockedPalettesTabControl::RemoveTabs(const std::vector<Palette*>& palettes) {
    bool removed = false;
    for (Palette* palette : palettes) {
        if (HasPalette(palette)) {
            RemoveTab(palette);
            removed = true;
        }
    }
    // The layout runs even when no tab was removed, but only a real removal repaints, and then at
    // once through Update.
    LayoutTabs(GetClientRect());
    if (removed) {
        Invalidate(true);
        Update();
    }
}

// ---- Docking site --------------------------------------------------------------------------

bool DockedPalettesTabControl::CanDock(DraggedObject* dragged) {
    // A tool window cannot be dropped on a strip that it contains itself, nor a group on its own
    // strip.
    if (auto* tool = dynamic_cast<ToolWindow*>(dragged))
        return tool != layout::FindToolWindowFromHandle(this, false);
    if (auto* other = dynamic_cast<layout::PalettesHolder*>(dragged))
        return other != owner;
    return false;
}

// The code is 1 wherever the pointer is over the strip, so DragManager::Track sees no change and
// does not call ShowDockPreview again. Moving the preview tabs along with the pointer is therefore
// done here.
int DockedPalettesTabControl::HitTest(DraggedObject* dragged, const wxPoint&) {
    const int r = CanDock(dragged) ? 1 : 0;
    if (r == 1 && dragged == previewed) {
        const std::vector<Palette*> palettes = layout::GetDraggedPalettes(dragged);
        const wxPoint p = wxGetMousePosition() - GetScreenPosition();
        int i = TabIndexAt(p);
        // Tabs are rebuilt only when the pointer is not over the first dragged palette's tab,
        // which spares a new layout on each small move.
        if (!palettes.empty() && i != IndexOfPalette(palettes.front())) {
            for (Palette* palette : palettes)
                RemoveTab(palette);
            // The count passed is the one without the preview tabs, as they have just been
            // removed. The index then rises per palette, so a group put at 2 takes 2, 3 and so on
            // in its own order.
            i = layout::PreviewInsertIndex(i, static_cast<int>(tabs.size()));
            for (Palette* palette : palettes)
                InsertTab(palette, static_cast<unsigned>(i++));
            UpdateLayout();
        }
    }
    return r;
}

void DockedPalettesTabControl::ShowDockPreview(DraggedObject* dragged, int) {
    if (dragged == previewed)
        return;
    previewed = dragged;
    AddTabs(layout::GetDraggedPalettes(dragged));
    // The tabs stand in for the tool window while the preview shows. HideDockPreview brings the
    // window back without activating it.
    if (auto* tool = dynamic_cast<ToolWindow*>(dragged))
        tool->Hide();
}

void DockedPalettesTabControl::HideDockPreview(DraggedObject* dragged) {
    // An object that is not the previewed one leaves the tabs alone, though a tool window is still
    // shown again.
    if (dragged && dragged == previewed) {
        previewed = nullptr;
        RemoveTabs(layout::GetDraggedPalettes(dragged));
    }
    if (auto* tool = dynamic_cast<ToolWindow*>(dragged))
        tool->ShowWithoutActivating();
}

void DockedPalettesTabControl::Dock(DraggedObject* dragged) {
    // After a drop DragManager does not call HideDockPreview, so the mark is cleared here. Left
    // set, it would have PaintStrip ask for the palettes of an object the drop may have deleted.
    previewed = nullptr;
    ToolWindow* tool = dynamic_cast<ToolWindow*>(dragged);
    // The tool window around a dragged group is looked up before its palettes move, because an
    // emptied group leaves its window and could no longer lead to it.
    if (auto* group = dynamic_cast<layout::PalettesHolder*>(dragged))
        tool = layout::FindToolWindowFromHandle(group, false);
    const std::vector<Palette*> palettes = layout::GetDraggedPalettes(dragged);
    for (Palette* palette : palettes)
        holder->AddPalette(palette);
    if (!palettes.empty())
        holder->ActivatePalette(palettes.front());
    // Comes last, since the tool window can only be found empty once its palettes have joined this
    // group.
    if (tool)
        layout::CloseToolWindowIfEmpty(tool);
}

}  // namespace tarvo::ui::tabcontrols
