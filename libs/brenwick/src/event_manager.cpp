// Subscriptions and synchronous delivery of engine events.
#include "brenwick_internal.h"
#include "panes/engine_panes.h"
#include "view/page_view.h"

#include <algorithm>

namespace brenwick {

// Made on first use and shared by all callers.
EventManager& Events() {
    static EventManager manager;
    return manager;
}

HRESULT EventManager::queryInterface(const char* id, void** out) {
    if (!out)
        return E_POINTER;
    if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoEventManager::iid)) {
        *out = static_cast<ITarvoEventManager*>(this);
        addRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

bool EventManager::IsSubscribed(uint32_t event, ITarvoEventListener* listener) const {
    return std::any_of(subscriptions_.begin(), subscriptions_.end(),
                       [&](const Subscription& s) { return s.event == event && s.listener == listener; });
}

// A listener is referenced once however many events it subscribes to: three events give three
// subscriptions but one entry in held_ and one addRef. Subscribing twice to the same event changes
// nothing.
HRESULT EventManager::Subscribe(uint32_t event, ITarvoEventListener* listener) {
    if (!listener)
        return E_POINTER;
    if (IsSubscribed(event, listener))
        return S_OK;
    if (std::find(held_.begin(), held_.end(), listener) == held_.end()) {
        listener->addRef();
        held_.push_back(listener);
    }
    subscriptions_.push_back({event, listener});
    return S_OK;
}

// Drops all the listener's events at once, and with them the single reference; S_FALSE means it
// was not held.
HRESULT EventManager::Unsubscribe(ITarvoEventListener* listener) {
    if (!listener)
        return E_POINTER;
    std::erase_if(subscriptions_, [&](const Subscription& s) { return s.listener == listener; });
    auto it = std::find(held_.begin(), held_.end(), listener);
    if (it == held_.end())
        return S_FALSE;
    // Removed from the list before release, which may destroy the listener and run code that comes
    // back here.
    held_.erase(it);
    listener->release();
    return S_OK;
}

void EventManager::Clear() {
    subscriptions_.clear();
    // Moved out first, so the lists are already empty if a release calls back into the manager.
    auto held = std::move(held_);
    held_.clear();
    for (ITarvoEventListener* l : held)
        l->release();
}

HRESULT EventManager::fire(uint32_t event, void* sender) {
    Session* session = CurrentSession();
    // Marked before the test below, so the shutdown event itself no longer reaches the view
    // handling; the panes still get it.
    if (event == tarvo::engine::events::kShutdown && session)
        session->MarkClosing();
    if (session && !session->IsClosing())
        HandleViewEvent(event, sender);
    HandlePaneEvent(event, sender);
    // Deliver to the subscribers of this moment; one removed meanwhile is skipped.
    std::vector<Subscription> snapshot;
    for (const Subscription& s : subscriptions_)
        if (s.event == event)
            snapshot.push_back(s);
    for (const Subscription& s : snapshot) {
        if (!IsSubscribed(s.event, s.listener))
            continue;
        ITarvoEventListener* l = s.listener;
        // Keeps the listener alive through its own callback, where it may unsubscribe and lose the
        // manager's reference.
        l->addRef();
        l->onEvent(event, sender);
        l->release();
    }
    return S_OK;
}

}  // namespace brenwick
