#pragma once
// The engine's server application: one static object reached through the exported entry point.

#include "brenwick/export.h"
#include "brenwick/unknown.h"

#include <map>

class ILocaleManager;
class ITarvoClientApp;
class ITarvoSession;
class ITarvoSessionExt;

// Configuration handed over at start-up: two UTF-16 fields of 260 units, NUL-terminated.
struct TarvoServerConfigRecord {
    char16_t printerName[260];
    char16_t creatorModulePath[260];
};
static_assert(sizeof(TarvoServerConfigRecord) == 1040);
static_assert(offsetof(TarvoServerConfigRecord, creatorModulePath) == 520);

class ITarvoServerApp : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoServerApp";
    // Keeps the manager without owning it; null forgets it.
    virtual HRESULT setLocaleManager(ILocaleManager* manager) = 0;
    // Builds the engine's commands, palette, pane type, pages and warnings; idempotent.
    virtual HRESULT startEngine() = 0;
    // Creates the one session (out+1) and holds the client; E_FAIL while a session exists.
    virtual HRESULT connectClient(ITarvoClientApp* client, ITarvoSession** session) = 0;
    // Drops the session's listeners, client and models; E_FAIL for an object it did not make.
    virtual HRESULT releaseSession(ITarvoSessionExt* session) = 0;

protected:
    ~ITarvoServerApp() = default;
};

// Second base of the server object, answered for "Tarvo.ITarvoServerAppConfig".
class ITarvoServerAppConfig : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoServerAppConfig";
    // Feature switches by number; start-up hands keys 1 to 18.
    virtual HRESULT setFeatures(const std::map<int, bool>& features) = 0;
    virtual HRESULT getFeatures(std::map<int, bool>& features) = 0;
    // Copies the record; null answers E_POINTER.
    virtual HRESULT setConfigurationRecord(const TarvoServerConfigRecord* record) = 0;
    // The record last handed over (zeroed before any).
    virtual HRESULT getConfigurationRecord(TarvoServerConfigRecord* record) = 0;

protected:
    ~ITarvoServerAppConfig() = default;
};

using GetTarvoServerAppFn = ITarvoServerApp* (*)();

// The server application, unreferenced: the caller adds the reference it keeps.
extern "C" BRENWICK_API ITarvoServerApp* GetTarvoServerApp();
