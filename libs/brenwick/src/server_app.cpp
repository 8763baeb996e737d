// The server application: one static object with its configuration interface.
#include "brenwick_internal.h"
#include "commands/command_table.h"
#include "temporary_files.h"
#include "view/page_view.h"

#include "platform/base/utf16.h"

#include <cstring>

namespace brenwick {
namespace {

// Keeps the one static object through which a client starts the engine, connects to it and
// exchanges settings, and which holds the current session and locale manager for the rest of the
// engine. GetTarvoServerApp hands it out; connectClient then creates a Session that stays current
// until releaseSession is given that same session. A second connect in between fails.
// CurrentSession() and LocaleManager() read the two public fields and answer null until the
// matching call has set them.
class ServerApp final : public ITarvoServerApp, public ITarvoServerAppConfig {
public:
    ServerApp() { std::memset(&record_, 0, sizeof record_); }

    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoServerApp::iid))
            *out = static_cast<ITarvoServerApp*>(this);
        else if (TarvoIidEquals(id, ITarvoServerAppConfig::iid))
            *out = static_cast<ITarvoServerAppConfig*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        addRef();
        return S_OK;
    }
    // A static object counts its references but is never deleted.
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return refs_ > 1 ? --refs_ : 1; }

    HRESULT setLocaleManager(ILocaleManager* manager) override {
        // Only the raw pointer is kept, so the manager has to live as long as texts are looked up.
        localeManager_ = manager;
        return S_OK;
    }
    // The sweep sits in a static's initializer and so runs once per process, while the command
    // table is built on each call.
    HRESULT startEngine() override {
        // What killed runs left in the temporary folder goes before this run adds its own.
        static const bool swept = (SweepWorkingFolders(), true);
        (void)swept;
        BuildCommandTable();
        return S_OK;
    }
    HRESULT connectClient(ITarvoClientApp* client, ITarvoSession** session) override {
        if (!client || !session)
            return E_POINTER;
        *session = nullptr;
        if (session_)
            return E_FAIL;
        session_ = new Session(client);
        session_->addRef();  // the server's own
        *session = session_;
        // The caller's reference, which releaseSession leaves for the caller to give back.
        session_->addRef();
        wxString vendor;
        if (SUCCEEDED(client->getVendorText1(vendor)))
            Trace(3, "Brenwick: client connected: " + vendor);
        return S_OK;
    }
    HRESULT releaseSession(ITarvoSessionExt* session) override {
        if (!session || !session_ || session != static_cast<ITarvoSessionExt*>(session_))
            return E_FAIL;
        Session* s = session_;
        // Cleared before Close, so CurrentSession() already answers null during the teardown. The
        // server's reference goes last because Close still needs the object.
        session_ = nullptr;
        s->Close();
        s->release();
        StopRendering();
        return S_OK;
    }

    HRESULT setFeatures(const std::map<int, bool>& features) override {
        features_ = features;
        return S_OK;
    }
    HRESULT getFeatures(std::map<int, bool>& features) override {
        features = features_;
        return S_OK;
    }
    HRESULT setConfigurationRecord(const TarvoServerConfigRecord* record) override {
        if (!record)
            return E_POINTER;
        std::memcpy(&record_, record, sizeof record_);
        // A zero at index 259 ends the text whatever the client copied in; the conversion for the
        // trace relies on it.
        record_.printerName[259] = 0;
        record_.creatorModulePath[259] = 0;
        Trace(3, "Brenwick: printer " + wxString::FromUTF8(platform::Utf16ToUtf8(record_.printerName)));
        return S_OK;
    }
    HRESULT getConfigurationRecord(TarvoServerConfigRecord* record) override {
        if (!record)
            return E_POINTER;
        std::memcpy(record, &record_, sizeof record_);
        return S_OK;
    }

    ILocaleManager* localeManager_ = nullptr;
    Session* session_ = nullptr;

private:
    uint32_t refs_ = 1;
    std::map<int, bool> features_;
    TarvoServerConfigRecord record_;
};

ServerApp& Server() {
    static ServerApp server;
    return server;
}

}  // namespace

ILocaleManager* LocaleManager() {
    return Server().localeManager_;
}
Session* CurrentSession() {
    return Server().session_;
}

}  // namespace brenwick

extern "C" ITarvoServerApp* GetTarvoServerApp() {
    return &brenwick::Server();
}
