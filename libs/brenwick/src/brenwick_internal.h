#pragma once
// Shared inside the engine library only.

#include "brenwick/client.h"
#include "brenwick/server.h"
#include "brenwick/session.h"

#include <wx/string.h>

class ILocaleManager;

namespace brenwick {

// Sends a line to the program's trace sink (level 1-6).
void Trace(int level, const wxString& text);

// Whether the program asked its long work to stop, as it closes (TarvoSetCloseCheck).
bool CloseAsked();

// The locale manager the program handed over, or null.
ILocaleManager* LocaleManager();

class Session;
// The live session, borrowed; null outside connectClient ... releaseSession.
Session* CurrentSession();

// The one event manager: subscriptions and delivery.
class EventManager final : public ITarvoEventManager {
public:
    HRESULT queryInterface(const char* id, void** out) override;
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return --refs_; }
    HRESULT fire(uint32_t event, void* sender) override;

    HRESULT Subscribe(uint32_t event, ITarvoEventListener* listener);
    HRESULT Unsubscribe(ITarvoEventListener* listener);
    // Releases every listener (the session ends).
    void Clear();
    bool IsSubscribed(uint32_t event, ITarvoEventListener* listener) const;

private:
    struct Subscription {
        uint32_t event;
        ITarvoEventListener* listener;
    };
    uint32_t refs_ = 1;  // static object: never deleted
    std::vector<Subscription> subscriptions_;
    std::vector<ITarvoEventListener*> held_;  // one reference each
};
EventManager& Events();

// The session of one connected client.
class Session final : public ITarvoSessionExt {
public:
    explicit Session(ITarvoClientApp* client);  // holds the client +1
    HRESULT queryInterface(const char* id, void** out) override;
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override;

    HRESULT subscribe(uint32_t event, ITarvoEventListener* listener) override;
    HRESULT unsubscribe(ITarvoEventListener* listener) override;
    HRESULT getModelCount(uint32_t* count) override;
    HRESULT getModel(uint32_t index, ITarvoModelInfo** model) override;
    HRESULT getActiveModel(ITarvoModelInfo** model) override;
    HRESULT setActiveModel(ITarvoModelInfo* model) override;
    HRESULT getViewController(ITarvoModelInfo* model, ITarvoViewController** out) override;
    HRESULT setActiveView(ITarvoModelInfo* model, ITarvoView* view) override;
    HRESULT getViewState(ITarvoModelInfo* model, ITarvoViewState** out) override;
    HRESULT getActiveClientWindow(ITarvoClientWindow** window) override;
    HRESULT setActiveClientWindow(ITarvoClientWindow* window) override;
    HRESULT setEmbedder(ITarvoAppCommandEmbedder* embedder) override;
    HRESULT getRegisteredObjectCount(uint32_t* count) override;
    HRESULT getRegisteredObject(uint32_t index, ITarvoUnknown** object) override;
    HRESULT findCommand(const wchar_t* name, ITarvoCommand** command) override;
    HRESULT execute(ITarvoCommand* command, TarvoParameter* const* parameters, uint32_t count, void* userData,
                    intptr_t value) override;
    HRESULT getEventManager(ITarvoEventManager** manager) override;
    HRESULT getClientApp(ITarvoClientApp** client) override;
    int32_t isDropBlocked() override;
    HRESULT translateWithArguments(wxString& out, const wchar_t* key,
                                   const std::vector<wxString>* args) override;
    HRESULT getWarningCount(uint32_t* count) override;
    HRESULT getWarning(uint32_t index, ITarvoUnknown** warning) override;

    // Open documents, in opening order (one reference each).
    void AddModel(ITarvoModelInfo* model);
    // False when the model is not open here.
    bool RemoveModel(ITarvoModelInfo* model);

    // Borrowed client; null after Close.
    ITarvoClientApp* Client() const { return client_; }
    // Event 2: the program shuts down; no more UI events from here on.
    void MarkClosing() { closing_ = true; }
    bool IsClosing() const { return closing_; }
    // Drops the listeners and the client (releaseSession).
    void Close();

    ~Session();

private:
    uint32_t refs_ = 0;
    ITarvoClientApp* client_ = nullptr;
    bool closing_ = false;
    int running_ = 0;  // commands or dialogs running: drops are blocked
    std::vector<ITarvoModelInfo*> models_;
    ITarvoModelInfo* active_ = nullptr;  // one of models_, or null
};

}  // namespace brenwick
