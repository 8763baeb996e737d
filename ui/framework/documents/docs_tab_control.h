#pragma once

// The tab strip of a document tab group: overlapping trapezoid tabs with titles shortened in the
// middle, the first tab always shown and a selected tab that would be hidden brought to the
// front, the active group's selected tab in bold. A dragged tab shows whether the pointer is over
// the documents area; released there it offers the tab-group commands. GUI thread only.

#include "ui/framework/docking/palettes_tab_control.h"

#include <wx/region.h>

namespace tarvo::ui::layout {
class TabbedDocsPalette;
}

namespace tarvo::ui::tabcontrols {

class DocsTabControl : public PalettesTabControl {
public:
    class TabItem : public PalettesTabControl::TabItem {
    public:
        TabItem(layout::Palette* palette, DocsTabControl* strip)
            : PalettesTabControl::TabItem(palette), strip(strip) {}
        // The palette's registry parameter (a document's path), or its title.
        wxString GetToolTipText() const override;
        bool HitTest(int x, int y) const override;
        void Draw(wxDC& dc) override;
        void MoveTo(int x, int y) override;
        void BuildRegion();
        // The label width on a DC with the strip's font.
        void Measure(wxDC& dc, int stripHeight);
        bool IsSlanted() const;

        wxRegion region;
        bool visible = true;
        DocsTabControl* strip;
    };

    // A child of the strip owner; the group holder owns the palettes.
    DocsTabControl(wxWindow* ownerWindow, layout::TabbedDocsPalette* holder);
    ~DocsTabControl() override;

    int GetTabStripHeight() override;
    void SetSelection(int index) override;
    void UpdateLayout() override;
    PalettesTabControl::TabItem* CreateTabItem(layout::Palette* palette) override;
    bool CanDragTabs() override;
    void PaintStrip(wxDC& dc) override;
    void OnSizeChanged() override { UpdateLayout(); }
    void ShowContextMenu() override;
    void OnChange(const events::ChangeEvent& event) override;
    bool StartDrag() override;
    void EndDrag() override;

    TabItem* GetSelectedTab() const;
    bool HasHiddenTabs() const;
    // Answers whether a tab's shown state changed.
    bool UpdateTabVisibility();
    bool IsDraggingTab() const { return dragging; }
    // Whether the screen point lies over the documents area (edges count as inside).
    static bool IsOverDocumentArea(const wxPoint& screenPoint);
    // The names the drop menu offers, in order.
    static const std::vector<wxString>& DropMenuCommands();
    // Opens the drop menu when it holds more than the cancel entry.
    void ShowDropMenu();

private:
    void MeasureTabs();
    void PositionTabs();
    void UpdateDragCursor();
    void OnDragMouse(wxMouseEvent& event);
    void OnDragCaptureLost(wxMouseCaptureLostEvent& event);

    bool dragging = false;
};

// The two cursors of a tab drag, drawn here: over the documents area and elsewhere.
const wxCursor& DocDragCursor();
const wxCursor& DocNoDropCursor();

}  // namespace tarvo::ui::tabcontrols
