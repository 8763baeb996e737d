// The session of the connected client.
#include "brenwick_internal.h"
#include "commands/command_table.h"
#include "document_model.h"
#include "panes/engine_panes.h"
#include "view/page_view.h"
#include "panes/option_pages.h"
#include "temporary_files.h"

#include "brenwick/locale_manager.h"
#include "brenwick/model.h"

#include <algorithm>
#include <utility>

namespace brenwick {

// Answers a connected client's requests about its models, views, commands, warnings and
// translations, mostly by asking the engine's shared tables and handing out objects with a
// reference added for the caller. The session holds one reference on the client and one for each
// AddModel call. Close gives these back, and runs from the server's releaseSession or, failing
// that, from the destructor. After it the model list is empty and getClientApp fails.
Session::Session(ITarvoClientApp* client) : client_(client) {
    client_->addRef();
}

Session::~Session() {
    // Covers a session whose last reference goes without releaseSession. After an earlier Close
    // the list is empty and the client pointer null, so neither is released twice.
    Close();
}

uint32_t Session::release() {
    return TarvoReleaseSelf(this, refs_);
}

void Session::AddModel(ITarvoModelInfo* model) {
    model->addRef();
    models_.push_back(model);
}

bool Session::RemoveModel(ITarvoModelInfo* model) {
    auto it = std::find(models_.begin(), models_.end(), model);
    if (it == models_.end())
        return false;
    models_.erase(it);
    // The session's reference is given back last, so the model still exists while the active model
    // is changed.
    if (active_ == model)
        setActiveModel(nullptr);
    model->release();
    return true;
}

void Session::Close() {
    active_ = nullptr;
    // The list is emptied before the first release, so a call back into the session meanwhile
    // finds no model that is already released. The client pointer below is cleared before its
    // release for the same reason.
    for (ITarvoModelInfo* m : std::exchange(models_, {}))
        m->release();
    Events().Clear();
    RemoveTemporaryFiles();
    if (ITarvoClientApp* c = client_) {
        client_ = nullptr;
        c->release();
    }
}

HRESULT Session::queryInterface(const char* id, void** out) {
    if (!out)
        return E_POINTER;
    if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoSession::iid) ||
        TarvoIidEquals(id, ITarvoSessionExt::iid)) {
        *out = static_cast<ITarvoSessionExt*>(this);
        addRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT Session::subscribe(uint32_t event, ITarvoEventListener* listener) {
    return Events().Subscribe(event, listener);
}

HRESULT Session::unsubscribe(ITarvoEventListener* listener) {
    return Events().Unsubscribe(listener);
}

HRESULT Session::getModelCount(uint32_t* count) {
    if (!count)
        return E_POINTER;
    *count = static_cast<uint32_t>(models_.size());
    return S_OK;
}

HRESULT Session::getModel(uint32_t index, ITarvoModelInfo** model) {
    if (!model)
        return E_POINTER;
    *model = nullptr;
    if (index >= models_.size())
        return E_INVALIDARG;
    *model = models_[index];
    (*model)->addRef();
    return S_OK;
}

HRESULT Session::getViewController(ITarvoModelInfo* model, ITarvoViewController** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    Model* m = FindModel(model);
    PageView* view = m ? m->ActiveView() : nullptr;
    if (!view)
        return E_FAIL;
    *out = view;
    view->addRef();
    return S_OK;
}

HRESULT Session::setActiveView(ITarvoModelInfo* model, ITarvoView* view) {
    Model* m = FindModel(model);
    if (!m || !view)
        return E_INVALIDARG;
    for (PageView* v : m->Views()) {
        // Compared as ITarvoView pointers, since a PageView also serves as other interfaces whose
        // addresses may differ. The model gets its active view before it becomes the active model
        // itself.
        if (static_cast<ITarvoView*>(v) == view) {
            m->SetActiveView(v);
            return setActiveModel(m);
        }
    }
    return E_INVALIDARG;
}

HRESULT Session::getViewState(ITarvoModelInfo* model, ITarvoViewState** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    Model* m = FindModel(model);
    PageView* view = m ? m->ActiveView() : nullptr;
    if (!view)
        return E_FAIL;
    *out = view;
    view->addRef();
    return S_OK;
}

HRESULT Session::getActiveClientWindow(ITarvoClientWindow** window) {
    if (!window)
        return E_POINTER;
    *window = nullptr;
    // The lookup can succeed without finding a window, so that case also ends as null with
    // S_FALSE. S_FALSE passes SUCCEEDED, and callers therefore have to test the pointer.
    if (!client_ || !active_ || FAILED(client_->findClientWindow(active_, window)) || !*window) {
        *window = nullptr;
        return S_FALSE;
    }
    return S_OK;
}

HRESULT Session::setActiveClientWindow(ITarvoClientWindow* window) {
    ITarvoComPtr<ITarvoModelInfo> model;
    if (!window || FAILED(window->getModel(model)) || !model)
        return E_FAIL;
    if (std::find(models_.begin(), models_.end(), model.get()) == models_.end())
        return E_FAIL;
    setActiveModel(model.get());
    return S_OK;
}

HRESULT Session::setEmbedder(ITarvoAppCommandEmbedder* embedder) {
    if (!embedder)
        return E_POINTER;
    // The pages and panes are registered even when placing the commands fails; the placement alone
    // decides the result.
    const HRESULT placed = PlaceCommands(embedder);
    RegisterOptionPages(client_);
    RegisterPropertiesPage(client_);
    RegisterPanes(client_);
    return placed;
}

HRESULT Session::getRegisteredObjectCount(uint32_t* count) {
    if (!count)
        return E_POINTER;
    *count = CommandCount();
    return S_OK;
}

HRESULT Session::getRegisteredObject(uint32_t index, ITarvoUnknown** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    ITarvoUiCommand* c = CommandAt(index);
    if (!c)
        return E_INVALIDARG;
    c->addRef();
    *object = c;
    return S_OK;
}

HRESULT Session::findCommand(const wchar_t* name, ITarvoCommand** command) {
    if (!command)
        return E_POINTER;
    *command = nullptr;
    if (!name)
        return E_INVALIDARG;
    ITarvoUiCommand* c = FindUiCommand(name);
    if (!c)
        return E_FAIL;
    c->addRef();
    *command = c;
    return S_OK;
}

HRESULT Session::execute(ITarvoCommand* command, TarvoParameter* const* parameters, uint32_t count, void*,
                         intptr_t) {
    if (!command)
        return E_POINTER;
    if (count && !parameters)
        return E_POINTER;
    // A count rather than a flag, so nested calls add up: with one command run inside another it
    // goes 1, 2, 1, 0, and isDropBlocked answers 1 until the outer one returns.
    ++running_;
    addRef();  // a command may end the session (Exit)
    HRESULT hr = ExecuteCommand(*this, command, parameters, count);
    --running_;
    // releaseSession clears the server's pointer before closing, so a command that ended the
    // session fails this test and no event is fired.
    if (!closing_ && CurrentSession() == this)
        Events().fire(tarvo::engine::events::kCommandExecuted, nullptr);
    // This may be the last reference, so nothing after it touches a member; the result waits in a
    // local.
    release();
    return hr;
}

HRESULT Session::getEventManager(ITarvoEventManager** manager) {
    if (!manager)
        return E_POINTER;
    Events().addRef();
    *manager = &Events();
    return S_OK;
}

HRESULT Session::getClientApp(ITarvoClientApp** client) {
    if (!client)
        return E_POINTER;
    *client = client_;
    if (!client_)
        return E_FAIL;
    client_->addRef();
    return S_OK;
}

int32_t Session::isDropBlocked() {
    return running_ > 0 ? 1 : 0;
}

HRESULT Session::translateWithArguments(wxString& out, const wchar_t* key,
                                        const std::vector<wxString>* args) {
    if (!key)
        return E_POINTER;
    ILocaleManager* lm = LocaleManager();
    // Without a manager the key itself serves as the text, and S_FALSE tells the caller that it is
    // untranslated.
    if (!lm) {
        out = key;
        return S_FALSE;
    }
    return lm->translateWithArgs(out, lm->getCurrentLanguage(), key, args) ? S_OK : S_FALSE;
}

HRESULT Session::getWarningCount(uint32_t* count) {
    if (!count)
        return E_POINTER;
    *count = WarningCount();
    return S_OK;
}

HRESULT Session::getWarning(uint32_t index, ITarvoUnknown** warning) {
    if (!warning)
        return E_POINTER;
    *warning = nullptr;
    ITarvoWarning* w = WarningAt(index);
    if (!w)
        return E_INVALIDARG;
    w->addRef();
    *warning = w;
    return S_OK;
}

}  // namespace brenwick
