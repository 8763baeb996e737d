#pragma once

// The tab strip at the bottom of a docked palette group with more than one palette: icon and
// title per tab, widths shrinking widest first, the selected tab drawn open towards the palette.
// Dragging a tab floats its palette; dragging a tool window or another group over the strip shows
// its palettes as tabs under the pointer, and a drop adds them. GUI thread only.

#include "ui/framework/docking/docking_site.h"
#include "ui/framework/docking/palettes_tab_control.h"

#include <vector>

namespace tarvo::ui::layout {
class DockedPalettesHolder;
}

namespace tarvo::ui::tabcontrols {

class DockedPalettesTabControl : public PalettesTabControl, public layout::DockingSite {
public:
    class TabItem : public PalettesTabControl::TabItem {
    public:
        using PalettesTabControl::TabItem::TabItem;
        wxString GetToolTipText() const override { return wxString(); }
        // Edges inclusive.
        bool HitTest(int x, int y) const override;
        void Draw(wxDC& dc) override;
        // The size of the palette's icon from its registry record; (0, 0) without one.
        wxSize GetIconSize() const;
        // Icon and title side by side, on a DC with the menu font.
        wxSize Measure(wxDC& dc) const;
    };

    // A child of the holder, which is also its owner.
    explicit DockedPalettesTabControl(layout::DockedPalettesHolder* holder);

    int GetTabStripHeight() override;
    void SetSelection(int index) override { selection = index; }
    void UpdateLayout() override;
    PalettesTabControl::TabItem* CreateTabItem(layout::Palette* palette) override;
    bool CanDragTabs() override { return true; }
    void PaintStrip(wxDC& dc) override;
    void OnSizeChanged() override { UpdateLayout(); }
    void ShowContextMenu() override;
    bool StartDrag() override;

    void LayoutTabs(const wxRect& client);
    void AddTabs(const std::vector<layout::Palette*>& palettes);
    void RemoveTabs(const std::vector<layout::Palette*>& palettes);

    bool CanDock(layout::DraggedObject* dragged) override;
    int HitTest(layout::DraggedObject* dragged, const wxPoint& screenPoint) override;
    void ShowDockPreview(layout::DraggedObject* dragged, int code) override;
    void HideDockPreview(layout::DraggedObject* dragged) override;
    void Dock(layout::DraggedObject* dragged) override;

    layout::DraggedObject* GetPreviewed() const { return previewed; }

private:
    layout::DockedPalettesHolder* holder;
    layout::DraggedObject* previewed = nullptr;
};

}  // namespace tarvo::ui::tabcontrols
