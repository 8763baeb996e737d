// The panes state handed to new document windows.
#include "panes/panes_state.h"

#include "brenwick/model.h"
#include "platform/storage/stored_settings.h"

namespace brenwick {
namespace {

// The state number: 2 opens the panes strip, anything else closes it.
class PanesState final : public ITarvoPanesState {
public:
    explicit PanesState(int32_t state) : state_(state) {}
    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        if (!TarvoIidEquals(id, ITarvoUnknown::iid) && !TarvoIidEquals(id, ITarvoPanesState::iid)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<ITarvoPanesState*>(this);
        addRef();
        return S_OK;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return TarvoReleaseSelf(this, refs_); }
    HRESULT getState(int32_t* state) override {
        if (!state)
            return E_POINTER;
        *state = state_;
        return S_OK;
    }

private:
    int32_t state_;
    // Starts at zero: whoever creates the object must add a reference before anything releases it.
    uint32_t refs_ = 0;
};

// Gives 2 only if the client offers a property bag and the stored value reads exactly "1". A null
// client, no bag, a failed read or another text such as "true" gives 1.
int32_t PanesStateNumber(ITarvoClientApp* client) {
    ITarvoComPtr<ITarvoPropertyBag> bag;
    wxString value;
    if (client && SUCCEEDED(client->queryInterface(ITarvoPropertyBag::iid, bag.putVoid())) && bag &&
        SUCCEEDED(bag->readProperty(platform::stored_settings::kOpenPagesPane.section.wide,
                                    platform::stored_settings::kOpenPagesPane.name.wide, value)) &&
        value == "1")
        return 2;
    return 1;
}

}  // namespace

void ApplyPanesState(ITarvoClientApp* client, ITarvoClientWindow* window) {
    if (!window)
        return;
    // The explicit addRef raises the new object's count from 0 to 1, which is the reference the
    // smart pointer gives back on leaving this function. A window that keeps the state beyond the
    // call needs a reference of its own.
    ITarvoComPtr<ITarvoPanesState> state;
    state.attach(new PanesState(PanesStateNumber(client)));
    state->addRef();
    window->applyPanesState(state.get());
}

}  // namespace brenwick
