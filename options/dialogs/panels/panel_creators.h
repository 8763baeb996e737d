#pragma once
// The static creators of the program's option pages, which the option dialogs find in the
// option-page registry. A creator makes a fresh pane for a parent window each time a dialog
// opens; creators live for the whole run and count no references.

#include "brenwick/options.h"

namespace tarvo::ui::dialogs::panelCreators {

class Creator : public ITarvoOptionsPaneCreator, public IPersistentProperties {
public:
    // E_POINTER for a null id or out; the creator, or its persistence part; else E_NOINTERFACE.
    HRESULT queryInterface(const char* id, void** out) override;
    uint32_t addRef() override { return 0; }
    uint32_t release() override { return 0; }
    // Store and read nothing.
    HRESULT save(ITarvoPropertyBag*) override { return PersistAnswer(); }
    HRESULT load(ITarvoPropertyBag*) override { return PersistAnswer(); }
    // E_POINTER for a null out; E_FAIL when no pane could be made; else the pane with count 1.
    HRESULT createPane(wxWindow* parent, ITarvoOptionsPane** out) override;

protected:
    ~Creator() = default;
    // A new pane with count 0, or null.
    virtual ITarvoOptionsPane* MakePane(wxWindow* parent) = 0;
    virtual HRESULT PersistAnswer() const { return S_FALSE; }
};

// The creators, by the page they make.
Creator& GeneralPanelCreator();
Creator& WarningsPanelCreator();
Creator& CompliancePanelCreator();
Creator& DocInfoPanelCreator();
Creator& PagePanelCreator();
Creator& SavePanelCreator();
Creator& SecurityPanelCreator();
Creator& ViewPanelCreator();
Creator& OptimizationPanelCreator();

// The program's own pages of the Options dialog, by path in registration order ("General"
// first, which start-up registers before the engine adds its pages).
struct ProgramPage {
    const wchar_t* path;
    Creator& (*creator)();
};
extern const ProgramPage kGeneralPage;
extern const ProgramPage kPdfAndWarningsPages[8];

}  // namespace tarvo::ui::dialogs::panelCreators
