#pragma once
// The engine's session (one per connected client), its event manager and event listeners.

#include "brenwick/unknown.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class ITarvoAppCommandEmbedder;
class ITarvoClientApp;
class ITarvoClientWindow;
class ITarvoCommand;
class ITarvoModelInfo;
class ITarvoView;
class ITarvoViewController;
class ITarvoViewState;
class TarvoParameter;

// Event numbers that cross the boundary (senders are void*).
namespace tarvo::engine::events {
constexpr uint32_t kShutdown = 2;
constexpr uint32_t kCommandExecuted = 242;
constexpr uint32_t kActiveModelChanged = 243;
constexpr uint32_t kDocumentListChanged = 3845;
constexpr uint32_t kClientWindowClosing = 3858;
constexpr uint32_t kClientWindowClosed = 3859;
constexpr uint32_t kRefreshCommands = 61441;
constexpr uint32_t kPaneDestroyed = 61457;
constexpr uint32_t kCanvasMouse = 61458;
constexpr uint32_t kZoomOrLayoutChanged = 61466;
constexpr uint32_t kCurrentPageChanged = 61469;
constexpr uint32_t kWheelZoomIn = 61470;
constexpr uint32_t kWheelZoomOut = 61471;
constexpr uint32_t kCanvasSized = 61474;
constexpr uint32_t kCanvasScrolled = 61475;
constexpr uint32_t kSelectionChanged = 61476;
constexpr uint32_t kPropertyWritten = 61477;
constexpr uint32_t kOptionsAccepted = 61478;
}  // namespace tarvo::engine::events

class ITarvoEventListener : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoEventListener";
    virtual HRESULT onEvent(uint32_t event, void* sender) = 0;

protected:
    ~ITarvoEventListener() = default;
};

class ITarvoEventManager : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoEventManager";
    // Handles the event in the engine, then delivers it to the subscribers in subscription order.
    virtual HRESULT fire(uint32_t event, void* sender) = 0;

protected:
    ~ITarvoEventManager() = default;
};

class ITarvoSession : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoSession";
    // Holds one reference per listener while it has any event; a repeated pair is ignored.
    virtual HRESULT subscribe(uint32_t event, ITarvoEventListener* listener) = 0;
    // Removes every event of the listener and releases it; safe during delivery.
    virtual HRESULT unsubscribe(ITarvoEventListener* listener) = 0;
    virtual HRESULT getModelCount(uint32_t* count) = 0;
    virtual HRESULT getModel(uint32_t index, ITarvoModelInfo** model) = 0;  // out+1
    virtual HRESULT getActiveModel(ITarvoModelInfo** model) = 0;            // out+1, S_FALSE
    virtual HRESULT setActiveModel(ITarvoModelInfo* model) = 0;
    virtual HRESULT getViewController(ITarvoModelInfo* model, ITarvoViewController** out) = 0;  // out+1
    virtual HRESULT setActiveView(ITarvoModelInfo* model, ITarvoView* view) = 0;
    virtual HRESULT getViewState(ITarvoModelInfo* model, ITarvoViewState** out) = 0;  // out+1
    virtual HRESULT getActiveClientWindow(ITarvoClientWindow** window) = 0;           // borrowed
    virtual HRESULT setActiveClientWindow(ITarvoClientWindow* window) = 0;
    // Places the engine's commands, menus and toolbars through the embedder during the call.
    virtual HRESULT setEmbedder(ITarvoAppCommandEmbedder* embedder) = 0;
    virtual HRESULT getRegisteredObjectCount(uint32_t* count) = 0;
    virtual HRESULT getRegisteredObject(uint32_t index, ITarvoUnknown** object) = 0;  // out+1
    // Case ignored; E_FAIL and null when unknown.
    virtual HRESULT findCommand(const wchar_t* name, ITarvoCommand** command) = 0;  // out+1
    // Binds the parameters (the caller keeps them) and runs the command: S_OK, S_FALSE when
    // cancelled, E_FAIL (also when disabled), E_INVALIDARG for a missing required parameter.
    virtual HRESULT execute(ITarvoCommand* command, TarvoParameter* const* parameters, uint32_t count,
                            void* userData, intptr_t value) = 0;
    virtual HRESULT getEventManager(ITarvoEventManager** manager) = 0;  // out+1
    virtual HRESULT getClientApp(ITarvoClientApp** client) = 0;         // out+1
    // 0 allows drops.
    virtual int32_t isDropBlocked() = 0;
    virtual HRESULT translateWithArguments(wxString& out, const wchar_t* key,
                                           const std::vector<wxString>* args) = 0;
    virtual HRESULT getWarningCount(uint32_t* count) = 0;
    virtual HRESULT getWarning(uint32_t index, ITarvoUnknown** warning) = 0;  // out+1

protected:
    ~ITarvoSession() = default;
};

// The same object, answered for "Tarvo.ITarvoSessionExt".
class ITarvoSessionExt : public ITarvoSession {
public:
    static constexpr const char* iid = "Tarvo.ITarvoSessionExt";

protected:
    ~ITarvoSessionExt() = default;
};
