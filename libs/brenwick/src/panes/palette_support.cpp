// The engine's palette description and pane.
#include "panes/palette_support.h"

#include "brenwick_internal.h"

namespace brenwick {

// Implements the counted pane and the static description that the engine's palettes share, with a
// PaletteSpec supplying what differs. PaletteDescription::createPane passes its spec to a new
// PalettePane, whose constructor has makePanel build the panel under the given parent. Both
// classes hold the spec by reference, not as a copy, so it must outlive the description and its
// panes.
PalettePane::PalettePane(const PaletteSpec& spec, wxWindow* parent)
    : spec_(spec), panel_(spec.makePanel(parent)) {}

HRESULT PalettePane::queryInterface(const char* id, void** out) {
    if (!out)
        return E_POINTER;
    if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoPalettePane::iid))
        *out = static_cast<ITarvoPalettePane*>(this);
    else if (TarvoIidEquals(id, ITarvoOLEDataExchange::iid))
        *out = static_cast<ITarvoOLEDataExchange*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    addRef();
    return S_OK;
}

uint32_t PalettePane::release() {
    return TarvoReleaseSelf(this, refs_);
}

HRESULT PalettePane::getTitle(wxString& title) {
    title = spec_.title();
    return S_OK;
}

HRESULT PaletteDescription::queryInterface(const char* id, void** out) {
    if (!out)
        return E_POINTER;
    if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoPaletteDescription::iid))
        *out = static_cast<ITarvoPaletteDescription*>(this);
    else if (TarvoIidEquals(id, ITarvoAuxDocumentPaneInfo::iid))
        *out = static_cast<ITarvoAuxDocumentPaneInfo*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    addRef();
    return S_OK;
}

HRESULT PaletteDescription::getPaletteName(wxString& name) {
    name = spec_.name;
    return S_OK;
}

// A new pane counts zero references, so the addRef here gives the caller the one it has to
// release. The out pointer is nulled before the parent is checked, so a call refused for a null
// parent leaves no stale pane behind.
HRESULT PaletteDescription::createPane(wxWindow* parent, ITarvoPalettePane** pane) {
    if (!pane)
        return E_POINTER;
    *pane = nullptr;
    if (!parent)
        return E_INVALIDARG;
    *pane = new PalettePane(spec_, parent);
    (*pane)->addRef();
    return S_OK;
}

HRESULT PaletteDescription::getTitle(wxString& title) {
    title = spec_.title();
    return S_OK;
}

}  // namespace brenwick
