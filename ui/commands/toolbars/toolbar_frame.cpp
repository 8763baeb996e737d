// Floating toolbar frames: caption, edges, painting and the "toolbarFrames" element.
#include "ui/commands/toolbars/toolbar_frame.h"

#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_options_prompt.h"
#include "ui/commands/model/toolbar_workspace_model.h"
#include "ui/framework/controls/control_container.h"
#include "ui/framework/docking/dock_bar.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/frame/main_frame.h"
#include "ui/framework/model/tab_geometry.h"
#include "ui/framework/controls/tool_button.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/controls/translation.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <map>
#include <vector>

namespace tarvo::ui::toolbars {

namespace {

// Init adds a frame and its destructor removes it, while DiscardFrame removes it earlier. The set
// holds plain pointers ordered by address, so nothing may rely on its order.
std::set<Frame*>& FrameList() {
    static std::set<Frame*> list;
    return list;
}

const wxColour kFrameBackground(172, 168, 153);
// Both caption buttons take this height, so the strip that holds them is 14 pixels high too.
constexpr int kButtonHeight = 14;
// TitleFitWidth and OnPaint both count from this offset; if they differed, a frame sized to its
// title would still cut the title short.
constexpr int kTitleLeft = 6;

// Gone after the running handler; a toolbar frame left without its toolbar is of no more use.
void DiscardFrame(Frame* frame) {
    // Destroy only queues a top-level window for deletion, so the destructor runs later.
    // DestroyToolbarFrames loops until the list is empty and would never end if the entry stayed
    // until then.
    FrameList().erase(frame);
    // Until the queued deletion runs, the frame can still receive events; with no toolbar its
    // handlers leave the departed one alone.
    frame->DetachToolbar();
    frame->Hide();
    frame->Destroy();
}

class FrameOptionsButton : public widgets::windowless::GlyphButton {
public:
    FrameOptionsButton(widgets::ControlContainer* container, Frame* frame)
        : GlyphButton(container), frame_(frame) {
        glyph.InitDownArrow();
        glyph.SetColour(*wxWHITE);
        SetBounds(4, 0, glyph.GetWidth() + 4, kButtonHeight);
    }
    wxString GetToolTipText() const override { return res::Translate("Toolbar Position"); }
    void OnClick() override {
        layout::ToolBar* toolbar = frame_->GetToolbar();
        wxWindow* host = GetContainer() ? GetContainer()->GetHost() : nullptr;
        if (!toolbar || !host)
            return;
        // The prompt's right edge meets the caption buttons' left edge.
        const wxPoint at = host->ClientToScreen(wxPoint(0, host->GetClientSize().y - 1));
        widgets::windowless::RunAfterClick(frame_, [toolbar, at] { layout::ShowOptionsPopup(toolbar, at); });
    }

private:
    Frame* frame_;
};

class FrameCloseButton : public widgets::windowless::CloseGlyphButton {
public:
    FrameCloseButton(widgets::ControlContainer* container, Frame* frame, int x)
        : CloseGlyphButton(container), frame_(frame) {
        glyph.SetColour(*wxWHITE);
        SetBounds(x, 0, glyph.GetWidth() + 4, kButtonHeight);
    }
    void OnClick() override {
        // The lambda captures the frame and not the button, and asks for the toolbar only when it
        // runs, so a toolbar detached in the meantime is simply not hidden.
        Frame* frame = frame_;
        widgets::windowless::RunAfterClick(frame, [frame] {
            if (layout::ToolBar* toolbar = frame->GetToolbar())
                toolbar->Show(false);
        });
    }

private:
    Frame* frame_;
};

class CaptionButtons : public widgets::WindowBasedControlContainer {
public:
    explicit CaptionButtons(wxWindow* parent) : WindowBasedControlContainer(parent) {
        // The strip is a window of its own over the caption; the frame's colour makes the two look
        // like one surface.
        SetBackgroundColour(kFrameBackground);
    }
};

// The caption and any other hit that is not an edge give None, so a press there starts no resize.
FrameEdge EdgeOf(FrameHit hit) {
    switch (hit) {
        case FrameHit::Left:
            return FrameEdge::Left;
        case FrameHit::Right:
            return FrameEdge::Right;
        case FrameHit::Top:
            return FrameEdge::Top;
        case FrameHit::Bottom:
            return FrameEdge::Bottom;
        default:
            return FrameEdge::None;
    }
}

}  // namespace

Frame::Frame(layout::ToolBar* toolbar, const wxPoint& position)
    : wxFrame(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, wxString(), position, wxDefaultSize,
              layout::ToolWindowStyle(), wxFrameNameStr) {
    // Init comes first because AttachToolbar fits the frame, and the fit reads the width of the
    // caption button strip that Init creates.
    Init();
    AttachToolbar(toolbar);
}

Frame::Frame() : Frame(nullptr, wxDefaultPosition) {}

void Frame::Init() {
    // OnPaint fills the whole client area itself, so the system need not erase it first, which
    // would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    buttons_ = new CaptionButtons(this);
    FrameList().insert(this);
    CreateCaptionButtons();
    SetBackgroundColour(kFrameBackground);
    // The event is not skipped, which keeps wxWidgets' own size handling from stretching a lone
    // child, here the button strip of an empty frame, over the whole client area.
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) {
        Relayout(true);
        Refresh();
    });
    Bind(wxEVT_PAINT, &Frame::OnPaint, this);
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_LEAVE_WINDOW, wxEVT_RIGHT_DOWN})
        Bind(type, &Frame::OnMouse, this);
    // The second press of a double click arrives as this event instead of a left-down, so it never
    // sets captionPressed_ and cannot start a drag.
    Bind(wxEVT_LEFT_DCLICK, &Frame::OnCaptionDoubleClick, this);
    // The capture is already gone here, so there is nothing to release; clearing the edge keeps
    // later motion from resizing the frame.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { resizeEdge_ = 0; });
    // The default handler would destroy the window. Here a close request only hides the toolbar or
    // the empty frame, and the frame stays usable.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (toolbar_)
            toolbar_->Show(false);
        else
            Hide();
    });
}

Frame::~Frame() {
    // Covers a frame deleted by another route, such as with its parent window; after DiscardFrame
    // there is nothing left to erase.
    FrameList().erase(this);
}

const std::set<Frame*>& Frame::All() {
    return FrameList();
}

void Frame::CreateCaptionButtons() {
    auto* options = new FrameOptionsButton(buttons_, this);
    const wxRect o = options->GetRect();
    // Leaves 4 pixels before, between and after the buttons. With buttons 14 wide, options covers
    // 4 to 18, close starts at 14 + 8 = 22 and ends at 36, and the strip is 14 + 14 + 12 = 40
    // wide.
    auto* close = new FrameCloseButton(buttons_, this, o.width + 8);
    const wxRect c = close->GetRect();
    const int height = std::max(o.height, c.height);
    // The x of 0 is provisional, since Relayout moves the strip to the right edge. The y is kept
    // from here on: (24 - 14) / 2 = 5.
    buttons_->SetSize(0, (24 - height) / 2, o.width + c.width + 12, height);
    Relayout(false);
}

wxRect Frame::GetCaptionButtonsRect() const {
    return buttons_ ? buttons_->GetRect() : wxRect();
}

void Frame::AttachToolbar(layout::ToolBar* toolbar) {
    if (toolbar_ || !toolbar)
        return;
    if (toolbar->GetParent() != this)
        toolbar->Reparent(this);
    // Must be set before FitToToolbar, which does nothing for a frame without a toolbar.
    toolbar_ = toolbar;
    FitToToolbar();
}

// A title 80 pixels wide beside a strip of 40 needs 6 + 80 + 2 + 40 = 128. Without a toolbar the 0
// lets the other width win in SizeFor.
int Frame::TitleFitWidth() const {
    if (!toolbar_)
        return 0;
    const wxFont font = GetMenuFont(kMenuFontBold);
    int width = 0, height = 0;
    GetTextExtent(toolbar_->GetDisplayTitle(), &width, &height, nullptr, nullptr, &font);
    // The title starts 6 pixels in and keeps 2 from the caption buttons.
    return kTitleLeft + width + 2 + GetCaptionButtonsRect().width;
}

// Only the width allows for the title. The height is that of the toolbar as given, so FitToToolbar
// measures it again when the title makes the frame wider.
wxSize Frame::SizeFor(const wxSize& toolbar) const {
    return wxSize(std::max(toolbar.x + kFrameExtraWidth, TitleFitWidth()), toolbar.y + kFrameExtraHeight);
}

void Frame::FitToToolbar() {
    if (!toolbar_)
        return;
    // The window manager's window lists name the frame by the title its caption draws.
    if (GetTitle() != toolbar_->GetDisplayTitle())
        SetTitle(toolbar_->GetDisplayTitle());
    // A toolbar of a few buttons is narrower than its title: the frame takes the title's width and
    // the toolbar wraps its buttons in it.
    wxSize size = SizeFor(toolbar_->GetSize());
    // True only when the title's width won in SizeFor. The toolbar then has more room than its
    // present width, and its height is taken from the rows it forms at that room.
    if (size.x > toolbar_->GetSize().x + kFrameExtraWidth) {
        const ItemSize wrapped = toolbar_->GetCommandContainer()->CalcSize(size.x - kFrameExtraWidth);
        size.y = wrapped.height + kFrameExtraHeight;
    }
    // Not SetClientSize: on GTK that keeps the frame from ever getting narrower again.
    wxRect rect(GetPosition(), size);
    FitRectIntoWorkArea(rect);
    SetSize(rect);
    // Setting a size the frame already has need not bring a size event, so the toolbar is placed
    // here directly.
    Relayout(true);
}

void Frame::MoveInWorkArea(const wxPoint& position) {
    wxRect rect(position, GetSize());
    FitRectIntoWorkArea(rect);
    if (rect != GetRect())
        SetSize(rect);
}

void Frame::Relayout(bool relayoutToolbar) {
    const wxSize client = GetClientSize();
    if (relayoutToolbar && toolbar_) {
        // The top offset leaves exactly one edge free below: (kFrameExtraHeight - kFrameEdge) +
        // (client.y - kFrameExtraHeight) = client.y - kFrameEdge. A client area smaller than the
        // borders gives a zero size, not a negative one.
        const wxRect area(kFrameEdge, kFrameExtraHeight - kFrameEdge,
                          std::max(0, client.x - kFrameExtraWidth),
                          std::max(0, client.y - kFrameExtraHeight));
        // An unchanged rectangle is not set again, so repeated calls cause no needless layout of
        // the toolbar.
        if (toolbar_->GetRect() != area)
            toolbar_->SetSize(area);
    }
    if (buttons_) {
        const wxRect b = buttons_->GetRect();
        if (b.x != client.x - b.width)
            buttons_->Move(client.x - b.width, b.y);
    }
}

void Frame::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // The title's room ends at the strip's left edge, so the strip must be in place before the
    // title is measured.
    Relayout(false);
    const wxRect client(GetClientSize());
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(client);
    dc.SetPen(wxPen(*wxWHITE, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRoundedRectangle(wxRect(client).Deflate(2), 1);
    if (!toolbar_)
        return;
    // With a client width of 128 and a strip of 40 the title gets 88 - 6 = 82 pixels, which is the
    // 80 of the text plus the 2 that TitleFitWidth reserves.
    const wxRect title(kTitleLeft, 3, std::max(0, GetCaptionButtonsRect().x - kTitleLeft), 20);
    if (title.width <= 0)
        return;
    // The font has to be set before ShortenTitle, whose callback measures with this device
    // context.
    dc.SetFont(GetMenuFont(kMenuFontBold));
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString text = layout::ShortenTitle(toolbar_->GetDisplayTitle(), title.width,
                                               [&dc](const wxString& s) { return dc.GetTextExtent(s).x; });
    dc.DrawText(text, title.x, title.y + (title.height - dc.GetCharHeight()) / 2);
}

// A press either arms a caption drag through captionPressed_ or starts a resize through
// resizeEdge_. Motion then serves whichever is active, and with neither it only picks the cursor.
void Frame::OnMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    const wxSize size = GetClientSize();
    const wxPoint p = event.GetPosition();
    const wxRect b = GetCaptionButtonsRect();
    const FrameHit hit = HitTestFloatingFrame(size.x, size.y, p.x, p.y, {b.x, b.y, b.width, b.height, true});
    if (type == wxEVT_RIGHT_DOWN)
        return;  // no window menu
    if (type == wxEVT_LEFT_DOWN) {
        if (!toolbar_)
            return;
        // The drag starts with the first move, so that a double click stays the frame's.
        captionPressed_ = hit == FrameHit::Caption;
        if (captionPressed_)
            return;
        resizeEdge_ = static_cast<int>(EdgeOf(hit));
        if (resizeEdge_) {
            // Both start values are in screen coordinates, because client coordinates shift under
            // the pointer when the left or top edge moves the frame.
            resizeStartRect_ = GetScreenRect();
            resizeStartCursor_ = ClientToScreen(p);
            // With the capture, motion and the release still arrive once the pointer has left the
            // thin edge.
            if (!HasCapture())
                CaptureMouse();
        }
        return;
    }
    if (type == wxEVT_LEFT_UP) {
        captionPressed_ = false;
        resizeEdge_ = 0;
        if (HasCapture())
            ReleaseMouse();
        return;
    }
    if (type == wxEVT_LEAVE_WINDOW) {
        // During a resize the pointer may run ahead of the edge, and the sizing cursor should
        // stay.
        if (!resizeEdge_)
            SetCursor(wxNullCursor);
        return;
    }
    if (captionPressed_ && event.LeftIsDown() && toolbar_) {
        // Cleared first so that one press starts one drag. The drag may dock the toolbar and
        // discard this frame, so nothing is touched after it.
        captionPressed_ = false;
        toolbar_->DragStep();
        return;
    }
    if (resizeEdge_ && HasCapture() && toolbar_) {
        // The pointer as the event saw it: the server's position may lag behind a grabbed motion.
        const wxPoint delta = ClientToScreen(p) - resizeStartCursor_;
        // Each motion starts again from the rectangle at the press, so the rounding done by
        // snapping does not add up.
        const wxRect& r = resizeStartRect_;
        ItemRect proposed{r.x, r.y, r.width, r.height, true};
        const auto edge = static_cast<FrameEdge>(resizeEdge_);
        switch (edge) {
            case FrameEdge::Left:
                // Position and width change together so that the right edge stays put: from x 200
                // and width 150, a delta of -10 gives x 190 and width 160, still ending at 350.
                proposed.x += delta.x;
                proposed.width -= delta.x;
                break;
            case FrameEdge::Right:
                proposed.width += delta.x;
                break;
            case FrameEdge::Top:
                proposed.y += delta.y;
                proposed.height -= delta.y;
                break;
            case FrameEdge::Bottom:
                proposed.height += delta.y;
                break;
            case FrameEdge::None:
                break;
        }
        const ItemRect next =
            SnapFloatingFrame(toolbar_->GetCommandContainer()->Measure(), edge, proposed, TitleFitWidth());
        // Motion within one snapping step gives the same rectangle and leaves the window alone.
        if (wxRect(next.x, next.y, next.width, next.height) != GetScreenRect())
            SetSize(next.x, next.y, next.width, next.height);
        return;
    }
    switch (hit) {
        case FrameHit::Left:
        case FrameHit::Right:
            SetCursor(wxCursor(wxCURSOR_SIZEWE));
            break;
        case FrameHit::Top:
        case FrameHit::Bottom:
            SetCursor(wxCursor(wxCURSOR_SIZENS));
            break;
        default:
            SetCursor(wxNullCursor);
    }
}

void Frame::OnCaptionDoubleClick(wxMouseEvent& event) {
    const wxSize size = GetClientSize();
    const wxPoint p = event.GetPosition();
    const wxRect b = GetCaptionButtonsRect();
    if (!toolbar_ || HitTestFloatingFrame(size.x, size.y, p.x, p.y, {b.x, b.y, b.width, b.height, true}) !=
                         FrameHit::Caption)
        return;
    // Docking can discard this frame through the hook set in InstallToolbarFrameHooks, so it is
    // the last step.
    toolbar_->DockToLast();
}

// The caller owns the returned node. The toolbar's name is the key by which LoadToolbarFrames
// finds the toolbar again.
wxXmlNode* Frame::Save() {
    if (!toolbar_)
        return nullptr;
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "toolbarFrame");
    XmlSaveWindowRect(node, this);
    node->AddAttribute("toolbarName", toolbar_->GetToolbarName());
    return node;
}

void HideToolbarFrames() {
    for (Frame* frame : FrameList())
        frame->Hide();
}

void DestroyToolbarFrames() {
    // DiscardFrame erases from the list, which would invalidate a running iterator, so each pass
    // takes the first entry anew.
    while (!FrameList().empty())
        DiscardFrame(*FrameList().begin());
}

wxXmlNode* SaveToolbarFrames() {
    // By toolbar name: the file is the same from run to run.
    std::map<wxString, Frame*> frames;
    for (Frame* frame : FrameList())
        if (frame->GetToolbar())
            frames[frame->GetToolbar()->GetToolbarName()] = frame;
    if (frames.empty())
        return nullptr;
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "toolbarFrames");
    wxXmlNode* last = nullptr;
    for (const auto& [name, frame] : frames) {
        // Never null here, since the map holds only frames with a toolbar.
        wxXmlNode* child = frame->Save();
        if (last)
            last->SetNext(child);
        else
            element->AddChild(child);
        // SetNext links the sibling but does not set its parent, as AddChild does for the first
        // one.
        child->SetParent(element);
        last = child;
    }
    return element;
}

void LoadToolbarFrames(const wxXmlNode& node) {
    const std::vector<ToolbarFrameElement> stored = ReadToolbarFramesElement(node);
    // A copy, so frames created in the loop below are not in it and keep their stored visibility
    // instead of being shown at the end.
    std::set<Frame*> unmentioned = FrameList();
    for (const ToolbarFrameElement& record : stored) {
        layout::ToolBar* toolbar = layout::FindToolBar(record.toolbarName);
        if (!toolbar)
            continue;
        Frame* frame = toolbar->GetFloatingFrame();
        if (frame) {
            unmentioned.erase(frame);
        } else {
            frame = new Frame();
            // Done before the stored rectangle is applied, because taking in a toolbar may fit the
            // frame to it and would overwrite that size.
            toolbar->FloatInFrame(frame);
        }
        // A frame stored on a monitor that has gone, or larger than this one, comes back on it.
        wxRect rect(record.left, record.top, record.width, record.height);
        FitRectIntoWorkArea(rect);
        frame->SetSize(rect);
        frame->Show(record.visible);
        // The toolbar is shown with its frame (hidden toolbars hide their frame).
        toolbar->Show(record.visible);
    }
    for (Frame* frame : unmentioned)
        frame->Show();
}

void InstallToolbarFrameHooks() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    layout::SetFloatingFrameHooks(&HideToolbarFrames, &DestroyToolbarFrames);
    layout::SetToolbarLeftParentHook([](wxWindow* former) {
        // The former parent may be a dock bar, for which the cast gives null. The list check skips
        // a frame already discarded and only waiting for deletion.
        if (auto* frame = dynamic_cast<Frame*>(former); frame && FrameList().count(frame))
            DiscardFrame(frame);
    });
}

}  // namespace tarvo::ui::toolbars
