#pragma once
// The engine's option pages and warnings: the view-options page in the application's Options
// dialog (settings in "brenwick.view") and the warnings the user may switch off (settings in
// "brenwick.warnings").

#include "brenwick/client.h"
#include "brenwick/options.h"

#include <wx/panel.h>

namespace brenwick {

// A panel that is its own option pane: counted, and destroyed with its last reference. It checks
// nothing, reports no conflict and commits by applying; a page supplies the rest.
class PanelOptionsPane : public wxPanel, public ITarvoAppOptionsPane {
public:
    HRESULT queryInterface(const char* id, void** out) override;
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override;

    HRESULT focusConflict() override { return S_OK; }
    HRESULT getComplianceState(PaneComplianceState*) override { return S_OK; }
    wxWindow* getWindow() override { return this; }
    HRESULT validate() override { return S_OK; }
    HRESULT commit() override { return apply(); }
    HRESULT init() override { return S_OK; }

protected:
    // Another interface the page answers, or null.
    virtual ITarvoUnknown* QueryMore(const char*) { return nullptr; }

private:
    uint32_t refs_ = 0;
};

// Registers the view-options page with the client's options-panes manager (which loads the
// settings through the creator) and reads the warnings' states from its property bag.
void RegisterOptionPages(ITarvoClientApp* client);
// Registers the "General" page of the document properties (properties_page.cpp).
void RegisterPropertiesPage(ITarvoClientApp* client);

// Asks for a watermark's text and opacity (0-1) in the client's custom options dialog, starting
// from the values given; false when the user cancelled. Without a dialog to ask in the values
// stay and the answer is true.
bool AskWatermark(ITarvoClientApp* client, wxString& text, double& opacity);

// The warnings, in index order; null past the end.
ITarvoWarning* WarningAt(uint32_t index);
uint32_t WarningCount();
// True unless the user switched the warning with this key off.
bool IsWarningEnabled(const wchar_t* key);

}  // namespace brenwick
