#pragma once

// A docked palette group: a tabbed holder in a layout tree (the main window's panes or a tool
// window) that shows one palette at a time under a thin title bar, with a tab strip at the bottom
// when it holds more than one palette. It takes dragged tool windows and groups, floats away when
// its title bar is dragged, and is stored as the "toolpane" element. GUI thread only.

#include "ui/framework/controls/control_container.h"
#include "ui/framework/docking/docking_site.h"
#include "ui/framework/docking/drag_manager.h"
#include "ui/framework/docking/tabbed_palettes_holder.h"
#include "ui/framework/controls/tool_button.h"

#include <functional>

class wxMenu;

namespace tarvo::ui::tabcontrols {
class DockedPalettesTabControl;
}

namespace tarvo::ui::layout {

class DockedPalettesHolder;

// The group's title bar: caption, an options button for the "Window Position" menu and a close
// button that closes the shown palette. Dragging it floats the whole group; palettes dropped on it
// join the group as tabs.
class ThinTitleBar : public widgets::WindowBasedControlContainer, public DragSource, public DockingSite {
public:
    class OptionsButton : public widgets::windowless::GlyphButton {
    public:
        explicit OptionsButton(ThinTitleBar* titleBar);
        void OnClick() override;
        wxString GetToolTipText() const override;

    private:
        ThinTitleBar* titleBar;
    };
    class CloseButton : public widgets::windowless::CloseGlyphButton {
    public:
        CloseButton(ThinTitleBar* titleBar, DockedPalettesHolder* holder);
        void OnClick() override;

    private:
        DockedPalettesHolder* holder;
    };

    explicit ThinTitleBar(DockedPalettesHolder* holder);

    // The window label, or the title of the group's shown palette.
    virtual wxString GetTitle() const;
    void PaintBackground(wxDC& dc) override;
    // Highlighted while the group holds the active palette in the active window.
    wxColour GetTitleBackground() const;
    void ShowOptionsMenu();

    bool StartDrag() override;

    bool CanDock(DraggedObject* dragged) override;
    int HitTest(DraggedObject* dragged, const wxPoint& screenPoint) override;
    void ShowDockPreview(DraggedObject* dragged, int code) override;
    void HideDockPreview(DraggedObject* dragged) override;
    void Dock(DraggedObject* dragged) override;

    OptionsButton* GetOptionsButton() const { return optionsButton; }
    CloseButton* GetCloseButton() const { return closeButton; }

private:
    void OnTitleSize(wxSizeEvent& event);
    void OnTitleMouse(wxMouseEvent& event);

    DockedPalettesHolder* holder;
    CloseButton* closeButton = nullptr;
    OptionsButton* optionsButton = nullptr;
};

class DockedPalettesHolder : public TabbedPalettesHolder, public DraggedObject, public DockingSite {
public:
    explicit DockedPalettesHolder(wxWindow* parent);
    ~DockedPalettesHolder() override;

    using TabbedPalettesHolder::AddPalette;
    void AttachPalette(Palette* palette) override;
    void SelectPalette(Palette* palette) override;
    void UpdateTabs() override;
    // Floats the palette in a new tool window that follows the pointer.
    void FloatPalette(Palette* palette) override;
    // Leaves the tool window when the group was its last, else leaves the layout and goes.
    void OnEmpty() override;
    void Relayout() override;
    void DeactivatePalette(Palette* palette) override;
    wxString GetXmlName() const override { return "toolpane"; }
    void PositionPalette(Palette* palette) override;
    void PositionTabControl() override;
    virtual void ShowDropPreview(const wxRect& rect);

    void ShowTitleBar(bool show);
    LayoutManager* GetLayoutManager();
    // Whether the group shows its title bar: outside tool windows always, inside one only while
    // the tool window shows more than one group.
    bool NeedsTitleBar();
    void UpdateTitleBar();

    void MoveTo(const wxRect& rect) override;

    bool CanDock(DraggedObject* dragged) override;
    int HitTest(DraggedObject* dragged, const wxPoint& screenPoint) override;
    void ShowDockPreview(DraggedObject* dragged, int code) override;
    void HideDockPreview(DraggedObject* dragged) override;
    void Dock(DraggedObject* dragged) override;
    void EnterSite(DraggedObject* dragged) override;
    void LeaveSite(DraggedObject* dragged) override;

    ThinTitleBar* GetTitleBar() const { return titleBar; }
    tabcontrols::DockedPalettesTabControl* GetDockedTabStrip() const;
    int GetDropCode() const { return dropCode; }

private:
    void OnPaint(wxPaintEvent& event);
    void ShowTabPreview();

    ThinTitleBar* titleBar = nullptr;
    int dropCode = 0;
};

// The "Window Position" menu of a group, made by the commands layer; nothing pops up until it
// installs its maker. The maker's menu is the caller's to delete.
void SetDockedPaletteTabMenuMaker(std::function<wxMenu*(DockedPalettesHolder* holder)> maker);
void ShowDockedPaletteTabMenu(DockedPalettesHolder* holder);

}  // namespace tarvo::ui::layout
