// Viewport base, the view factory and the palette panel base.
#include "brenwick/panes.h"
#include "brenwick/view.h"

#include "brenwick/model.h"

CTarvoViewportImpl::CTarvoViewportImpl() = default;

CTarvoViewportImpl::~CTarvoViewportImpl() {
    // Gives back the reference held on the view, by the same path that replaces one view with
    // another.
    setTarvoView(nullptr);
}

HRESULT CTarvoViewportImpl::queryInterface(const char* id, void** out) {
    if (!out)
        return E_POINTER;
    // Both identifiers answer with the same ITarvoViewport pointer, and the reference added here
    // belongs to the caller.
    if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoViewport::iid)) {
        *out = static_cast<ITarvoViewport*>(this);
        addRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

uint32_t CTarvoViewportImpl::addRef() {
    return ++refs_;
}

uint32_t CTarvoViewportImpl::release() {
    return TarvoReleaseSelf(this, refs_);
}

HRESULT CTarvoViewportImpl::setTarvoView(ITarvoView* view) {
    // The new view gains its reference before the old one loses its own: if both are the same
    // object and this viewport holds the last reference, releasing first could end it before it is
    // stored again. Null just clears the view.
    if (view)
        view->addRef();
    if (view_)
        view_->release();
    view_ = view;
    return S_OK;
}

HRESULT CTarvoViewportImpl::init() {
    return S_OK;
}

namespace {
// A paint's DC lent to the engine; it must not be kept past the paint.
class DeviceContextInfo final : public ITarvoDeviceContextInfo {
public:
    explicit DeviceContextInfo(wxDC& dc) : dc_(dc) {}
    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        if (!TarvoIidEquals(id, ITarvoUnknown::iid) && !TarvoIidEquals(id, ITarvoDeviceContextInfo::iid)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<ITarvoDeviceContextInfo*>(this);
        addRef();
        return S_OK;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return TarvoReleaseSelf(this, refs_); }
    HRESULT getDC(wxDC** dc) override {
        if (!dc)
            return E_POINTER;
        *dc = &dc_;
        return S_OK;
    }

private:
    // A plain reference, so counting references on this object does not keep the DC alive.
    wxDC& dc_;
    uint32_t refs_ = 0;
};
}  // namespace

// The object is born with a count of 0 and raised to 1 here; that reference passes to the caller,
// who has to release it.
HRESULT CTarvoDeviceContextInfoGDI::create(wxDC& dc, ITarvoUnknown** info) {
    if (!info)
        return E_POINTER;
    *info = new DeviceContextInfo(dc);
    (*info)->addRef();
    return S_OK;
}

wxIMPLEMENT_DYNAMIC_CLASS(GenericPalettePanel, wxPanel);

GenericPalettePanel::GenericPalettePanel(wxWindow* parent, wxWindowID id) : wxPanel(parent, id) {}

void GenericPalettePanel::ActivatePanel(bool) {}

wxDEFINE_EVENT(wxEVT_TARVO_LOCALE_CHANGED, wxCommandEvent);
