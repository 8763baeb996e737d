// Tool windows: construction around palettes and groups, the caption drag, closing and hiding,
// the window as a docking site, and the "toolwindows" element.
#include "ui/framework/docking/tool_window.h"

#include "ui/framework/docking/docked_palettes_holder.h"
#include "ui/framework/controls/framework_utils.h"
#include "platform/toolkit/toolkit.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/panes_place_holder.h"
#include "ui/framework/model/tab_geometry.h"
#include "ui/framework/controls/tool_button.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <map>
#include <memory>

namespace tarvo::ui::layout {

namespace {

// Live windows, entered by Init and taken out by the destructor at the latest. Code that destroys
// a window takes it out before calling Destroy, because the object outlives that call for a while
// and must not be titled, saved or hidden through the set meanwhile.
std::set<ToolWindow*>& ToolWindowSet() {
    static std::set<ToolWindow*> set;
    return set;
}

// The order the tool windows were made in: the workspace file lists them so, which a load
// repeats, whereas addresses differ from run to run.
std::map<const ToolWindow*, unsigned long>& CreationOrder() {
    static std::map<const ToolWindow*, unsigned long> order;
    return order;
}
// Counts up and is not reduced when a window goes, so a later window sorts after all earlier ones
// even if some of those are gone.
unsigned long g_toolWindowsMade = 0;

// Titles follow the shown palettes a third of a second later at most.
std::unique_ptr<wxTimer> g_titleTimer;
bool g_floatLoosePalettes = true;

// Null before the application object exists or while it has no top window; the frames are then
// made without a parent.
wxWindow* TopWindow() {
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// Empty until SetToolWindowCaptionMenuMaker fills it, which OnCaptionRightUp tests before calling
// it.
std::function<wxMenu*(ToolWindow*)>& CaptionMenuMaker() {
    static std::function<wxMenu*(ToolWindow*)> maker;
    return maker;
}

const wxColour kFrameColour(153, 168, 172);
constexpr int kMinWidth = 60;
// 18 for the caption, 2 * 3 for the borders and 20 for the panes: 44 pixels. BeginDragAtCursor
// uses it too, as the height a cut window must exceed.
constexpr int kMinHeight = ToolWindowCaption::kHeight + 2 * ToolWindow::kBorder + 20;

// The corners are compared whole and come first: a corner carries two edge bits, so left with top
// would otherwise match the plain left or right test and get the horizontal arrow.
wxStockCursor CursorFor(int edges) {
    if (edges == (kEdgeLeft | kEdgeTop) || edges == (kEdgeRight | kEdgeBottom))
        return wxCURSOR_SIZENWSE;
    if (edges == (kEdgeRight | kEdgeTop) || edges == (kEdgeLeft | kEdgeBottom))
        return wxCURSOR_SIZENESW;
    if (edges & (kEdgeLeft | kEdgeRight))
        return wxCURSOR_SIZEWE;
    if (edges & (kEdgeTop | kEdgeBottom))
        return wxCURSOR_SIZENS;
    return wxCURSOR_ARROW;
}

class CaptionCloseButton : public widgets::windowless::CloseGlyphButton {
public:
    CaptionCloseButton(widgets::ControlContainer* container, ToolWindow* tool)
        : CloseGlyphButton(container), tool_(tool) {
        SetBounds(0, 0, glyph.GetWidth() + 4, 14);
    }
    // The lambda captures a copy of the window pointer, not the button, so it needs nothing from
    // the button when it runs. Close sends the close event to ToolWindow::OnClose, which hides the
    // window and does not destroy it.
    void OnClick() override {
        ToolWindow* tool = tool_;
        widgets::windowless::RunAfterClick(tool, [tool] { tool->Close(); });
    }

private:
    ToolWindow* tool_;
};

// The window manager maps a new window inside its frame before it moves the frame into place, and
// a configure event the toolkit reads in between leaves it with the frame's first position, which no
// later event corrects (the window did not move for the window manager). The window manager marks
// the window shown (WM_STATE) once the frame is in place: the toolkit's position is made true then.
struct GtkPositionApi {
    const platform::toolkit::Functions& gtk = platform::toolkit::Toolkit();
    // Stays null when the toolkit lacks the function; KeepPositionTrue then connects no handler
    // and the window goes without the correction.
    GdkAtom wmState =
        gtk.gdk_atom_intern_static_string ? gtk.gdk_atom_intern_static_string("WM_STATE") : nullptr;
};

const GtkPositionApi& PositionApi() {
    static const GtkPositionApi api;
    return api;
}

// Runs for each property change of the window and acts on a newly set WM_STATE of a shown window.
// It returns FALSE throughout, so the toolkit's other handlers still see the event.
gboolean OnPropertyNotify(GtkWidget* widget, GdkEventProperty* event, gpointer data) {
    const GtkPositionApi& api = PositionApi();
    auto* tool = static_cast<ToolWindow*>(data);
    if (event->atom != api.wmState || event->state != GDK_PROPERTY_NEW_VALUE || !tool->IsShown())
        return FALSE;
    int x = 0, y = 0;
    // asks the X server while the window is mapped
    api.gtk.gtk_window_get_position(reinterpret_cast<GtkWindow*>(widget), &x, &y);
    // Moves the window just when the two positions differ, so a position that is already right
    // causes no further request.
    if (wxPoint(x, y) != tool->GetPosition())
        tool->Move(x, y);
    return FALSE;
}

// How many pixels the most squeezed control shown inside window lacks of the least height the
// toolkit draws it in (a list's scroll bar needs room for its arrows and thumb); 0 when none lacks
// any. The toolkit is given a control's size whatever its least, and complains of a smaller one.
int HeightShortOfToolkitLeast(wxWindow* window) {
    const auto preferredHeight = platform::toolkit::Toolkit().gtk_widget_get_preferred_height;
    int lack = 0;
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        int least = 0;
        // Without a native widget or the toolkit function, least stays 0, and the control counts
        // as lacking nothing.
        if (auto* widget = static_cast<GtkWidget*>(child->GetHandle()); widget && preferredHeight)
            preferredHeight(widget, &least, nullptr);
        // The largest lack counts, not the sum: with one control 15 pixels short and another 6
        // short, the result is 15. A control with room to spare gives a negative difference, which
        // the starting 0 outweighs. The recursion finds squeezed controls inside a child that is
        // itself large enough.
        lack = std::max({lack, least - child->GetSize().y, HeightShortOfToolkitLeast(child)});
    }
    return lack;
}

void KeepPositionTrue(ToolWindow* tool) {
    const GtkPositionApi& api = PositionApi();
    if (api.gtk.g_signal_connect_data && api.gtk.gtk_window_get_position && api.wmState && tool->GetHandle())
        api.gtk.g_signal_connect_data(tool->GetHandle(), "property-notify-event",
                                      reinterpret_cast<GCallback>(&OnPropertyNotify), tool, nullptr,
                                      GConnectFlags(0));
}

}  // namespace

// Undecorated: the toolkit's mini frame draws its caption itself, so the window has its own.
long ToolWindowStyle() {
    const long style = wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxBORDER_NONE | wxCLIP_CHILDREN;
    // Floating on a parent needs a parent, so the flag depends on the same TopWindow call that the
    // constructors pass as the parent.
    return TopWindow() ? style | wxFRAME_FLOAT_ON_PARENT : style;
}

// ---- Caption -------------------------------------------------------------------------------

ToolWindowCaption::ToolWindowCaption(ToolWindow* tool)
    : WindowBasedControlContainer(tool), DragSource(this), tool(tool) {
    closeButton = new CaptionCloseButton(this, tool);
    // The base class's handlers are unbound first, matched by method and by handler object, hence
    // the cast. Size, left button, motion and right button events then reach the caption's own
    // handlers, which decide themselves what to hand on to the container.
    Unbind(wxEVT_SIZE, &ToolWindowCaption::OnSize, static_cast<WindowBasedControlContainer*>(this));
    Bind(wxEVT_SIZE, &ToolWindowCaption::OnCaptionSize, this);
    for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION}) {
        Unbind(type, &ToolWindowCaption::OnMouse, static_cast<WindowBasedControlContainer*>(this));
        Bind(type, &ToolWindowCaption::OnCaptionMouse, this);
    }
    Unbind(wxEVT_RIGHT_UP, &ToolWindowCaption::OnMouse, static_cast<WindowBasedControlContainer*>(this));
    Bind(wxEVT_RIGHT_UP, &ToolWindowCaption::OnCaptionRightUp, this);
}

void ToolWindowCaption::OnCaptionRightUp(wxMouseEvent& event) {
    // A right click on a control, or one made before a maker is installed, is handled by the
    // container like other mouse events.
    if (ControlAt(event.GetPosition()) || !CaptionMenuMaker()) {
        ControlContainer::HandleMouseEvent(event);
        return;
    }
    // The maker hands over ownership. PopupMenu returns after the menu is dismissed, so the
    // pointer may delete the menu at the end of this function.
    std::unique_ptr<wxMenu> menu(CaptionMenuMaker()(tool));
    wxWindow* top = TopWindow();
    // The menu pops up on the main window, not on the caption, so the screen position of the
    // pointer is converted to that window's client coordinates.
    if (menu && top)
        top->PopupMenu(menu.get(), top->ScreenToClient(wxGetMousePosition()));
}

void ToolWindowCaption::OnCaptionSize(wxSizeEvent&) {
    const wxSize client = GetClientSize();
    const wxRect button = closeButton->GetRect();
    SetBounds(std::max(0, client.x - button.width - 3), (client.y - button.height) / 2, button.width,
              button.height);
    Refresh();
}

void ToolWindowCaption::OnCaptionMouse(wxMouseEvent& event) {
    // While a control is pressed the container keeps getting the events even if the pointer has
    // left that control, so the release reaches it and no window drag starts from a press on the
    // button. Elsewhere the drag source is asked first, and what it does not take goes to the
    // container.
    const bool onButton = ControlAt(event.GetPosition()) || GetPressed();
    if (!onButton && DragSource::HandleMouseEvent(event))
        return;
    ControlContainer::HandleMouseEvent(event);
}

void ToolWindowCaption::PaintBackground(wxDC& dc) {
    const wxRect client = GetClientRect();
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(client);
    dc.SetFont(GetMenuFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_CAPTIONTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Leaves 4 pixels before the title and the button's width plus 6 after it: a caption 200 wide
    // with a button 14 wide has 176 for the text. ShortenTitle measures with this same dc, so the
    // font has to be set before.
    const int width = client.width - 4 - (closeButton->GetRect().width + 6);
    if (width <= 0)
        return;
    const wxString title =
        ShortenTitle(tool->GetTitle(), width, [&dc](const wxString& s) { return dc.GetTextExtent(s).x; });
    const int h = dc.GetCharHeight();
    dc.DrawText(title, 4, (client.height - h) / 2);
}

bool ToolWindowCaption::StartDrag() {
    // The caption's own drag state ends before the drag manager takes over in BeginDragAtCursor,
    // so that the two do not follow the pointer at once.
    DragSource::EndDrag();
    ToolWindow::BeginDragAtCursor(tool);
    return true;
}

// ---- Tool window ---------------------------------------------------------------------------

ToolWindow::ToolWindow(const wxPoint& position, const wxSize& size)
    : wxFrame(TopWindow(), wxID_ANY, wxString(), position, size, ToolWindowStyle(), wxFrameNameStr) {
    Init();
}

ToolWindow::ToolWindow(Palette* palette, const wxPoint& position, const wxSize& size)
    : wxFrame(TopWindow(), wxID_ANY, wxString(), position, size, ToolWindowStyle(), wxFrameNameStr) {
    Init();
    auto* group = new DockedPalettesHolder(placeHolder);
    placeHolder->AddWindow(group, nullptr, 0, 0);
    palette->Show();
    // The group's own title bar would repeat what the window's caption shows.
    group->ShowTitleBar(false);
    group->Show();
    group->AddPalette(palette, true);
    // Set at once, as otherwise the caption would stay blank until the next tick of the title
    // timer, up to 330 ms later.
    SetTitle(palette->GetTitle());
    Show();
    placeHolder->Layout();
}

namespace {

// A floated group keeps the size it had docked, a column the main window's height maybe: it is made
// no larger than the screen's work area, and inside it.
wxRect InWorkArea(const wxPoint& position, const wxSize& size) {
    wxRect rect(position, size);
    FitRectIntoWorkArea(rect);
    return rect;
}

}  // namespace

ToolWindow::ToolWindow(wxWindow* group, const wxPoint& position, const wxSize& size)
    : wxFrame(TopWindow(), wxID_ANY, wxString(), InWorkArea(position, size).GetPosition(),
              InWorkArea(position, size).GetSize(), ToolWindowStyle(), wxFrameNameStr) {
    Init();
    placeHolder->AddWindow(group, nullptr, 0, 0);
    // The argument may be some other kind of window: it is then wrapped just the same, without a
    // title bar to hide and with an empty title to start with.
    auto* docked = dynamic_cast<DockedPalettesHolder*>(group);
    if (docked)
        docked->ShowTitleBar(false);
    group->Show();
    Palette* shown = docked ? docked->GetShownPalette() : nullptr;
    SetTitle(shown ? shown->GetTitle() : wxString());
    Show();
    placeHolder->Layout();
}

// Shared by all the constructors, and run before they add content, since they use the place holder
// made here. The caption and the place holder must exist before the size handler is bound and
// PlaceChildren runs at the end.
void ToolWindow::Init() {
    KeepPositionTrue(this);
    caption = new ToolWindowCaption(this);
    placeHolder = new GenericPanesPlaceHolder(this);
    placeHolder->Show();
    ToolWindowSet().insert(this);
    CreationOrder()[this] = g_toolWindowsMade++;
    // One timer serves all tool windows. The first window starts it, the destructor stops it once
    // the set is empty, and the next window made after that starts a new one.
    if (!g_titleTimer) {
        g_titleTimer = std::make_unique<wxTimer>();
        g_titleTimer->Bind(wxEVT_TIMER, [](wxTimerEvent&) { UpdateAllToolWindowTitles(); });
        g_titleTimer->Start(330);
    }
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { PlaceChildren(); });
    Bind(wxEVT_CLOSE_WINDOW, &ToolWindow::OnClose, this);
    Bind(wxEVT_ACTIVATE, &ToolWindow::OnActivate, this);
    Bind(wxEVT_SET_FOCUS, &ToolWindow::OnFocus, this);
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_LEAVE_WINDOW})
        Bind(type, &ToolWindow::OnBorderMouse, this);
    // When the capture is taken away there may be no release event, so the resize ends here;
    // otherwise resizeEdges would stay set and the leave handler would keep the resize cursor.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { resizeEdges = 0; });
    Bind(wxEVT_PAINT, &ToolWindow::OnBorderPaint, this);
    PlaceChildren();
}

// The caption and the panes cover all but the outer 3 pixels, so the events that arrive here
// concern the border. A press stores the edges, the frame and the pointer; motion resizes from
// those stored values; a release or a lost capture ends it.
void ToolWindow::OnBorderMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    const wxSize size = GetSize();
    const wxPoint p = event.GetPosition();
    if (type == wxEVT_LEFT_DOWN) {
        // No edge under the pointer gives 0: the mouse is then not captured, and later motion just
        // sets the cursor.
        resizeEdges = ResizeEdgesAt(size.x, size.y, p.x, p.y, kBorder);
        if (resizeEdges) {
            resizeStartRect = GetScreenRect();
            resizeStartCursor = GetScreenPosition() + p;
            if (!HasCapture())
                CaptureMouse();
        }
        return;
    }
    if (type == wxEVT_LEFT_UP) {
        resizeEdges = 0;
        if (HasCapture())
            ReleaseMouse();
        return;
    }
    if (type == wxEVT_LEAVE_WINDOW) {
        // During a resize the pointer may run ahead of the edge and leave the window; the cursor
        // keeps its shape then.
        if (!resizeEdges)
            SetCursor(wxNullCursor);
        return;
    }
    if (resizeEdges && HasCapture()) {
        // The pointer as the event saw it: the server's position may lag behind a grabbed motion.
        const wxPoint delta = GetScreenPosition() + p - resizeStartCursor;
        // Each step starts from the rectangle at the press, not from the last size, so steps held
        // back by the least size add up to no error. Adding the window's position makes p a screen
        // point, which stays right while a left or top edge moves the frame: pressed at screen x
        // 497 and now at 517, delta.x is 20.
        const wxRect& r = resizeStartRect;
        const LayoutRect next = ResizeByEdges({r.x, r.y, r.width, r.height}, resizeEdges, delta.x, delta.y,
                                              kMinWidth, kMinHeight);
        SetSize(next.x, next.y, next.width, next.height);
        return;
    }
    SetCursor(wxCursor(CursorFor(ResizeEdgesAt(size.x, size.y, p.x, p.y, kBorder))));
}

void ToolWindow::OnBorderPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetPen(wxPen(kFrameColour, 1));
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    // Fills the whole client area, of which the children leave the border visible: one pixel of
    // frame colour outside and two of button face inside.
    dc.DrawRectangle(wxRect(GetClientSize()));
}

ToolWindow::~ToolWindow() {
    // Does nothing for a window already taken out of the set before its Destroy. The creation
    // number is kept until now.
    ToolWindowSet().erase(this);
    CreationOrder().erase(this);
    if (ToolWindowSet().empty())
        g_titleTimer.reset();
}

const std::set<ToolWindow*>& ToolWindow::All() {
    return ToolWindowSet();
}

// For a client area of 200 by 150 the caption gets 194 by 18 at 3,3 and the place holder 194 by
// 126 at 3,21. The lower bound of 0 keeps a tiny frame from producing negative sizes.
void ToolWindow::PlaceChildren() {
    const wxSize client = GetClientSize();
    const int inner = std::max(0, client.x - 2 * kBorder);
    if (caption)
        caption->SetSize(kBorder, kBorder, inner, ToolWindowCaption::kHeight);
    if (placeHolder)
        placeHolder->SetSize(kBorder, kBorder + ToolWindowCaption::kHeight, inner,
                             std::max(0, client.y - 2 * kBorder - ToolWindowCaption::kHeight));
    Refresh();
}

void ToolWindow::BeginDragAtCursor(ToolWindow* tool) {
    // FloatWindowAtCursor passes on the null that FloatWindow returns for a null window.
    if (!tool)
        return;
    const wxPoint c = wxGetMousePosition();
    const wxRect frame = tool->GetScreenRect();
    const wxRect strip(frame.x, frame.y, frame.width, kBorder + ToolWindowCaption::kHeight);
    const LayoutPoint at = CaptionUnderCursor({strip.x, strip.y, strip.width, strip.height}, {c.x, c.y});
    // The caption stays under the pointer; what would reach below the work area is cut off.
    wxRect placed(wxPoint(at.x, at.y), frame.GetSize());
    wxRect inside = placed;
    FitRectIntoWorkArea(inside);
    // Just the bottom of the fitted rectangle is used; its position is ignored, since the caption
    // has to stay under the pointer. With the top at 700, a height of 600 and a fitted bottom of
    // 1079, the height becomes 1079 - 700 + 1 = 380; the 1 is there because GetBottom names the
    // last row inside. If no more than the least height would remain, the window keeps its full
    // height.
    if (inside.GetBottom() < placed.GetBottom() && inside.GetBottom() > placed.y + kMinHeight)
        placed.height = inside.GetBottom() - placed.y + 1;
    if (placed != frame)
        tool->SetSize(placed);
    // Cut that short, a palette's list may be left less than its scroll bar needs: the window keeps
    // as much more of its height as its most squeezed control lacks (its layout follows at once).
    if (placed.height < frame.height) {
        if (const int lack = HeightShortOfToolkitLeast(tool); lack > 0) {
            // Cut from 600 to 380 with a control 15 pixels short, the window gets 395. It does not
            // grow past the height it had before the drag.
            placed.height = std::min(frame.height, placed.height + lack);
            tool->SetSize(placed);
        }
    }
    tool->Raise();
    // Comes after both size changes, so the drag manager starts with the rectangle the window
    // finally has.
    DragManager::Get().BeginDrag(tool, placed);
    tool->dragStartCursor = wxGetMousePosition();
    tool->dragStartWindow = wxPoint(at.x, at.y);
    // Stays set until MoveTo clears it.
    tool->dragging = true;
}

Palette* ToolWindow::GetTargetPalette() {
    if (!placeHolder)
        return nullptr;
    if (Palette* active = placeHolder->GetActivePalette())
        return active;
    Palette* only = nullptr;
    int shown = 0;
    for (Palette* palette : placeHolder->GetAllPalettes()) {
        if (palette->IsShown()) {
            only = palette;
            ++shown;
        }
    }
    // With two or more palettes shown and none active there is no telling which is meant, so the
    // callers get null, not the last one counted.
    return shown == 1 ? only : nullptr;
}

void ToolWindow::UpdateTitle() {
    wxString title;
    const std::vector<PalettesHolder*> holders = GetPalettesHolders(placeHolder);
    if (holders.size() == 1) {
        if (Palette* shown = holders.front()->GetShownPalette())
            title = shown->GetTitle();
    }
    // The timer calls this about three times a second, so an unchanged title must not cause a
    // repaint. The caption draws the frame's title itself and has to be refreshed after a change.
    if (GetTitle() != title) {
        SetTitle(title);
        if (caption)
            caption->Refresh();
    }
}

void ToolWindow::MoveTo(const wxRect& rect) {
    // Dropped reaching past the work area (a tall group dragged down by its caption), it comes
    // back wholly inside, so that its tabs and edges stay within reach.
    wxRect inside = rect;
    FitRectIntoWorkArea(inside);
    SetSize(inside);
    // The frame passes the focus on to its target palette's group in OnFocus.
    SetFocus();
    dragging = false;
}

LayoutManager* ToolWindow::GetLayoutManager() {
    return placeHolder;
}

// The event is not skipped, so the frame's default handling, which would destroy the window, does
// not run. The window stays in the set with its palettes and is still saved.
void ToolWindow::OnClose(wxCloseEvent&) {
    for (PalettesHolder* holder : GetPalettesHolders(placeHolder))
        for (Palette* palette : holder->GetPalettes())
            holder->HidePalette(palette);
    Hide();
}

void ToolWindow::OnActivate(wxActivateEvent& event) {
    if (Palette* target = GetTargetPalette()) {
        ActivateOrFloatPalette(target);
        // The event is queued as a copy, so the group handles it after this handler has returned.
        if (PalettesHolder* holder = GetPalettesHolderOf(target))
            holder->GetEventHandler()->AddPendingEvent(event);
    }
}

void ToolWindow::OnFocus(wxFocusEvent& event) {
    if (Palette* target = GetTargetPalette()) {
        if (PalettesHolder* holder = GetPalettesHolderOf(target))
            holder->SetFocus();
        return;
    }
    event.Skip();
}

// Null when no group is shown, and also when the first shown one is not a docking site; the
// callers check for both with one test.
DockingSite* ToolWindow::FirstShownSite() {
    return dynamic_cast<DockingSite*>(GetFirstShownHolder(placeHolder));
}

bool ToolWindow::CanDock(DraggedObject* dragged) {
    // The window stands in for its group as a docking target, which is unambiguous with exactly
    // one group shown. With none or several it refuses.
    if (!placeHolder || placeHolder->CountShownHolders() != 1)
        return false;
    DockingSite* site = FirstShownSite();
    return site && site->CanDock(dragged);
}

int ToolWindow::HitTest(DraggedObject*, const wxPoint&) {
    // The point is not looked at: any place over the window means the centre of its shown group,
    // and the edges are not offered here.
    return GetFirstShownHolder(placeHolder) ? kDockCentre : kDockNone;
}

void ToolWindow::ShowDockPreview(DraggedObject* dragged, int code) {
    if (DockingSite* site = FirstShownSite())
        site->ShowDockPreview(dragged, code);
}

void ToolWindow::HideDockPreview(DraggedObject* dragged) {
    if (DockingSite* site = FirstShownSite())
        site->HideDockPreview(dragged);
}

void ToolWindow::Dock(DraggedObject* dragged) {
    if (DockingSite* site = FirstShownSite())
        site->Dock(dragged);
}

wxXmlNode* ToolWindow::Save() {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "toolwindow");
    XmlSaveWindowRect(element, this);
    // The new child belongs to the element, and the element to the caller. Load expects this child
    // as the first element inside.
    if (placeHolder)
        element->AddChild(placeHolder->Save());
    return element;
}

bool ToolWindow::Load(const wxXmlNode* element) {
    if (!element)
        return false;
    XmlApplyWindowRect(element, this);
    const wxXmlNode* child = element->GetChildren();
    // Text nodes, such as the white space of an indented file, are passed over. With no element
    // left the load fails, though the stored rectangle has been applied by then.
    while (child && child->GetType() != wxXML_ELEMENT_NODE)
        child = child->GetNext();
    if (!child)
        return false;
    return placeHolder->Load(child);
}

// ---- Free functions ------------------------------------------------------------------------

ToolWindow* FindToolWindowFromHandle(wxWindow* window, bool includeSelf) {
    return FindAncestor<ToolWindow>(window, includeSelf);
}

std::vector<Palette*> GetDraggedPalettes(DraggedObject* dragged) {
    if (auto* holder = dynamic_cast<PalettesHolder*>(dragged))
        return holder->GetAllPalettes();
    if (auto* tool = dynamic_cast<ToolWindow*>(dragged))
        return tool->GetPlaceHolder() ? tool->GetPlaceHolder()->GetShownPalettes() : std::vector<Palette*>();
    return {};
}

ToolWindow* FloatWindow(wxWindow* window) {
    if (!window)
        return nullptr;
    // Size and screen place are read before the window leaves its layout, because the removal may
    // change them.
    const wxSize size = window->GetSize();
    const wxRect rect = window->GetScreenRect();
    if (LayoutManager* manager = FindLayoutManager(window, false))
        manager->RemoveWindow(window);
    // The argument's static type picks the constructor that takes a group: even a palette passed
    // as a plain window pointer would go straight into the layout, without a new group around it.
    return new ToolWindow(window, rect.GetPosition(), size);
}

void FloatWindowAtCursor(wxWindow* window) {
    ToolWindow::BeginDragAtCursor(FloatWindow(window));
}

void CloseToolWindowIfEmpty(ToolWindow* tool) {
    // The set is searched by address before the pointer is followed, so a pointer to a window that
    // is already gone is turned away and not read. The order of these tests matters.
    if (!tool || !ToolWindowSet().count(tool) || tool->IsClosing())
        return;
    // Hidden palettes count as well: a window that still holds one is kept, so the palette has a
    // place to come back to.
    if (!tool->GetPlaceHolder()->GetAllPalettes().empty()) {
        tool->Hide();
        return;
    }
    tool->SetClosing();
    // Out of the set now; the window itself goes once the running handler has returned.
    ToolWindowSet().erase(tool);
    tool->Hide();
    tool->Destroy();
}

void HideAllToolWindows() {
    for (ToolWindow* tool : ToolWindowSet())
        tool->Hide();
}

void DestroyAllToolWindows() {
    // Takes the first entry afresh each time, since erasing would invalidate an iterator to it.
    // Erasing before Destroy also ensures that the loop ends.
    while (!ToolWindowSet().empty()) {
        ToolWindow* tool = *ToolWindowSet().begin();
        ToolWindowSet().erase(tool);
        tool->SetClosing();
        tool->Destroy();
    }
}

void UpdateAllToolWindowTitles() {
    // Works on a copy, so a window made or removed while titles change does not disturb the loop.
    const std::set<ToolWindow*> tools = ToolWindowSet();
    for (ToolWindow* tool : tools)
        tool->UpdateTitle();
}

wxXmlNode* SaveToolWindows() {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "toolwindows");
    std::vector<ToolWindow*> tools(ToolWindowSet().begin(), ToolWindowSet().end());
    std::sort(tools.begin(), tools.end(), [](const ToolWindow* a, const ToolWindow* b) {
        // Each window in the set has its number, given in Init and dropped in the destructor, so
        // the lookup inserts no new entry.
        return CreationOrder()[a] < CreationOrder()[b];
    });
    for (ToolWindow* tool : tools)
        element->AddChild(tool->Save());
    return element;
}

void LoadToolWindows(const wxXmlNode* element) {
    if (!element)
        return;
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "toolwindow")
            continue;
        // Made at its stored place: moved there later, a window stored at 0,0 would keep no
        // position of its own (the toolkit takes 0,0 for where a new window already is) and the
        // window manager would place it elsewhere.
        auto* tool = new ToolWindow(XmlGetRectAttrs(child).GetPosition(), wxDefaultSize);
        // The result is not looked at; whether the window holds a group afterwards decides. One
        // without a group would be an empty frame and is removed again. Windows that existed
        // before the load are left as they are.
        tool->Load(child);
        if (GetPalettesHolders(tool->GetPlaceHolder()).empty()) {
            ToolWindowSet().erase(tool);
            tool->SetClosing();
            tool->Destroy();
        }
    }
}

void SetToolWindowCaptionMenuMaker(std::function<wxMenu*(ToolWindow*)> maker) {
    // Passing an empty function turns the menu off again.
    CaptionMenuMaker() = std::move(maker);
}

bool AreLoosePalettesPending() {
    return g_floatLoosePalettes;
}

void FloatLoosePalettes() {
    if (!g_floatLoosePalettes)
        return;
    // The palettes are collected first, because wrapping one gives it a new parent and so changes
    // the child list being walked.
    std::vector<Palette*> loose;
    if (wxWindow* top = TopWindow()) {
        for (wxWindow* child : top->GetChildren())
            if (auto* palette = dynamic_cast<Palette*>(child))
                loose.push_back(palette);
    }
    std::sort(loose.begin(), loose.end());
    for (Palette* palette : loose)
        new ToolWindow(palette, wxDefaultPosition, wxDefaultSize);
    // Cleared last, so AreLoosePalettesPending still answers true while the windows are being
    // made. It is cleared without a top window too, and later calls then do nothing.
    g_floatLoosePalettes = false;
}

}  // namespace tarvo::ui::layout
