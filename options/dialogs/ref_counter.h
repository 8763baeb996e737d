#pragma once
// The reference counting that the program's own option panes share: a count that starts at 0
// (the creator's hand-out makes it 1), answers to "Tarvo.ITarvoUnknown" and to the pane
// interface id, and a pane that deletes itself, window included, when the count reaches 0.

#include "brenwick/options.h"

namespace tarvo::objects {

template <class Interface>
class RefCounter : public Interface {
public:
    RefCounter() = default;
    RefCounter(const RefCounter&) = delete;
    RefCounter& operator=(const RefCounter&) = delete;

    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, interfaceId_)) {
            *out = static_cast<Interface*>(this);
            addRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return static_cast<uint32_t>(++refs_); }
    uint32_t release() override { return TarvoReleaseSelf(this, refs_); }

    virtual ~RefCounter() = default;

    int32_t RefCount() const { return refs_; }

private:
    int32_t refs_ = 0;
    const char* interfaceId_ = ITarvoOptionsPane::iid;
};

}  // namespace tarvo::objects
