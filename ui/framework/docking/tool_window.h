#pragma once

// Floating tool windows: a small frame above the main window whose client area is a panes place
// holder with its own layout of docked palette groups. A palette or a whole group floats by being
// wrapped in a new tool window; dragging the caption runs the docking drag. The toolkit's mini
// frame draws its caption itself, so the tool window is an undecorated frame with a caption strip
// of its own (title and close button). GUI thread only.

#include "ui/framework/controls/control_container.h"
#include "ui/framework/docking/docking_site.h"
#include "ui/framework/docking/drag_manager.h"
#include "ui/framework/docking/palette_interfaces.h"

#include <wx/frame.h>

#include <functional>
#include <set>
#include <vector>

class wxMenu;
class wxXmlNode;

namespace tarvo::ui::layout {

class GenericPanesPlaceHolder;
class Palette;
class PalettesHolder;
class ToolWindow;

// The caption strip of a tool window: its title, a close button, and the drag of the window.
class ToolWindowCaption : public widgets::WindowBasedControlContainer, public DragSource {
public:
    explicit ToolWindowCaption(ToolWindow* tool);
    void PaintBackground(wxDC& dc) override;
    bool StartDrag() override;
    static constexpr int kHeight = 18;

private:
    void OnCaptionMouse(wxMouseEvent& event);
    void OnCaptionRightUp(wxMouseEvent& event);
    void OnCaptionSize(wxSizeEvent& event);
    ToolWindow* tool;
    widgets::Control* closeButton = nullptr;
};

class ToolWindow : public wxFrame,
                   public XmlPersistent,
                   public DraggedObject,
                   public DockingSite,
                   public DockingFrame {
public:
    // Empty and hidden (a workspace load fills and shows it).
    ToolWindow(const wxPoint& position, const wxSize& size);
    // Around a palette, in a new group without title bar; shown.
    ToolWindow(Palette* palette, const wxPoint& position, const wxSize& size);
    // Around a docked group, whose title bar it hides; shown.
    ToolWindow(wxWindow* group, const wxPoint& position, const wxSize& size);
    ~ToolWindow() override;

    // Puts the caption under the cursor and starts the docking drag.
    static void BeginDragAtCursor(ToolWindow* tool);

    // The place holder's active palette, or its only shown palette; null otherwise.
    Palette* GetTargetPalette();
    // The title of the only group's shown palette; empty with more groups.
    void UpdateTitle();

    void MoveTo(const wxRect& rect) override;
    LayoutManager* GetLayoutManager() override;
    wxXmlNode* Save() override;
    bool Load(const wxXmlNode* element) override;

    bool CanDock(DraggedObject* dragged) override;
    int HitTest(DraggedObject* dragged, const wxPoint& screenPoint) override;
    void ShowDockPreview(DraggedObject* dragged, int code) override;
    void HideDockPreview(DraggedObject* dragged) override;
    void Dock(DraggedObject* dragged) override;

    GenericPanesPlaceHolder* GetPlaceHolder() const { return placeHolder; }
    ToolWindowCaption* GetCaption() const { return caption; }
    bool IsDragging() const { return dragging; }
    bool IsClosing() const { return closing; }
    void SetClosing() { closing = true; }

    // Every live tool window, ordered by address.
    static const std::set<ToolWindow*>& All();

    // The width of the frame's resize edges round the caption and the panes.
    static constexpr int kBorder = 3;

private:
    void Init();
    void PlaceChildren();
    void OnBorderMouse(wxMouseEvent& event);
    void OnBorderPaint(wxPaintEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnFocus(wxFocusEvent& event);
    DockingSite* FirstShownSite();

    bool dragging = false;
    bool closing = false;
    GenericPanesPlaceHolder* placeHolder = nullptr;
    ToolWindowCaption* caption = nullptr;
    wxPoint dragStartCursor{0, 0};
    wxPoint dragStartWindow{0, 0};
    // A resize by an edge: the edges pressed, the frame and the pointer at the press.
    int resizeEdges = 0;
    wxRect resizeStartRect;
    wxPoint resizeStartCursor;
};

// The style of the small frames floating above the main window (tool windows, toolbar frames):
// undecorated, no taskbar entry, above the top window when there is one.
long ToolWindowStyle();

ToolWindow* FindToolWindowFromHandle(wxWindow* window, bool includeSelf);
// The palettes a drag carries: a group's palettes, or the shown palettes of a tool window.
std::vector<Palette*> GetDraggedPalettes(DraggedObject* dragged);
// Takes the window out of its layout and wraps it in a new tool window where it stood.
ToolWindow* FloatWindow(wxWindow* window);
void FloatWindowAtCursor(wxWindow* window);
// Deletes the tool window (after the running handler) when it holds no palette, else hides it.
void CloseToolWindowIfEmpty(ToolWindow* tool);
void HideAllToolWindows();
void DestroyAllToolWindows();
void UpdateAllToolWindowTitles();
// "toolwindows" with one "toolwindow" per tool window in the order they were made, hidden ones
// included.
wxXmlNode* SaveToolWindows();
void LoadToolWindows(const wxXmlNode* element);
// Once: every palette still a direct child of the main window gets a tool window of its own.
void FloatLoosePalettes();
// True until FloatLoosePalettes has run: palettes are not placed yet.
bool AreLoosePalettesPending();

// The caption menu of a tool window (floating, tabbed document), made by the commands layer;
// nothing pops up until it installs its maker. The maker's menu is the caller's to delete.
void SetToolWindowCaptionMenuMaker(std::function<wxMenu*(ToolWindow* tool)> maker);

}  // namespace tarvo::ui::layout
