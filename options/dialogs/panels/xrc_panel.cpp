// XRC panels and dialogs and the panel adapter.
#include "options/dialogs/panels/xrc_panel.h"

#include "options/dialogs/dialog_support.h"
#include "options/model/print_options.h"
#include "platform/desktop/message_box.h"
#include "ui/framework/xrc/xrc_loader.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace tarvo::ui::dialogs {

// Loads panels and dialogs from XRC, reports failed input checks and forwards the pane interface
// to a page's hooks. The flag set by the base constructor picks the loader call and makes the
// unchecked downcast valid. Validate stores a failure and queues ReportInputError, which reads it
// back later. Pages reach the PDF and page options through a replaceable source function, asked
// anew on each call.
bool CXRCResLoader::LoadResource(wxWindow* target, const wxString& resourceName, const wxString& objectName,
                                 wxWindow* parent, const wxString& module) {
    auto* loader = tarvo::ui::res::GetModuleResourcesLoader();
    if (!loader || !target)
        return false;
    if (isPanel_)
        return loader->LoadPanel(static_cast<wxPanel*>(target), parent, module, resourceName, "XML",
                                 objectName);
    return loader->LoadDialog(static_cast<wxDialog*>(target), module, resourceName, "XML", parent,
                              objectName);
}

bool CXRCPanel::Validate() {
    wxWindow* control = nullptr;
    wxString message;
    const bool ok = CheckInput(control, message);
    if (!ok) {
        failedControl_ = control;
        failedMessage_ = message;
        // Shown after the caller returns (for example after a vetoed page change); dropped
        // when the panel goes first.
        CallAfter(&CXRCPanel::ReportInputError);
    }
    return ok;
}

void CXRCPanel::ReportInputError() {
    // A null or other kind of control matches neither cast, so just the message appears. The focus
    // is set first because the message box blocks until it is closed.
    if (auto* text = dynamic_cast<wxTextCtrl*>(failedControl_)) {
        text->SelectAll();
        text->SetFocus();
    } else if (auto* combo = dynamic_cast<wxComboBox*>(failedControl_)) {
        combo->SetFocus();
    }
    platform::ShowMessageBox(failedMessage_, GetMessageCaption(), wxOK | wxCENTRE);
}

HRESULT CCommonPanelBase::queryInterface(const char* id, void** out) {
    HRESULT hr = RefCounter::queryInterface(id, out);
    // The base has already set *out to null and rejected a null out with another code, so writing
    // through it here is valid. The caller receives its own reference, hence addRef.
    if (hr == E_NOINTERFACE && TarvoIidEquals(id, ITarvoAppOptionsPane::iid)) {
        *out = static_cast<ITarvoAppOptionsPane*>(this);
        addRef();
        hr = S_OK;
    }
    return hr;
}

HRESULT CCommonPanelBase::focusConflict() {
    FocusConflictHook();
    return S_OK;
}

HRESULT CCommonPanelBase::getComplianceState(PaneComplianceState* state) {
    // A null state is ignored and still answered with S_OK.
    if (state)
        ComplianceHook(state);
    return S_OK;
}

HRESULT CCommonPanelBase::resetDefaults() {
    ResetHook();
    return S_OK;
}

HRESULT CCommonPanelBase::getTitle(wxString& title) {
    TitleHook(title);
    return S_OK;
}

HRESULT CCommonPanelBase::getDescription(wxString& description) {
    DescriptionHook(description);
    return S_OK;
}

namespace {
std::function<CTarvoPrintOptions*()>& PrintOptionsSource() {
    // Built on first use, so it can be set or read during static initialisation too.
    static std::function<CTarvoPrintOptions*()> source;
    return source;
}
CTarvoPrintOptions* PrintOptions() {
    // Calling an empty std::function would throw, so an unset source gives null instead.
    return PrintOptionsSource() ? PrintOptionsSource()() : nullptr;
}
}  // namespace

void CCommonPanelBase::SetPrintOptionsSource(std::function<CTarvoPrintOptions*()> source) {
    PrintOptionsSource() = std::move(source);
}

CPDFOptions* CCommonPanelBase::GetPDFOptions() {
    CTarvoPrintOptions* options = PrintOptions();
    return options ? options->GetPDFOptions() : nullptr;
}

CPageOptions* CCommonPanelBase::GetPageOptions() {
    CTarvoPrintOptions* options = PrintOptions();
    return options ? options->GetPageOptions() : nullptr;
}

}  // namespace tarvo::ui::dialogs
