#pragma once
// The warnings page of the Options dialog: one check box per warning of the document engine,
// grouped by category; the ticks reach the engine only when the dialog is confirmed.

#include "options/dialogs/ref_counter.h"

#include <wx/panel.h>

#include <map>

class wxCheckBox;

namespace tarvo::ui::dialogs {

class WarningsOptionsPane final : public wxPanel, public tarvo::objects::RefCounter<ITarvoAppOptionsPane> {
public:
    explicit WarningsOptionsPane(wxWindow* parent);

    HRESULT queryInterface(const char* id, void** out) override;
    HRESULT focusConflict() override { return S_OK; }
    HRESULT getComplianceState(PaneComplianceState*) override { return S_OK; }
    wxWindow* getWindow() override { return this; }
    HRESULT validate() override { return S_OK; }
    // Switches every listed warning as its box is ticked.
    HRESULT apply() override;
    HRESULT commit() override { return apply(); }
    // Ticks the boxes as the warnings' defaults say; nothing reaches the engine.
    HRESULT resetDefaults() override;
    HRESULT getTitle(wxString& title) override;
    HRESULT getDescription(wxString& description) override;
    HRESULT init() override { return S_OK; }

    const std::map<wxCheckBox*, ITarvoComPtr<ITarvoWarning>>& GetBoxes() const { return boxes_; }

private:
    std::map<wxCheckBox*, ITarvoComPtr<ITarvoWarning>> boxes_;
};

// True when the engine offers at least one warning (the page is made only then).
bool EngineOffersWarnings();

}  // namespace tarvo::ui::dialogs
