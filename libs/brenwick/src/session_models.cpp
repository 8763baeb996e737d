// The session's active document.
#include "brenwick_internal.h"

#include "brenwick/model.h"

#include <algorithm>

namespace brenwick {

HRESULT Session::getActiveModel(ITarvoModelInfo** model) {
    if (!model)
        return E_POINTER;
    *model = active_;
    if (!active_)
        return S_FALSE;
    active_->addRef();
    return S_OK;
}

// Null leaves no document active; a model of another session is refused.
HRESULT Session::setActiveModel(ITarvoModelInfo* model) {
    if (model && std::find(models_.begin(), models_.end(), model) == models_.end())
        return E_INVALIDARG;
    if (model == active_)
        return S_OK;
    active_ = model;
    if (!closing_)
        Events().fire(tarvo::engine::events::kActiveModelChanged, model);
    return S_OK;
}

}  // namespace brenwick
