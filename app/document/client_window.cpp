// Client windows and viewports.
#include "app/document/client_window.h"

#include "brenwick/model.h"
#include "brenwick/session_info.h"

#include <wx/scrolwin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tarvo::objects {

TarvoClientWindow::TarvoClientWindow(wxWindow* parent) : Palette(parent) {}

TarvoClientWindow::~TarvoClientWindow() {
    // A viewport whose last reference goes here destroys its canvas while the Palette base is
    // still whole.
    model_ = nullptr;
    viewports_.clear();
}

// Answers true even when an earlier model is kept, so the result doesn't tell whether this one was
// taken. A null model leaves the place open for the next call.
bool TarvoClientWindow::setModel(ITarvoComPtr<ITarvoModelInfo> model) {
    if (!model_)
        model_ = model;
    return true;
}

HRESULT TarvoClientWindow::addViewport(ITarvoComPtr<ITarvoViewport> viewport) {
    // There is no check for duplicates: a viewport added twice needs two removals.
    viewports_.push_back(viewport);
    return S_OK;
}

HRESULT TarvoClientWindow::removeViewport(ITarvoViewport* viewport) {
    auto it = std::find_if(viewports_.begin(), viewports_.end(),
                           [&](const auto& v) { return v.get() == viewport; });
    if (it == viewports_.end())
        return E_FAIL;
    // Erasing drops the window's reference, which may be the last one, so the viewport argument
    // must not be used afterwards.
    viewports_.erase(it);
    return S_OK;
}

HRESULT TarvoClientWindow::getViewports(std::vector<ITarvoComPtr<ITarvoViewport>>& viewports) {
    viewports = viewports_;
    return S_OK;
}

HRESULT TarvoClientWindow::getModel(ITarvoComPtr<ITarvoModelInfo>& model) {
    model = model_;
    return S_OK;
}

HRESULT TarvoClientWindow::close() {
    // Both the event manager and the sender are taken into locals, since no member may be read
    // after Destroy. The sender is the address of the interface part, and in the closed event it
    // serves only as an identity, no longer as an object to call.
    ITarvoComPtr<ITarvoEventManager> events = CSessionInfo::getEventManager();
    void* sender = static_cast<ITarvoClientWindow*>(this);
    if (events)
        events->fire(tarvo::engine::events::kClientWindowClosing, sender);
    // Released only after the closing event, so its listeners can still ask the window for the
    // model.
    model_ = nullptr;
    Destroy();
    // The window is gone: only locals from here on.
    if (events)
        events->fire(tarvo::engine::events::kClientWindowClosed, sender);
    return S_OK;
}

HRESULT TarvoClientWindow::activate() {
    tarvo::ui::layout::ActivateOrFloatPalette(this);
    return S_OK;
}

wxWindow* TarvoClientWindow::getWindow() {
    return this;
}

TarvoViewport::TarvoViewport(int32_t modelId) : modelId_(modelId) {}

TarvoViewport::~TarvoViewport() {
    // The weak reference is null when the canvas has already gone, for instance with its parent
    // window, which prevents a second destruction.
    if (wxWindow* canvas = canvasWindow_.get())
        canvas->Destroy();
}

void TarvoViewport::AttachCanvas(wxScrolledCanvas* canvas) {
    canvas_ = canvas;
    canvasWindow_ = canvas;
    // Forgets the previous canvas's range, so that setExtent doesn't take a new canvas for one
    // already set up.
    extentUnits_ = wxSize(-1, -1);
}

wxScrolledCanvas* TarvoViewport::GetCanvas() const {
    // canvas_ is not cleared when the window dies; the weak reference tells whether it may still
    // be used. The methods below therefore get null instead of a stale pointer.
    return canvasWindow_ ? canvas_ : nullptr;
}

HRESULT TarvoViewport::queryInterface(const char* id, void** out) {
    // The base answers first; only ids it refuses are matched here. Each cast selects the matching
    // base class, whose address can differ from the object's, and a match adds the reference the
    // caller must release.
    const HRESULT base = CTarvoViewportImpl::queryInterface(id, out);
    if (SUCCEEDED(base) || !out)
        return base;
    if (TarvoIidEquals(id, "Tarvo.CTarvoViewportExt"))
        *out = static_cast<ITarvoViewport*>(this);
    else if (TarvoIidEquals(id, ITarvoEventListener::iid))
        *out = static_cast<ITarvoEventListener*>(this);
    else
        return base;
    addRef();
    return S_OK;
}

HRESULT TarvoViewport::getDeviceContextInfo(ITarvoUnknown** info) {
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (!GetCanvas() || !paintDC_)
        return E_FAIL;
    ITarvoComPtr<ITarvoUnknown> wrapper;
    if (FAILED(CTarvoDeviceContextInfoGDI::create(*paintDC_, wrapper.put())) || !wrapper)
        return E_FAIL;
    // The query's reference passes to the caller, while the wrapper's own ends with this method.
    // The void pointer must be cast back to the exact interface asked for before it is converted
    // to ITarvoUnknown.
    void* answer = nullptr;
    if (FAILED(wrapper->queryInterface(ITarvoDeviceContextInfo::iid, &answer)) || !answer)
        return E_FAIL;
    *info = static_cast<ITarvoUnknown*>(static_cast<ITarvoDeviceContextInfo*>(answer));
    return S_OK;
}

HRESULT TarvoViewport::getScrollPosition(wxPoint* position) {
    wxScrolledCanvas* canvas = GetCanvas();
    if (!canvas || !position)
        return E_FAIL;
    int ux = 0, uy = 0;
    canvas->GetScrollPixelsPerUnit(&ux, &uy);
    // GetViewStart answers in scroll units: start 12 with 5-pixel units is pixel 60.
    const wxPoint start = canvas->GetViewStart();
    *position = wxPoint(start.x * ux, start.y * uy);
    return S_OK;
}

HRESULT TarvoViewport::scrollTo(int x, int y) {
    wxScrolledCanvas* canvas = GetCanvas();
    if (!canvas)
        return E_FAIL;
    // Scroll takes units, so pixels are converted: with 5-pixel units x = 13 becomes unit 3, pixel
    // 15. An axis that doesn't scroll has unit 0 and must not be divided by.
    int ux = 0, uy = 0;
    canvas->GetScrollPixelsPerUnit(&ux, &uy);
    // Nearest unit, also for positions left of or above the origin.
    const int unitX = ux ? static_cast<int>(std::lround(static_cast<double>(x) / ux)) : 0;
    const int unitY = uy ? static_cast<int>(std::lround(static_cast<double>(y) / uy)) : 0;
    canvas->Scroll(unitX, unitY);
    canvas->Refresh(true);
    return S_OK;
}

HRESULT TarvoViewport::getExtent(wxSize* extent) {
    wxScrolledCanvas* canvas = GetCanvas();
    if (!canvas || !extent)
        return E_FAIL;
    *extent = canvas->GetVirtualSize();
    return S_OK;
}

HRESULT TarvoViewport::setExtent(int width, int height, const wxPoint* position) {
    wxScrolledCanvas* canvas = GetCanvas();
    if (!canvas)
        return E_FAIL;
    constexpr int kUnit = 5;
    // Without a position the view goes back to the origin. Divisions truncate: a width of 1003
    // becomes 200 units.
    const int x = position ? position->x / kUnit : 0;
    const int y = position ? position->y / kUnit : 0;
    // Setting the same range again would still reach the toolkit, which lays the scroll bars
    // out anew each time.
    int ux = 0, uy = 0;
    canvas->GetScrollPixelsPerUnit(&ux, &uy);
    const int unitsX = width / kUnit, unitsY = height / kUnit;
    // The call is skipped only when unit, range and position all match; a changed position alone
    // still has to reach the canvas.
    if (ux == kUnit && uy == kUnit && extentUnits_ == wxSize(unitsX, unitsY) &&
        canvas->GetViewStart() == wxPoint(x, y))
        return E_FAIL;
    // The last argument is noRefresh: setting the scroll bars doesn't itself repaint the canvas.
    canvas->SetScrollbars(kUnit, kUnit, unitsX, unitsY, x, y, true);
    extentUnits_ = wxSize(unitsX, unitsY);
    return E_FAIL;
}

HRESULT TarvoViewport::getScrollUnit(wxSize* unit) {
    wxScrolledCanvas* canvas = GetCanvas();
    if (!canvas || !unit)
        return E_FAIL;
    int ux = 0, uy = 0;
    canvas->GetScrollPixelsPerUnit(&ux, &uy);
    *unit = wxSize(ux, uy);
    return S_OK;
}

HRESULT TarvoViewport::getClientSize(wxSize* size) {
    wxScrolledCanvas* canvas = GetCanvas();
    if (!canvas || !size)
        return E_FAIL;
    const wxSize client = canvas->GetClientSize();
    *size = wxSize(std::abs(client.x), std::abs(client.y));
    return S_OK;
}

HRESULT TarvoViewport::eraseBackground() {
    wxScrolledCanvas* canvas = GetCanvas();
    // S_FALSE still passes a SUCCEEDED test, so a missing canvas doesn't count as an error here,
    // unlike in the scrolling methods.
    if (!canvas)
        return S_FALSE;
    // A scrolled canvas may scroll a window other than itself; that one is refreshed when set.
    wxWindow* target = canvas->GetTargetWindow();
    (target ? target : canvas)->Refresh(true);
    return S_OK;
}

wxWindow* TarvoViewport::getWindowHandle() {
    return GetCanvas();
}

HRESULT TarvoViewport::onEvent(uint32_t event, void* sender) {
    // Without an attached view the event is dropped and still reported as handled.
    if (ITarvoView* view = getTarvoView())
        view->onEvent(event, sender);
    return S_OK;
}

}  // namespace tarvo::objects
