#pragma once

// The common base of palette tab strips: it owns the tabs, keeps the selection, turns clicks into
// selection and activation, shows a tab's title as a tooltip while the mouse hovers over it,
// starts tab drags and opens the context menu. Look, geometry and what a drag does belong to the
// subclasses. GUI thread only.

#include "ui/framework/model/delegate.h"
#include "ui/framework/docking/drag_manager.h"

#include <wx/window.h>

#include <vector>

class wxDC;

namespace tarvo::ui::layout {
class Palette;
class PalettesHolder;
}  // namespace tarvo::ui::layout

namespace tarvo::ui::tabcontrols {

class PalettesTabControl : public wxWindow, public events::ChangeListener, public layout::DragSource {
public:
    // One tab; the strip owns it.
    class TabItem {
    public:
        explicit TabItem(layout::Palette* palette) : palette(palette) {}
        virtual ~TabItem() = default;
        virtual wxString GetToolTipText() const = 0;
        virtual bool HitTest(int x, int y) const = 0;
        virtual void Draw(wxDC& dc) = 0;
        // Moves the rectangle's left and top to (x, y), keeping its size.
        virtual void MoveTo(int x, int y);

        wxString GetTitle() const;
        wxSize GetSize() const { return wxSize(right - left, bottom - top); }
        wxRect GetRect() const { return wxRect(left, top, right - left, bottom - top); }

        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        layout::Palette* palette;  // not owned
    };

    // A child of `parent` whose tabs show the palettes of `owner` (may be null).
    PalettesTabControl(wxWindow* parent, layout::PalettesHolder* owner);
    ~PalettesTabControl() override;

    virtual int GetTabStripHeight() = 0;
    // Makes tab `index` the selected one (-1: none).
    virtual void SetSelection(int index) = 0;
    virtual void UpdateLayout() = 0;
    virtual TabItem* CreateTabItem(layout::Palette* palette) = 0;
    virtual bool CanDragTabs() = 0;
    virtual void PaintStrip(wxDC& dc) = 0;
    virtual void OnSizeChanged() = 0;
    virtual void ShowContextMenu() = 0;

    void AddTab(layout::Palette* palette);
    // Inserts before `index`, or appends when index is not below the number of tabs; nothing when
    // the palette has a tab. Neither lays out nor repaints.
    void InsertTab(layout::Palette* palette, unsigned index);
    void RemoveTab(layout::Palette* palette);
    void SelectPalette(layout::Palette* palette);
    layout::Palette* GetSelectedPalette() const;
    int IndexOfPalette(const layout::Palette* palette) const;
    bool HasPalette(const layout::Palette* palette) const { return IndexOfPalette(palette) != -1; }
    int TabIndexAt(int x, int y) const;
    int TabIndexAt(const wxPoint& p) const { return TabIndexAt(p.x, p.y); }
    void Invalidate(bool erase);

    // The pointer pressed on the strip before the press is handled: the tab under it is selected.
    // Strips have no border, so a screen point minus GetScreenPosition is a client point (the
    // toolkit's own conversion lags for a strip that was created hidden).
    void MouseActivate(const wxPoint& clientPoint);

    void OnChange(const events::ChangeEvent& event) override;
    bool StartDrag() override;

    int GetSelection() const { return selection; }
    int GetHover() const { return hover; }
    const std::vector<TabItem*>& GetTabs() const { return tabs; }
    layout::PalettesHolder* GetOwner() const { return owner; }

protected:
    std::vector<TabItem*> tabs;
    int selection = -1;
    int hover = -1;
    layout::PalettesHolder* owner;

private:
    void OnSettingsChanged();
    void OnPaint(wxPaintEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    wxPoint pressPoint_;
};

}  // namespace tarvo::ui::tabcontrols
