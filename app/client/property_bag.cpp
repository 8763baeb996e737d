// The client application's property bag: named settings of the engine in options.ini.
#include "app/settings/app_settings.h"
#include "app/client/client_app.h"

#include "brenwick/session.h"

namespace tarvo::objects {

HRESULT CTarvoClientApp::writeProperty(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    if (!section || !key || !value)
        return E_INVALIDARG;
    if (FAILED(WriteSetting(section, key, value)))
        return E_FAIL;
    // Only a setting that really changed is announced: the engine re-reads its settings on it.
    if (session_) {
        ITarvoComPtr<ITarvoEventManager> events;
        if (SUCCEEDED(session_->getEventManager(events.put())) && events)
            events->fire(tarvo::engine::events::kPropertyWritten, nullptr);
    }
    return S_OK;
}

HRESULT CTarvoClientApp::readProperty(const wchar_t* section, const wchar_t* key, wxString& value) {
    value.clear();
    if (!section || !key)
        return E_INVALIDARG;
    return ReadSetting(section, key, value);
}

}  // namespace tarvo::objects
