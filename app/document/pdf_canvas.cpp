// The canvas: paints through the engine's view and passes it input and size and scroll changes.
#include "app/document/pdf_canvas.h"

#include "app/document/canvas_drop_target.h"
#include "app/document/document_window.h"
#include "app/document/pdf_canvas_input.h"
#include "app/tracer/event_tracer.h"

#include "brenwick/client.h"
#include "brenwick/commands.h"
#include "brenwick/model.h"
#include "brenwick/panes.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <cmath>

namespace tarvo::ui::document {
namespace {

namespace ev = tarvo::engine::events;

// Lines a wheel notch scrolls, for the whole process; -1 until the first turn asks for it.
int g_linesPerNotch = -1;

// The sender is untyped and its meaning depends on the event: FireForDocument passes the address
// of a document id, the wheel zoom passes null.
void Fire(uint32_t event, void* sender) {
    if (ITarvoComPtr<ITarvoEventManager> events = CSessionInfo::getEventManager())
        events->fire(event, sender);
}

MouseButtonEvent ButtonEventOf(const wxMouseEvent& event) {
    // The toolkit's event types are objects, not compile-time constants, so they cannot be the
    // cases of a switch.
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN)
        return MouseButtonEvent::LeftDown;
    if (type == wxEVT_RIGHT_DOWN)
        return MouseButtonEvent::RightDown;
    if (type == wxEVT_LEFT_UP)
        return MouseButtonEvent::LeftUp;
    if (type == wxEVT_RIGHT_UP)
        return MouseButtonEvent::RightUp;
    if (type == wxEVT_LEFT_DCLICK)
        return MouseButtonEvent::LeftDoubleClick;
    if (type == wxEVT_RIGHT_DCLICK)
        return MouseButtonEvent::RightDoubleClick;
    if (type == wxEVT_MOTION)
        return MouseButtonEvent::Motion;
    return MouseButtonEvent::Other;
}

// A scroll unit is a few pixels: a wheel line is a line of text, not a unit.
int UnitsPerWheelLine(int unitPixels) {
    // Rounded to the nearest unit and never below 1, so a unit larger than a line still moves the
    // view. If a line were 40 pixels, a unit of 15 would give 2.67, so 3. A unit of 0, an axis
    // that does not scroll, gives 1 instead of a division by zero.
    return unitPixels > 0
               ? std::max(1,
                          static_cast<int>(std::lround(static_cast<double>(kWheelLinePixels) / unitPixels)))
               : 1;
}

}  // namespace

PdfCanvas::PdfCanvas(tarvo::objects::TarvoViewport* viewport, DocumentWindow* documentWindow)
    : wxScrolledCanvas(documentWindow, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL,
                       wxASCII_STR(wxPanelNameStr)),
      documentWindow_(documentWindow),
      viewport_(viewport) {
    SetLabel("PdfCanvas");
    // The view paints every pixel; nothing is erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    dropTarget_ = new DropTarget(this);
    // The canvas holds this reference of its own until its destructor gives it back.
    dropTarget_->AddRef();
    // OnContextMenu looks these names up among the session's registered objects and shows the
    // commands in this order.
    contextCommands_.push_back("Copy.command");

    Bind(wxEVT_ERASE_BACKGROUND, &PdfCanvas::OnEraseBackground, this);
    Bind(wxEVT_KEY_DOWN, &PdfCanvas::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &PdfCanvas::OnKeyUp, this);
    Bind(wxEVT_SIZE, &PdfCanvas::OnSize, this);
    // A right press reaches the engine too: it selects the page under it for the context menu.
    for (const auto& type :
         {wxEVT_LEFT_UP, wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_MOTION, wxEVT_RIGHT_DOWN})
        Bind(type, &PdfCanvas::OnMouse, this);
    Bind(wxEVT_RIGHT_UP, &PdfCanvas::OnContextMenu, this);
    // The wheel code sends this window thumb-track and page events of its own, so these bindings
    // bring wheel scrolling to OnScroll as well.
    for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &PdfCanvas::OnScroll, this);
    Bind(wxEVT_SET_FOCUS, &PdfCanvas::OnSetFocus, this);
    Bind(wxEVT_MOUSEWHEEL, &PdfCanvas::OnWheelEvent, this);
}

PdfCanvas::~PdfCanvas() {
    // The viewport would otherwise destroy this window a second time.
    if (viewport_)
        viewport_->AttachCanvas(nullptr);
    viewport_ = nullptr;
    if (dropTarget_)
        dropTarget_->Release();
}

// The whole scrollable size in pixels, not the visible part: 50 units of 10 pixels give 500.
HRESULT PdfCanvas::GetScrollSize(int* width, int* height) const {
    if (!width || !height)
        return E_FAIL;
    *width = m_xScrollLines * m_xScrollPixelsPerLine;
    *height = m_yScrollLines * m_yScrollPixelsPerLine;
    return S_OK;
}

int32_t PdfCanvas::GetDocumentId() const {
    return viewport_ ? viewport_->GetModelId() : 0;
}

// Null without a viewport or while it has no view, so callers must test the result.
ITarvoComPtr<ITarvoView> PdfCanvas::GetView() const {
    return viewport_ && viewport_->getTarvoView() ? ITarvoComPtr<ITarvoView>(viewport_->getTarvoView())
                                                  : nullptr;
}

template <typename T>
ITarvoComPtr<T> PdfCanvas::QueryView() const {
    ITarvoComPtr<ITarvoView> view = GetView();
    return view ? view.template query<T>() : nullptr;
}

void PdfCanvas::FireForDocument(uint32_t event) {
    if (!viewport_)
        return;
    // The id lives on the stack for the length of the call: a listener must copy the number, not
    // keep the pointer.
    int id = viewport_->GetModelId();
    Fire(event, &id);
}

void PdfCanvas::OnDraw(wxDC& dc) {
    // The box is in window coordinates and encloses the whole damaged region, so two small spots
    // far apart are redrawn as one large area.
    PaintArea(dc, GetUpdateRegion().GetBox());
    // With the key-up line below, the trace tells whether the view went on moving after the user
    // let go of a key.
    EventTracer::Trace("PdfCanvas - the view drawn at line %d", GetViewStart().y);
}

void PdfCanvas::PaintArea(wxDC& dc, const wxRect& area) {
    ITarvoComPtr<ITarvoView> view = GetView();
    if (!view || area.width <= 0 || area.height <= 0)
        return;
    // The engine draws only while the paint's DC is lent to it.
    viewport_->LendPaintDC(&dc);
    view->redraw(&area);
    // Taken back at once, because the DC ends with this paint and a later redraw must not find it.
    viewport_->LendPaintDC(nullptr);
}

// Not skipping the event keeps the toolkit's own erasing from running.
void PdfCanvas::OnEraseBackground(wxEraseEvent&) {}

void PdfCanvas::OnKeyDown(wxKeyEvent& event) {
    // Without the Skip the toolkit would make no character event of the key, and the arrow and
    // page keys would not scroll the view.
    event.Skip();
}

void PdfCanvas::OnKeyUp(wxKeyEvent& event) {
    event.Skip();
    EventTracer::Trace("PdfCanvas - a key released with the view at line %d", GetViewStart().y);
}

void PdfCanvas::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (!viewport_)
        return;
    // The view lays itself out again for the new size and sets the scroll range then.
    FireForDocument(ev::kCanvasSized);
}

void PdfCanvas::OnScroll(wxScrollWinEvent& event) {
    event.Skip();
    // A queued call is dropped when the canvas is destroyed first, and FireForDocument tests the
    // viewport again when it runs.
    if (!viewport_)
        return;
    // The scroll helper moves the window after this handler: tell the engine once it has.
    CallAfter([this] { FireForDocument(ev::kCanvasScrolled); });
}

void PdfCanvas::OnSetFocus(wxFocusEvent& event) {
    event.Skip();
    ITarvoComPtr<ITarvoView> view = GetView();
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    ITarvoComPtr<ITarvoModelInfo> model;
    // The session needs both the model and the view. If either cannot be had, its active view
    // stays as it was.
    if (!view || !session || !documentWindow_ || FAILED(documentWindow_->getModel(model)) || !model)
        return;
    session->setActiveView(model.get(), view.get());
}

void PdfCanvas::OnMouse(wxMouseEvent& event) {
    event.Skip();
    // An id of 0 means no document, and the engine is told nothing.
    if (!viewport_ || viewport_->GetModelId() == 0)
        return;
    TarvoMouseRecord record{};
    record.action = MouseAction(MouseButtonEvent::Other);
    record.modifiers = MouseModifiers(event.ControlDown(), event.ShiftDown(), event.AltDown());
    record.documentId = viewport_->GetModelId();
    record.window = this;
    record.view = viewport_->getTarvoView();
    record.action = MouseAction(ButtonEventOf(event));
    // Window coordinates, without the scroll offset.
    record.x = event.GetX();
    record.y = event.GetY();
    // Goes straight to this canvas's viewport, not through the event manager as the size and
    // scroll news do. The record is gone when this method returns.
    viewport_->onEvent(ev::kCanvasMouse, &record);
}

void PdfCanvas::OnContextMenu(wxMouseEvent& event) {
    event.Skip();
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    ITarvoComPtr<ITarvoClientApp> client;
    uint32_t count = 0;
    if (!session || FAILED(session->getClientApp(client.put())) || !client ||
        FAILED(session->getRegisteredObjectCount(&count)) || count == 0)
        return;
    std::vector<ITarvoComPtr<ITarvoUiCommand>> found;
    // The names lead and the registered objects are searched for each, so the menu keeps the order
    // of contextCommands_. The first object with the name wins; a name that is not found is left
    // out of the menu.
    for (const wxString& name : contextCommands_) {
        for (uint32_t i = 0; i < count; ++i) {
            ITarvoComPtr<ITarvoUnknown> object;
            if (FAILED(session->getRegisteredObject(i, object.put())) || !object)
                continue;
            auto command = object.query<ITarvoUiCommand>();
            wxString commandName;
            // A command name longer than 255 characters is compared by its first 255 only.
            if (command && SUCCEEDED(command->getName(commandName)) && commandName.Left(255) == name) {
                found.push_back(command);
                break;
            }
        }
    }
    if (found.empty())
        return;
    const wxRect screen = GetScreenRect();
    // The menu takes plain pointers; the counted ones in found keep the commands alive during the
    // call.
    std::vector<ITarvoUiCommand*> commands;
    for (auto& c : found)
        commands.push_back(c.get());
    // The menu wants screen coordinates: with the window's corner at 300, 200 and the click at 40,
    // 25, it opens at 340, 225.
    client->showSwitchWindowMenu(screen.GetLeft() + event.GetX(), screen.GetTop() + event.GetY(),
                                 commands.data(), static_cast<uint32_t>(commands.size()), nullptr, 0);
}

bool PdfCanvas::OnMouseWheel(int rotation, bool ctrl) {
    // Zooming goes by the sign of the turn alone, one event for each wheel event however far it
    // turned, and leaves wheelRemainder_ alone.
    if (ctrl) {
        Fire(rotation > 0 ? ev::kWheelZoomIn : ev::kWheelZoomOut, nullptr);
        return true;
    }
    // Still -1 when no wheel event has given a positive line count; 3 lines are used from then on.
    if (g_linesPerNotch == -1)
        g_linesPerNotch = 3;
    const int notches = AccumulateWheel(wheelRemainder_, rotation);
    int unitX = 0, unitY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    const int unitsPerLine = UnitsPerWheelLine(unitY);
    // The current line goes in as well, since a scroll by lines is sent as an absolute position,
    // not as a distance.
    const WheelScroll scroll = ScrollForNotches(notches, g_linesPerNotch, unitsPerLine, GetViewStart().y);
    if (scroll.kind == WheelScrollKind::None)
        return true;
    const wxEventType type = scroll.kind == WheelScrollKind::PageUp     ? wxEVT_SCROLLWIN_PAGEUP
                             : scroll.kind == WheelScrollKind::PageDown ? wxEVT_SCROLLWIN_PAGEDOWN
                                                                        : wxEVT_SCROLLWIN_THUMBTRACK;
    // The canvas sends itself a scroll event instead of moving the view directly. It then takes
    // the same path as a drag of the scroll bar: OnScroll queues the news for the engine and the
    // scroll helper moves the window.
    wxScrollWinEvent event(type, scroll.position, wxVERTICAL);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
    return true;
}

void PdfCanvas::OnWheelEvent(wxMouseEvent& event) {
    // Sideways turns keep the toolkit's handling.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        event.Skip();
        return;
    }
    // Read before Shift and Ctrl are looked at, so that both ways of scrolling find it set. Once
    // set it is not asked for again.
    if (g_linesPerNotch == -1 && event.GetLinesPerAction() > 0)
        g_linesPerNotch = event.GetLinesPerAction();
    // Shift turns the wheel sideways, as in other viewers.
    if (event.ShiftDown() && !event.ControlDown()) {
        ScrollSideways(event.GetWheelRotation());
        return;
    }
    // Ctrl wins over Shift: with both held the turn comes here and zooms.
    if (!OnMouseWheel(event.GetWheelRotation(), event.ControlDown()))
        event.Skip();
}

void PdfCanvas::ScrollSideways(int rotation) {
    if (g_linesPerNotch == -1)
        g_linesPerNotch = 3;
    // The same remainder serves both directions, so what is left of a vertical turn counts towards
    // a sideways one.
    const int notches = AccumulateWheel(wheelRemainder_, rotation);
    int unitX = 0, unitY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    // Uses the horizontal unit, which may differ from the vertical one. With 3 lines to a notch
    // and 2 units to a line, one notch is 6 units: from position 20 a positive turn goes to 14,
    // and from 4 it would reach -2 and is held at 0.
    const int unitsPerLine = UnitsPerWheelLine(unitX);
    // A turn away from the user (a positive rotation) goes left, as it goes up.
    const int position = std::max(0, GetViewStart().x - notches * g_linesPerNotch * unitsPerLine);
    // No event is sent for a turn short of a notch, or when the view is already at the left edge
    // and the turn goes further left.
    if (notches == 0 || position == GetViewStart().x)
        return;
    wxScrollWinEvent event(wxEVT_SCROLLWIN_THUMBTRACK, position, wxHORIZONTAL);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

ITarvoComPtr<ITarvoOLEDataExchange> PdfCanvas::GetEngineDataExchange() const {
    // Asked of the view on each call and not kept, so a view changed in the meantime is the one
    // that answers.
    return QueryView<ITarvoOLEDataExchange>();
}

ITarvoComPtr<ITarvoSelectionSetBase> PdfCanvas::GetEngineSelection() const {
    return QueryView<ITarvoSelectionSetBase>();
}

void PdfCanvas::DeselectAll() {
    // The base class only deselects. Here the view is also redrawn, with no rectangle given, but
    // only when the engine took the deselection.
    if (DeselectEngineSelection())
        if (ITarvoComPtr<ITarvoView> view = GetView())
            view->redraw(nullptr);
}

}  // namespace tarvo::ui::document
