// The client application's help operations: the CHM help's sections and the help provider's
// keys.
#include "app/client/client_app.h"
#include "app/help/help_controller.h"
#include "app/help/help_provider.h"
#include "app/tracer/event_tracer.h"

namespace tarvo::objects {

// Opens the CHM help by section number or by keyword, falling back to the contents for topic 0 or
// a null key. S_FALSE means that nothing was shown, and since it passes SUCCEEDED, callers have to
// compare with S_OK; E_FAIL is kept for an exception.
HRESULT CTarvoClientApp::showHelpById(int32_t topic) {
    try {
        wxCHMTarvoHelpController* controller = GetProgramHelpController();
        if (!controller)
            return S_FALSE;
        const bool shown = topic != 0 ? controller->DisplaySection(topic) : controller->DisplayContents();
        return shown ? S_OK : S_FALSE;
    } catch (...) {
        EventTracer::TraceCaught("CTarvoClientApp::showHelpById() - failed");
        return E_FAIL;
    }
}

HRESULT CTarvoClientApp::showHelpByKeyword(const wchar_t* key) {
    try {
        if (!key) {
            wxCHMTarvoHelpController* controller = GetProgramHelpController();
            return controller && controller->DisplayContents() ? S_OK : S_FALSE;
        }
        // The cast gives null both when no provider is set and when the provider is one without
        // lookup by key.
        auto* provider = dynamic_cast<wxHelpProviderEx*>(wxHelpProvider::Get());
        if (!provider)
            return S_FALSE;
        return provider->ShowHelpByKey(wxString(key)) ? S_OK : S_FALSE;
    } catch (...) {
        EventTracer::TraceCaught("CTarvoClientApp::showHelpByKeyword() - failed");
        return E_FAIL;
    }
}

}  // namespace tarvo::objects
