#pragma once

// Toolbars: a panel holding a grip, a command container and a chevron, docked in one of the main
// frame's dock bars, and the process-wide list that finds toolbars by name. Standard toolbars
// are made by the document engine, custom ones by the user. GUI thread only.

#include "ui/framework/docking/dock_bar.h"

#include <wx/panel.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <vector>

namespace tarvo::ui::toolbars {
class Frame;
class WindowBasedCommandContainer;
namespace decorators {
class Chevron;
class Grip;
}  // namespace decorators
}  // namespace tarvo::ui::toolbars

namespace tarvo::ui::layout {

class ToolBar : public wxPanel, public DockRowWindow {
public:
    // The "Add or Remove Buttons" prompt (toolbar_options_prompt.h).
    class OptionsPrompt;

    // The window's name is the toolbar's name (the dock bars store it).
    ToolBar(wxWindow* parent, const wxString& name);
    // Leaves the toolbar list and its dock bar.
    ~ToolBar() override;

    virtual bool IsCustom() const = 0;

    // Invalidates the panel and its strip.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // Shows or hides it and lays its dock bar out again; answers the previous state.
    bool Show(bool show = true) override;

    // 0 in the top or bottom bar, 1 in the left or right bar, 2 floating; no layout.
    void SetOrientation(int orientation);
    int GetOrientation() const;
    const wxString& GetToolbarName() const { return name_; }
    const wxString& GetTitle() const { return title_; }
    void SetTitle(const wxString& title);
    // The title, or the translation of the name when there is none.
    wxString GetDisplayTitle() const;

    // Places grip, strip and chevron and sizes the panel.
    void LayoutControls();

    void AddButton(const wxString& commandName);
    void AddSeparator();
    // 1 when the command had a button already, else 0.
    int InsertButton(const wxString& commandName, const wxString& reference, bool before);
    // The command's item: a combo box for an option-driven engine command, a text field for a
    // text-driven one (both appended), else a button inserted as InsertButton does. 1 when the
    // command had an item already, else 0.
    int InsertCommandItem(const wxString& commandName, const wxString& reference, bool before);
    int InsertSeparator(const wxString& reference, bool before);
    void ClearButtons();
    std::vector<wxString> GetItemNames(bool includeSeparators) const;
    bool IsButtonShown(const wxString& commandName) const;
    // Lays the toolbar out when the state changes, and its dock bar too with relayoutParent.
    void SetButtonShown(const wxString& commandName, bool shown, bool relayoutParent);
    void SetShowTooltips(bool show);

    // Takes it into the bar at the bar's origin, oriented for the bar, and shows it.
    void DockTo(DockBar* bar);
    // Takes it into the bar where a drop at the screen point puts it; a floating toolbar keeps its
    // width for the next time it floats, and its frame goes.
    void DockTo(DockBar* bar, const wxPoint& screenPoint);
    // Into the bar it was last docked in, else the top bar; nothing without either.
    void DockToLast();
    // Out of its dock bar into a new hidden frame at (0, 0), wrapped to its floating width.
    void Float();
    // Into the given frame (a workspace load); a frame it floated in before goes.
    void FloatInFrame(toolbars::Frame* frame);
    // The frame it floats in, or null.
    toolbars::Frame* GetFloatingFrame() const;
    // One step of the user's drag (toolbar_drag.cpp): the first starts following the pointer
    // until the left button is up; each moves the toolbar along its dock bar, into another row or
    // into the dock bar under the pointer, or away from every bar into a floating frame that
    // follows the pointer.
    void DragStep();
    // Ends the drag: arrow cursor, the pointer no longer followed.
    void EndDrag();
    bool IsDragging() const { return dragging_; }
    // The dock bar holding it, or null.
    DockBar* GetDockBar() const;

    toolbars::WindowBasedCommandContainer* GetCommandContainer() const { return container_; }
    toolbars::decorators::Chevron* GetChevron() const { return chevron_; }

    // DockRowWindow
    wxSize GetFullSize() const override;
    int GetMinimumLength() const override;
    void SetCutLength(int length) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    // Takes the toolbar where the pointer at the screen point puts it (toolbar_drag.cpp).
    void MoveDragTo(const wxPoint& mouse);
    void DrawBackground(wxDC& dc);

    toolbars::decorators::Grip* grip_ = nullptr;
    toolbars::WindowBasedCommandContainer* container_ = nullptr;
    toolbars::decorators::Chevron* chevron_ = nullptr;
    wxString name_;
    wxString title_;
    // The width it had when it last left a floating frame: its wrap width when it floats again.
    int floatingWidth_ = 32768;
    DockBar* lastDockBar_ = nullptr;
    int cutLength_ = 0;
    wxSize reportedFullSize_;
    bool layingOut_ = false;
    bool dragging_ = false;
    // The pointer's offset from the toolbar's origin when the drag started.
    wxPoint dragOffset_;
    // Steps the drag while it lasts, from the pointer's state rather than from mouse events.
    wxTimer dragTimer_;
    static constexpr int kDragPollMs = 15;
    wxPoint lastDragPoint_;
};

// Made by the document engine; its own title is not shown.
class StandardToolbar : public ToolBar {
public:
    StandardToolbar(wxWindow* parent, const wxString& name, const wxString& title);
    bool IsCustom() const override { return false; }
};

// Made by the user; shows its title.
class CustomToolbar : public ToolBar {
public:
    CustomToolbar(wxWindow* parent, const wxString& name, const wxString& title);
    bool IsCustom() const override { return true; }
};

// The first toolbar of the name (case-sensitive), or null.
ToolBar* FindToolBar(const wxString& name);
// Names of all toolbars, in no defined order.
std::vector<wxString> GetToolBarNames();
// The toolbar of the name when there is one; otherwise a new standard toolbar docked in the bar
// of the code (2 top, 3 bottom, 4 left, 5 right) or, for any other code, kept hidden under the
// top window until something docks it.
ToolBar* CreateToolBar(const wxString& name, const wxString& title, int dockCode);
// The toolbar of the name when there is one; otherwise a new custom toolbar in the top bar.
ToolBar* CreateCustomToolbar(const wxString& name, const wxString& title);
// Takes it out of the list and deletes it.
void DestroyToolBar(ToolBar* toolbar);
// For every toolbar, and remembered for the ones to come.
void SetShowTooltips(bool show);
bool GetShowTooltips();

// Asks every shown toolbar's items for their commands' state and redraws what changed; the
// program runs it on an idle timer.
void RefreshToolbarItemStates();
// Docks every toolbar that is in no dock bar into the top bar and shows it.
void DockUndockedToolbars();

}  // namespace tarvo::ui::layout
