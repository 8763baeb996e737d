// Documents of the session and closing them. Documents read from files come with the engine's
// document stage; a test can open one without a file.
#include "brenwick_internal.h"
#include "option_pages.h"
#include "ui_hook.h"

#include "brenwick/model.h"
#include "brenwick/session_info.h"

#include <wx/defs.h>

namespace brenwick {
namespace {

int32_t g_nextModelId = 1;

class Model final : public ITarvoModelInfo, public ITarvoModelInfoExt {
public:
    // kind: 0 opened from a file, 1 created; below 0 the model has no extended interface.
    Model(wxString path, bool modified, int32_t kind = 0)
        : path_(std::move(path)), modified_(modified), id_(g_nextModelId++), kind_(kind) {}

    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoModelInfo::iid))
            *out = static_cast<ITarvoModelInfo*>(this);
        else if (kind_ >= 0 && TarvoIidEquals(id, ITarvoModelInfoExt::iid))
            *out = static_cast<ITarvoModelInfoExt*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        addRef();
        return S_OK;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return TarvoReleaseSelf(this, refs_); }
    HRESULT getId(int32_t* id) override {
        if (!id)
            return E_POINTER;
        *id = id_;
        return S_OK;
    }
    HRESULT getName(wxString& name) override {
        name = path_;
        return S_OK;
    }
    HRESULT getKind(int32_t* kind) override {
        if (!kind)
            return E_POINTER;
        *kind = kind_;
        return S_OK;
    }
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

private:
    wxString path_;
    bool modified_;
    int32_t id_;
    int32_t kind_;
    uint32_t refs_ = 0;
};

// Save / Don't save / Cancel for a modified document; true when closing may go on.
bool ConfirmClose(Model& model) {
    if (!model.IsModified())
        return true;
    // The user may have switched the question off: the document then closes without it.
    if (!IsWarningEnabled(L"Warning.CloseModified"))
        return true;
    wxString name, answer;
    model.getName(name);
    int choice = wxID_CANCEL;
    if (const TarvoUiHook& hook = UiHook())
        choice = hook("question", name, answer);
    // Saving comes with the document stage; until then only discarding closes.
    return choice == wxID_NO;
}

}  // namespace

ITarvoModelInfo* NewModel(const wxString& path, int32_t kind) {
    auto* model = new Model(path, false, kind);
    model->addRef();
    return model;
}

}  // namespace brenwick

bool CSessionUIHelper::closeDocument(ITarvoModelInfo* model) {
    brenwick::Session* session = brenwick::CurrentSession();
    if (!model || !session)
        return false;
    ITarvoComPtr<ITarvoModelInfo> hold(model);
    uint32_t count = 0;
    session->getModelCount(&count);
    bool ours = false;
    for (uint32_t i = 0; i < count && !ours; ++i) {
        ITarvoComPtr<ITarvoModelInfo> open;
        ours = SUCCEEDED(session->getModel(i, open.put())) && open.get() == model;
    }
    // Only a model of this session is one of ours.
    if (!ours || !brenwick::ConfirmClose(*static_cast<brenwick::Model*>(model)))
        return false;
    int32_t id = 0;
    model->getId(&id);
    if (ITarvoClientApp* client = session->Client())
        client->closeWindowsOfModel(id);
    session->RemoveModel(model);
    if (!session->IsClosing())
        brenwick::Events().fire(tarvo::engine::events::kDocumentListChanged, model);
    return true;
}

HRESULT Tests_BrenwickAddModel(const wxString& path, bool modified, ITarvoModelInfo** model) {
    return Tests_BrenwickAddModelOfKind(path, modified, 0, model);
}

HRESULT Tests_BrenwickAddModelOfKind(const wxString& path, bool modified, int32_t kind,
                                     ITarvoModelInfo** model) {
    if (!model)
        return E_POINTER;
    *model = nullptr;
    brenwick::Session* session = brenwick::CurrentSession();
    if (!session)
        return E_FAIL;
    auto* m = new brenwick::Model(path, modified, kind);
    m->addRef();
    session->AddModel(m);
    *model = m;
    return S_OK;
}
