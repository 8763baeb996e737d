#pragma once

// One edge of the main frame where toolbars dock: rows of toolbars laid out along the edge; the
// bar grows across the edge with its rows (5 pixels when empty) and is stored as a "docbar"
// element. Any window can stand in a row. GUI thread only.

#include "ui/framework/model/dock_bar_layout.h"
#include "ui/framework/docking/palette_interfaces.h"

#include <wx/panel.h>

namespace tarvo::ui::layout {

// Finds a toolbar by the name the workspace file stores; the toolbars' code installs it. Without
// one, windows are looked up by name.
using ToolbarFinder = wxWindow* (*)(const wxString& name);
void SetToolbarFinder(ToolbarFinder finder);
// Told of the window a docking toolbar came from when that was no dock bar (the floating frame the
// toolbars' code deletes then).
using ToolbarLeftParentHook = void (*)(wxWindow* formerParent);
void SetToolbarLeftParentHook(ToolbarLeftParentHook hook);

// A row item that the bar may cut short when its row does not fit: the bar measures it by its
// full size and tells it the length it gets (0: all of it) before sizing it.
class DockRowWindow {
public:
    virtual ~DockRowWindow() = default;
    virtual wxSize GetFullSize() const = 0;
    // The shortest length it can be cut to.
    virtual int GetMinimumLength() const = 0;
    virtual void SetCutLength(int length) = 0;
};

class DockBar : public wxPanel, public ControlBarHolder, public XmlPersistent {
public:
    // Null for an orientation above 3; the top bar is also the default bar.
    static DockBar* Create(wxWindow* mainFrame, int orientation);
    ~DockBar() override;

    // Code 2 top, 3 bottom, 4 left, 5 right; null for every other code.
    static DockBar* FromDockCode(int code);
    static DockBar* FromOrientation(int orientation);
    static DockBar* GetDefault();
    // The first bar (top, bottom, left, right) whose rectangle grown by margin holds the point.
    static DockBar* FindAtPoint(const wxPoint& screenPoint, int margin);
    static void RecalcLayoutAll();
    // "docbars" with one "docbar" per bar; LoadAll reads it back.
    static wxXmlNode* SaveAll();
    static void LoadAll(const wxXmlNode* element);

    int GetOrientation() const { return orientation_; }
    bool IsVertical() const { return IsVerticalDockBar(orientation_); }
    const DockBarRows& GetRows() const { return rows_; }
    int RowThickness(int row) const;
    int RowOfToolbar(wxWindow* toolbar) const { return rows_.RowOf(toolbar); }

    virtual void RecalcLayout();
    // Docks the toolbar into the row a drop at the screen point chooses.
    virtual void DockAt(wxWindow* toolbar, const wxPoint& screenPoint);
    // Moves a toolbar of this bar to where a drop at the screen point puts it.
    virtual void MoveToolbar(wxWindow* toolbar, const wxPoint& screenPoint);
    void RemoveToolbar(wxWindow* toolbar);
    void InsertToolbar(wxWindow* toolbar, int row, int position);

    // A new first row at position 0.
    void AddControlBar(wxWindow* toolbar) override;
    wxXmlNode* Save() override;
    bool Load(const wxXmlNode* element) override;

private:
    DockBar(wxWindow* mainFrame, int orientation);
    std::vector<int> RowThicknesses() const;
    // The along and cross coordinates of a screen point in the bar.
    void ToBar(const wxPoint& screenPoint, int& along, int& cross) const;
    DockRowItem ItemOf(const DockBarRows::Entry& entry) const;
    // Drops entries whose window left the bar (destroyed or taken elsewhere).
    void ForgetDeparted();

    DockBarRows rows_;
    int orientation_;
};

}  // namespace tarvo::ui::layout
