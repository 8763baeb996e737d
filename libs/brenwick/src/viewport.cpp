// Viewport base, the view factory and the palette panel base.
#include "brenwick/panes.h"
#include "brenwick/view.h"

#include "brenwick/model.h"

CTarvoViewportImpl::CTarvoViewportImpl() = default;

CTarvoViewportImpl::~CTarvoViewportImpl() {
    // Gives up the reference still held on the current view, by the same path as a replacement.
    setTarvoView(nullptr);
}

HRESULT CTarvoViewportImpl::queryInterface(const char* id, void** out) {
    if (!out)
        return E_POINTER;
    if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoViewport::iid)) {
        *out = static_cast<ITarvoViewport*>(this);
        // The caller receives a counted reference of its own and has to release it.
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
    // The new view is referenced before the old one is released, so passing the view already held
    // cannot drop its last reference in between. Null is accepted and just clears the view.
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

// Views come with the engine's view stage.
ITarvoComPtr<ITarvoView> CTarvoMainView::createGDIView(ITarvoComPtr<ITarvoModelInfo>,
                                                       ITarvoComPtr<ITarvoViewport>) {
    // Both arguments are ignored and the result is null, so callers must be ready for no view.
    return nullptr;
}

HRESULT CTarvoDeviceContextInfoGDI::create(wxDC&, ITarvoUnknown** info) {
    if (!info)
        return E_POINTER;
    *info = nullptr;
    // The output is already null here, so a caller that ignores the result holds no stale pointer.
    return E_NOTIMPL;
}

wxIMPLEMENT_DYNAMIC_CLASS(GenericPalettePanel, wxPanel);

GenericPalettePanel::GenericPalettePanel(wxWindow* parent, wxWindowID id) : wxPanel(parent, id) {}

void GenericPalettePanel::ActivatePanel(bool) {}

wxDEFINE_EVENT(wxEVT_TARVO_LOCALE_CHANGED, wxCommandEvent);
