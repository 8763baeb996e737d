#pragma once

// The documents area: one pane holding the document tab groups, side by side or stacked, each
// with its share of the pane; the user moves the sash between neighbours. The pane carries the
// group operations behind the Window-menu and tab-menu commands, stores itself as the
// "tabbeddocspane" element and takes dragged palette groups and tool windows. GUI thread only.

#include "ui/framework/documents/docs_panes_place_holder.h"
#include "ui/framework/docking/docking_site.h"
#include "ui/framework/docking/palette_interfaces.h"

#include <wx/sashwin.h>
#include <wx/window.h>

#include <vector>

class wxPopupWindow;

namespace tarvo::ui::layout {

class Palette;
class TabbedDocsPalette;

// A sash window whose id comes from a process-wide pool of 100 ids (100..199), apart from the
// layout sashes' pool; the id goes back when the window dies.
class SashWindow : public wxSashWindow {
public:
    static constexpr int kFirstId = 100;
    static constexpr int kLastId = 200;  // not handed out

    // Free ids of the pool; a new sash window needs one.
    static std::size_t FreeIds();

protected:
    // The caller has checked FreeIds.
    explicit SashWindow(wxWindow* parent);
    ~SashWindow() override;
};

// One document tab group: a sash window whose only child is the group's holder.
class TabbedGroupPane : public SashWindow {
public:
    explicit TabbedGroupPane(wxWindow* parent);

    TabbedDocsPalette* GetHolder() const { return holder; }
    // The screen rectangle of the line that follows a sash drag; empty when none is shown.
    wxRect GetTrackLineRect() const;

    double fraction = 0;

private:
    void OnTrackMouse(wxMouseEvent& event);
    void ShowTrackLine(const wxPoint& clientPoint);
    void HideTrackLine();

    TabbedDocsPalette* holder = nullptr;
    // GTK draws nothing inverted on the screen: the drag shows a thin pop-up moved along.
    wxPopupWindow* trackLine = nullptr;
    wxSashEdgePosition trackedEdge = wxSASH_NONE;
};

class TabbedDocsPane : public wxWindow, public DockingSite, public XmlPersistent, public DocumentsDropTarget {
public:
    explicit TabbedDocsPane(wxWindow* parent);
    ~TabbedDocsPane() override;

    virtual void Relayout();
    virtual wxString GetXmlName() const { return "tabbeddocspane"; }

    // A new group at `position` (the end when past it) starting `initialExtent` pixels along the
    // split (0: an equal share); null when the most groups already exist.
    TabbedGroupPane* InsertTabGroup(std::size_t position, int initialExtent);
    // Takes the group out now; its window (holder and palettes with it) goes once the event being
    // handled has returned.
    void RemoveTabGroupAt(std::size_t position);
    void RemoveTabGroupOf(TabbedDocsPalette* holder);
    void ShowTabGroupOf(TabbedDocsPalette* holder);
    void HideTabGroupOf(TabbedDocsPalette* holder);

    void AddDocument(Palette* palette, bool show = true);
    // A window dropped on the workspace's centre: palettes become documents, anything else stays.
    void AddDocument(wxWindow* window, bool show) override;
    TabbedDocsPalette* GetActiveTabGroup() const;
    std::vector<TabbedDocsPalette*> GetTabGroups() const;
    std::vector<Palette*> GetAllDocuments() const;
    std::vector<Palette*> GetVisibleDocuments() const;

    bool CanNewVerticalTabGroup(Palette* palette) const;
    bool CanNewHorizontalTabGroup(Palette* palette) const;
    void NewTabGroup(Palette* palette, bool vertical);
    // Index of the group under the screen point; -1 when none.
    int GetTabGroupIndexAt(int x, int y) const;
    // direction: 1 the next group, 2 the previous one.
    bool CanMoveToAdjacentTabGroup(Palette* palette, int direction) const;
    void MoveToAdjacentTabGroup(Palette* palette, int direction);
    void MoveToTabGroup(Palette* palette, int index);
    // Moves every palette of the holder, keeping its shown state, into the neighbour group, which
    // takes over the holder's share; the holder's group goes. False when there is no neighbour.
    bool MergeIntoAdjacentTabGroup(TabbedDocsPalette* holder, int direction);
    bool Tile(bool) { return false; }

    wxXmlNode* Save() override;
    bool Load(const wxXmlNode* element) override;

    bool CanDock(DraggedObject* dragged) override;
    int HitTest(DraggedObject* dragged, const wxPoint& screenPoint) override;
    void ShowDockPreview(DraggedObject* dragged, int code) override;
    void HideDockPreview(DraggedObject* dragged) override;
    void Dock(DraggedObject* dragged) override;
    void EnterSite(DraggedObject* dragged) override;
    void LeaveSite(DraggedObject* dragged) override;

    int GetSplitting() const { return splitting; }
    const std::vector<TabbedGroupPane*>& GetGroups() const { return groups; }
    int GetDropCode() const { return dropCode; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnSashDragged(wxSashEvent& event);
    int IndexOfHolder(const TabbedDocsPalette* holder) const;
    int GetAdjacentTabGroupIndex(const TabbedDocsPalette* holder, int direction) const;
    wxSashEdgePosition SashEdge() const;
    int Extent() const;
    // Steps shared by the moves: out of the source group, into `target`, activated there.
    void MovePalette(Palette* palette, TabbedDocsPalette* target);

    int splitting = 0;
    std::vector<TabbedGroupPane*> groups;
    int dropCode = 0;
    wxRect previewRect;
};

// The documents pane: created on the first call as a child of `parent`, sized to its client area
// and then parked for a layout to take; the same pane afterwards (until it is destroyed).
TabbedDocsPane* GetTabbedDocsPane(wxWindow* parent);
// The pane when it exists; null otherwise.
TabbedDocsPane* FindExistingTabbedDocsPane();
// The nearest group holder above the window (its parent first); null when none.
TabbedDocsPalette* FindTabGroup(wxWindow* window);
// The nearest documents pane above the window, the window included.
TabbedDocsPane* FindTabbedDocsPane(wxWindow* window);

}  // namespace tarvo::ui::layout
