#pragma once

// The small undecorated frame a toolbar floats in: a caption of its own (the toolbar's title, an
// options button and a close button), 3-pixel edges that resize it in whole button steps, and the
// toolbar wrapped into rows below the caption. Dragging the caption runs the toolbar's drag, which
// docks it again over a dock bar. GUI thread only.

#include "ui/commands/toolbars/toolbar.h"
#include "ui/framework/docking/palette_interfaces.h"

#include <wx/frame.h>
#include <wx/weakref.h>

#include <set>

namespace tarvo::ui::widgets {
class WindowBasedControlContainer;
}

namespace tarvo::ui::toolbars {

class Frame : public wxFrame, public layout::XmlPersistent {
public:
    // Around the toolbar, at the screen position; not shown.
    Frame(layout::ToolBar* toolbar, const wxPoint& position);
    // Empty, at the default position; not shown.
    Frame();
    ~Frame() override;

    // Only when the frame has none: the toolbar moves into it and the frame fits it.
    void AttachToolbar(layout::ToolBar* toolbar);
    // Forgets the toolbar (it went elsewhere).
    void DetachToolbar() { toolbar_ = nullptr; }
    layout::ToolBar* GetToolbar() const { return toolbar_; }
    // Frame size = toolbar size + the caption and edges, no narrower than its caption needs to
    // show the toolbar's title whole; the frame stays inside the work area. Its title is the
    // toolbar's.
    void FitToToolbar();
    // The frame size FitToToolbar gives a toolbar of the size.
    wxSize SizeFor(const wxSize& toolbar) const;
    // The least frame width whose caption shows the toolbar's title whole beside its buttons.
    int TitleFitWidth() const;
    // Moves the frame to the screen position, or as near to it as keeps the frame wholly inside
    // the work area of the monitor it lands on.
    void MoveInWorkArea(const wxPoint& position);
    // Places the caption buttons and, with the flag, the toolbar in its area.
    void Relayout(bool relayoutToolbar);
    // The caption buttons' rectangle in client coordinates.
    wxRect GetCaptionButtonsRect() const;

    // Its "toolbarFrame" element; null without a toolbar.
    wxXmlNode* Save() override;
    bool Load(const wxXmlNode*) override { return true; }

    // Every live frame.
    static const std::set<Frame*>& All();

private:
    void Init();
    void CreateCaptionButtons();
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptionDoubleClick(wxMouseEvent& event);

    wxWeakRef<layout::ToolBar> toolbar_;
    widgets::WindowBasedControlContainer* buttons_ = nullptr;
    // A resize by an edge: the edge (0 none), the frame and the pointer at the press.
    int resizeEdge_ = 0;
    bool captionPressed_ = false;
    wxRect resizeStartRect_;
    wxPoint resizeStartCursor_;
};

// Hides every frame (the main frame hides itself).
void HideToolbarFrames();
// Deletes every frame (the main frame is destroyed).
void DestroyToolbarFrames();
// "toolbarFrames" with one "toolbarFrame" per frame that hosts a toolbar; null when there is none.
wxXmlNode* SaveToolbarFrames();
// Floats each named toolbar in a frame with the stored rectangle and visibility; frames it does
// not name are shown.
void LoadToolbarFrames(const wxXmlNode& element);
// Hooks the frames into the main frame's hiding and destruction and into the dock bars, which
// delete the frame a toolbar docks out of. Once.
void InstallToolbarFrameHooks();

}  // namespace tarvo::ui::toolbars
