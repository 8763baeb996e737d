#pragma once

// The base of the program's main window: four dock bars round the main client window (the
// docking workspace), menu and accelerator commands, the close box's orderly close, and the
// placement stored as the "mainframe" element. Made hidden; ApplyPlacementAndShow shows it.
// GUI thread only.

#include "ui/framework/docking/docking_site.h"
#include "ui/framework/model/frame_placement.h"
#include "ui/framework/docking/palette_interfaces.h"

#include <wx/frame.h>

#include <vector>

namespace tarvo::ui::layout {

class DockBar;
class MainClientWindow;

class MainFrame : public wxFrame, public XmlPersistent, public DockingSite, public DockingFrame {
public:
    MainFrame(const wxString& title, const wxPoint& position, const wxSize& size);
    ~MainFrame() override;

    MainClientWindow* GetClientWindow() const { return client_; }
    // Orientation 0 top, 1 bottom, 2 left, 3 right.
    DockBar* GetDockBar(int orientation) const;

    // Hides the tool windows and the frame.
    void HideFrameAndFloatingChildren();
    // Gives the frame the loaded placement (fitted to the monitors there are now) and shows it.
    void ApplyPlacementAndShow();
    // The loaded placement is the program's own, not one the user left: ApplyPlacementAndShow
    // fits its normal rectangle to the work area of the frame's monitor and centres it there.
    void CentrePlacementOnWorkArea() { centreOnWorkArea_ = true; }
    // Places the dock bars at the edges and the client window between them.
    void LayoutBars();
    // Keeps the floating windows (tool windows, toolbar frames) above the frame: the window
    // manager is told their owner again and they are raised. Runs whenever the frame activates.
    void KeepFloatingWindowsAbove();
    // The normal (not maximised) rectangle as last seen.
    wxRect GetNormalRect() const { return normal_; }

    wxXmlNode* Save() override;
    bool Load(const wxXmlNode* element) override;

    bool CanDock(DraggedObject* dragged) override;
    int HitTest(DraggedObject* dragged, const wxPoint& screenPoint) override;
    void ShowDockPreview(DraggedObject* dragged, int code) override;
    void HideDockPreview(DraggedObject* dragged) override;
    void Dock(DraggedObject* dragged) override;
    void EnterSite(DraggedObject* dragged) override;
    void LeaveSite(DraggedObject* dragged) override;
    LayoutManager* GetLayoutManager() override;

protected:
    // A menu or accelerator command id; an id without a command is swallowed. The program runs
    // its enabled commands here.
    virtual void ExecuteCommandId(int) {}
    // The close box: asks the application to close. False keeps the frame open.
    virtual bool CloseApplicationFromFrame() { return true; }

private:
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnMaximize(wxMaximizeEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnSettingsChanged(wxSysColourChangedEvent& event);
    void OnIdle(wxIdleEvent& event);
    void NoteNormalRect();
    wxSize DecorationSize() const;
    void KeepPlacedSize();

    MainClientWindow* client_ = nullptr;
    DockBar* bars_[4] = {};
    FramePlacement placement_;
    bool placementLoaded_ = false;
    bool centreOnWorkArea_ = false;
    wxRect normal_;
    // The latest normal rectangles seen, newest last: a maximise may move or size the window
    // before it says it is maximised, and those rectangles are dropped again.
    std::vector<wxRect> recentNormal_;
    wxSize laidOutSize_;
    // The rectangle ApplyPlacementAndShow gave the frame and the window manager's decorations
    // the toolkit knew then, until it learns them (see KeepPlacedSize).
    wxRect placed_;
    wxSize placedDecorations_;
    bool awaitingDecorations_ = false;
};

// What floats above the main frame besides the tool windows (toolbar frames, whose code installs
// these): hidden and destroyed together with the tool windows.
void SetFloatingFrameHooks(void (*hide)(), void (*destroy)());

// The main frame once made (it is not cleared when the frame goes).
MainFrame* GetMainFrame();

}  // namespace tarvo::ui::layout
