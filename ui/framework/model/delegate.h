#pragma once
// Multicast delegates without arguments, and the change-listener set: two small notification
// mechanisms between parts of the user interface that do not know each other.
// GUI thread only; nothing is locked.

#include <cstdint>
#include <cstddef>
#include <functional>
#include <vector>

namespace tarvo::ui::events {

class IComparableDelegate {
public:
    virtual ~IComparableDelegate() = default;
    virtual bool Equals(const IComparableDelegate& other) const = 0;
    // True when the delegate calls into this object.
    virtual bool IsBoundTo(const void* object) const = 0;
};

template <class R = void>
class IDelegate0 : public IComparableDelegate {
public:
    virtual R Invoke() = 0;
};

// Calls a member function without arguments on an object it does not own.
template <class T>
class CMethodDelegate0 : public IDelegate0<void> {
public:
    using Method = void (T::*)();
    CMethodDelegate0(T* object, Method method) : object_(object), method_(method) {}

    bool Equals(const IComparableDelegate& other) const override {
        const auto* same = dynamic_cast<const CMethodDelegate0*>(&other);
        return same && same->object_ == object_ && same->method_ == method_;
    }
    bool IsBoundTo(const void* object) const override { return object == object_; }
    void Invoke() override { (object_->*method_)(); }

private:
    T* object_;
    Method method_;
};

// An ordered list of delegates it owns.
class CDelegateImpl {
public:
    CDelegateImpl() = default;
    virtual ~CDelegateImpl();
    CDelegateImpl(const CDelegateImpl&) = delete;
    CDelegateImpl& operator=(const CDelegateImpl&) = delete;

    // Appends the delegate; the list owns it from now on. Null is ignored.
    void Add(IDelegate0<void>* delegate);
    // Calls every delegate, first to last. A delegate may add or remove delegates meanwhile:
    // one removed is not called any more and is deleted after the pass; one added is called
    // from the next pass on.
    void Invoke();
    // Deletes the first delegate bound to the object; null does nothing. An object that
    // subscribed twice removes twice.
    void Remove(const void* object);
    // Deletes every delegate.
    void Clear();
    std::size_t Count() const;

private:
    void Compact();

    std::vector<IDelegate0<void>*> delegates_;  // null: removed during a pass
    std::vector<IDelegate0<void>*> removedDuringPass_;
    int invoking_ = 0;
};

template <class R = void>
class CDelegate0 : public CDelegateImpl {};

// Raised when the system's visual settings changed (fonts and metrics cached by windows).
extern CDelegate0<void> SettingsChangedDelegate;
// Raised after a command ran through ExecuteCommand or ExecuteCommandByName, and on the client
// application's refresh of the user interface.
extern CDelegate0<void> CommandExecutedDelegate;

// An event of the change-listener set; kind 0: the look of palettes may have changed.
struct ChangeEvent {
    std::int32_t kind = 0;
};

class ChangeListener {
public:
    virtual ~ChangeListener() = default;
    virtual void OnChange(const ChangeEvent& event) = 0;
};

// The process-wide set, ordered by address. Erasing an absent listener does nothing.
void AddChangeListener(ChangeListener* listener);
void RemoveChangeListener(ChangeListener* listener);
// Lays out the dock bars (the step the framework installs below), then tells every listener,
// in set order, with an event of kind 0. A listener may leave the set meanwhile.
void NotifyChangeListeners();
// The dock bars' layout pass that runs first; the framework installs it. Null removes it.
void SetDockBarsLayoutFunction(std::function<void()> layout);

}  // namespace tarvo::ui::events
