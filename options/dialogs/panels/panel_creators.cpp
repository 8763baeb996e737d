// The program's option-page creators.
#include "options/dialogs/panels/panel_creators.h"

#include <exception>
#include <new>

namespace tarvo::ui::dialogs::panelCreators {

// Supplies the option dialogs with page creators: a table entry pairs a path with an accessor, the
// accessor returns a function-local static built on its first call, and createPane asks MakePane,
// which runs the page's own factory function. The creators live for the whole run and ignore
// counting, while the panes are counted.
HRESULT Creator::queryInterface(const char* id, void** out) {
    if (!id || !out)
        return E_POINTER;
    *out = nullptr;
    // Both ids give the creator base, so a caller asking twice gets the same pointer. The casts
    // matter because the two bases lie at different addresses in the object, and a void pointer
    // cannot be adjusted later.
    if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoOptionsPaneCreator::iid))
        *out = static_cast<ITarvoOptionsPaneCreator*>(this);
    else if (TarvoIidEquals(id, IPersistentProperties::iid))
        *out = static_cast<IPersistentProperties*>(this);
    else
        return E_NOINTERFACE;
    return S_OK;
}

HRESULT Creator::createPane(wxWindow* parent, ITarvoOptionsPane** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    try {
        // A page constructor may throw, as PagePanel does when its layout cannot be built; the
        // handler below turns that into E_FAIL, with out already null.
        ITarvoOptionsPane* pane = MakePane(parent);
        if (!pane)
            return E_FAIL;
        // MakePane delivers count 0, so this count is the caller's, to be given back with release.
        pane->addRef();
        *out = pane;
        return S_OK;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

namespace {

// Makes its pane through a function; a creator whose page is not part of the program yet makes
// none, and the dialogs then leave its entry out.
class FunctionCreator final : public Creator {
public:
    using Make = ITarvoOptionsPane* (*)(wxWindow*);
    FunctionCreator(Make make, HRESULT persistAnswer) : make_(make), persistAnswer_(persistAnswer) {}

protected:
    // A null function gives a null pane, which createPane reports as E_FAIL.
    ITarvoOptionsPane* MakePane(wxWindow* parent) override { return make_ ? make_(parent) : nullptr; }
    HRESULT PersistAnswer() const override { return persistAnswer_; }

private:
    Make make_;
    HRESULT persistAnswer_;
};

}  // namespace

// In the files of their pages.
ITarvoOptionsPane* MakeGeneralPane(wxWindow* parent);
ITarvoOptionsPane* MakeWarningsPane(wxWindow* parent);
ITarvoOptionsPane* MakePagePane(wxWindow* parent);
ITarvoOptionsPane* MakeCompliancePane(wxWindow* parent);
ITarvoOptionsPane* MakeDocInfoPane(wxWindow* parent);
ITarvoOptionsPane* MakeSavePane(wxWindow* parent);
ITarvoOptionsPane* MakeViewPane(wxWindow* parent);
ITarvoOptionsPane* MakeSecurityPane(wxWindow* parent);
ITarvoOptionsPane* MakeOptimizationPane(wxWindow* parent);

// This page and Warnings answer S_OK to save and load, the others S_FALSE; both are success codes.
Creator& GeneralPanelCreator() {
    static FunctionCreator creator(&MakeGeneralPane, S_OK);
    return creator;
}
Creator& WarningsPanelCreator() {
    static FunctionCreator creator(&MakeWarningsPane, S_OK);
    return creator;
}
Creator& CompliancePanelCreator() {
    static FunctionCreator creator(&MakeCompliancePane, S_FALSE);
    return creator;
}
Creator& DocInfoPanelCreator() {
    static FunctionCreator creator(&MakeDocInfoPane, S_FALSE);
    return creator;
}
Creator& PagePanelCreator() {
    static FunctionCreator creator(&MakePagePane, S_FALSE);
    return creator;
}
Creator& SavePanelCreator() {
    static FunctionCreator creator(&MakeSavePane, S_FALSE);
    return creator;
}
Creator& SecurityPanelCreator() {
    static FunctionCreator creator(&MakeSecurityPane, S_FALSE);
    return creator;
}
Creator& ViewPanelCreator() {
    static FunctionCreator creator(&MakeViewPane, S_FALSE);
    return creator;
}
Creator& OptimizationPanelCreator() {
    static FunctionCreator creator(&MakeOptimizationPane, S_FALSE);
    return creator;
}

const ProgramPage kGeneralPage{L"General", &GeneralPanelCreator};
// The size is stated in the header too: change both together, since a missing entry would be
// filled with null pointers without an error.
const ProgramPage kPdfAndWarningsPages[8] = {
    {L"Create PDF/Save", &SavePanelCreator},
    {L"Create PDF/Compliance", &CompliancePanelCreator},
    {L"Create PDF/Document information", &DocInfoPanelCreator},
    {L"Create PDF/Security", &SecurityPanelCreator},
    {L"Create PDF/Page", &PagePanelCreator},
    {L"Create PDF/View", &ViewPanelCreator},
    {L"Create PDF/Optimization", &OptimizationPanelCreator},
    {L"Warnings.Title.Panel.Text", &WarningsPanelCreator},
};

}  // namespace tarvo::ui::dialogs::panelCreators
