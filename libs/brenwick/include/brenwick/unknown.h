#pragma once
// Root of the reference-counted interfaces shared by the program and the document engine.
//
// Rules both sides follow:
// - interface ids are 8-bit strings "Tarvo." + interface or class name, compared ignoring ASCII case;
// - a successful queryInterface stores the pointer, adds one reference and answers S_OK; an unknown
//   id stores null and answers E_NOINTERFACE (a few objects answer E_FAIL and leave out alone);
// - an interface handed out through an out parameter carries one reference for the caller unless
//   the operation says it is borrowed; static objects count but are never deleted;
// - operations answer HRESULTs, throw nothing and run on the GUI thread (plain integer counts).

#include "platform/base/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <utility>

class ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoUnknown";
    virtual HRESULT queryInterface(const char* id, void** out) = 0;
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;

protected:
    ~ITarvoUnknown() = default;
};

// Release of an object that deletes itself when its count reaches zero; answers the new count.
template <class T, class Count>
uint32_t TarvoReleaseSelf(T* self, Count& refs) {
    Count n = --refs;
    if (n == 0)
        delete self;
    return static_cast<uint32_t>(n);
}

// True when two interface ids name the same interface (ASCII case ignored); false for a null id.
inline bool TarvoIidEquals(const char* a, const char* b) {
    if (!a || !b)
        return false;
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return *a == *b;
}

// Holds one reference to an interface: copying adds one, destruction and reassignment release.
template <class T>
class ITarvoComPtr {
public:
    ITarvoComPtr() = default;
    ITarvoComPtr(std::nullptr_t) {}
    // Adds a reference of its own; the caller keeps its one.
    explicit ITarvoComPtr(T* p) : p_(p) {
        if (p_)
            p_->addRef();
    }
    ITarvoComPtr(const ITarvoComPtr& other) : ITarvoComPtr(other.p_) {}
    ITarvoComPtr(ITarvoComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ~ITarvoComPtr() { reset(); }

    ITarvoComPtr& operator=(const ITarvoComPtr& other) {
        if (other.p_)
            other.p_->addRef();
        reset();
        p_ = other.p_;
        return *this;
    }
    ITarvoComPtr& operator=(ITarvoComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    ITarvoComPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Takes over a reference the caller owns.
    void attach(T* p) {
        reset();
        p_ = p;
    }
    // Gives up the reference without releasing it.
    T* detach() { return std::exchange(p_, nullptr); }
    // Releases what is held and answers the place for an out+1 parameter.
    T** put() {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    void reset() {
        if (T* p = std::exchange(p_, nullptr))
            p->release();
    }

    // Asks the held object for another interface; null when it is not answered.
    template <class U>
    ITarvoComPtr<U> query() const {
        ITarvoComPtr<U> out;
        if (p_ && FAILED(p_->queryInterface(U::iid, out.putVoid())))
            out.detach();  // a failing object may have left garbage; never release it
        return out;
    }

private:
    T* p_ = nullptr;
};
