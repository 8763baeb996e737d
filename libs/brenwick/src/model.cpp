// Documents of the session and closing them. Documents read from files come with the engine's
// document stage; a test can open one without a file.
#include "brenwick_internal.h"
#include "panes/panes_state.h"
#include "document_model.h"
#include "engine_text.h"
#include "file_names.h"
#include "view/page_view.h"
#include "panes/engine_panes.h"
#include "panes/option_pages.h"
#include "temporary_files.h"
#include "ui_hook.h"

#include "brenwick/model.h"
#include "brenwick/session_info.h"

#include <wx/defs.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <algorithm>

#include <unistd.h>

namespace brenwick {
namespace {

int32_t g_nextModelId = 1;

// Save / Don't save / Cancel for a modified document, or a created one that was never saved (it
// exists only in the temporary folder); true when closing may go on.
bool ConfirmClose(Model& model) {
    if (!model.IsModified() && model.Kind() != 1)
        return true;
    // The user may have switched the question off: the document then closes without it.
    if (!IsWarningEnabled(L"Warning.CloseModified"))
        return true;
    wxString name, answer;
    model.getName(name);
    // A created document's file is in the temporary folder: the user knows it by its title.
    if (model.Kind() == 1)
        name = wxFileName(name).GetFullName();
    const wxString question = InWords(EngineText("Engine.Close.SaveChanges", {name}));
    int choice = wxID_CANCEL;
    if (const TarvoUiHook& hook = UiHook()) {
        choice = hook("question", question, answer);
    } else if (!MayAskUser("question", question, "cancel: the document stays open")) {
        return false;
    } else {
        wxMessageDialog ask(CSessionInfo::getClientMainWnd(), question, MessageCaption(),
                            wxYES_NO | wxCANCEL | wxICON_QUESTION);
        ask.SetYesNoCancelLabels(InWords(EngineText("Engine.Close.Save")),
                                 InWords(EngineText("Engine.Close.DontSave")),
                                 InWords(EngineText("Engine.Close.Cancel")));
        const int shown = ask.ShowModal();
        choice = shown == wxID_YES ? wxID_YES : shown == wxID_NO ? wxID_NO : wxID_CANCEL;
    }
    if (choice == wxID_YES)
        return SaveDocument(model) == S_OK;
    return choice == wxID_NO;
}

}  // namespace

bool AskPassword(const wxString& path, int attempt, std::string& password) {
    wxString answer;
    if (const TarvoUiHook& hook = UiHook()) {
        if (hook("password", path, answer) != wxID_OK)
            return false;
    } else if (!MayAskUser("password", path, "cancel")) {
        return false;
    } else {
        const wxString text =
            InWords(EngineText(attempt > 0 ? "Engine.Password.Wrong" : "Engine.Password.Prompt"));
        wxPasswordEntryDialog dialog(CSessionInfo::getClientMainWnd(), path + "\n\n" + text,
                                     InWords(EngineText("Engine.Password.Title")));
        if (dialog.ShowModal() != wxID_OK)
            return false;
        answer = dialog.GetValue();
    }
    password = answer.utf8_string();
    return true;
}

Model::Model(wxString path, bool modified, int32_t kind)
    : path_(std::move(path)), modified_(modified), id_(g_nextModelId++), kind_(kind) {}

Model::~Model() {
    SetWorkingFile(wxString());
    // The password leaves no copy in freed memory.
    std::fill(password_.begin(), password_.end(), '\0');
}

PdfInput Model::Content() const {
    PdfInput content{ContentPath(), {}};
    content.document = true;
    content.password = password_;
    return content;
}

void Model::SetWorkingFile(const wxString& path) {
    // Quietly: the session's end may have removed the working folder before the last reference
    // to the document went.
    if (!working_.empty() && working_ != path && working_ != path_)
        ::unlink(FileNameBytes(working_).c_str());
    working_ = path;
}

HRESULT Model::queryInterface(const char* id, void** out) {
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

HRESULT Model::getId(int32_t* id) {
    if (!id)
        return E_POINTER;
    *id = id_;
    return S_OK;
}

HRESULT Model::getName(wxString& name) {
    name = path_;
    return S_OK;
}

HRESULT Model::getKind(int32_t* kind) {
    if (!kind)
        return E_POINTER;
    *kind = kind_;
    return S_OK;
}

void Model::AddView(PageView* view) {
    views_.push_back(view);
    activeView_ = view;
}

void Model::RemoveView(PageView* view) {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
    if (activeView_ == view)
        activeView_ = views_.empty() ? nullptr : views_.back();
}

Model* FindModel(ITarvoModelInfo* model) {
    Session* session = CurrentSession();
    if (!model || !session)
        return nullptr;
    uint32_t count = 0;
    session->getModelCount(&count);
    for (uint32_t i = 0; i < count; ++i) {
        ITarvoComPtr<ITarvoModelInfo> open;
        if (SUCCEEDED(session->getModel(i, open.put())) && open.get() == model)
            return static_cast<Model*>(model);
    }
    return nullptr;
}

Model* FindModel(int32_t id) {
    Session* session = CurrentSession();
    if (!session || id == 0)
        return nullptr;
    uint32_t count = 0;
    session->getModelCount(&count);
    for (uint32_t i = 0; i < count; ++i) {
        ITarvoComPtr<ITarvoModelInfo> open;
        int32_t openId = 0;
        if (SUCCEEDED(session->getModel(i, open.put())) && open && SUCCEEDED(open->getId(&openId)) &&
            openId == id)
            return static_cast<Model*>(open.get());
    }
    return nullptr;
}

Model* ActiveModel() {
    Session* session = CurrentSession();
    ITarvoComPtr<ITarvoModelInfo> active;
    if (!session || session->getActiveModel(active.put()) != S_OK)
        return nullptr;
    return FindModel(active.get());
}

HRESULT LoadDocument(const wxString& path, bool readOnly, bool showWindow, bool quiet,
                     ITarvoModelInfo** model, int32_t kind, const wxString& content) {
    if (!model)
        return E_POINTER;
    *model = nullptr;
    Session* session = CurrentSession();
    if (!session || path.empty())
        return E_INVALIDARG;
    wxString error;
    // What the user named is looked at before anything reads it; a working file is the engine's.
    if (content.empty())
        error = InputRefusal(path);
    if (!error.empty()) {
        Trace(2, error);
        wxString answer;
        if (!quiet)
            ShowEngineMessage(error, answer);
        return E_FAIL;
    }
    const wxString file = content.empty() ? path : content;
    bool locked = false;
    std::unique_ptr<PdfSource> source = PdfSource::Open(file, std::string(), error, &locked);
    // A file with an open password is opened with the one the user gives; three tries.
    std::string password;
    for (int attempt = 0; !source && locked && !quiet && attempt < kPasswordTries; ++attempt) {
        password.clear();
        if (!AskPassword(path, attempt, password)) {
            Trace(2, "no password given for " + path);
            return E_ABORT;
        }
        source = PdfSource::Open(file, password, error, &locked);
    }
    if (!source) {
        Trace(2, "cannot open " + path + ": " + error);
        wxString answer;
        if (!quiet)
            ShowEngineMessage(path + "\n\n" + error, answer);
        return E_FAIL;
    }
    auto* m = new Model(path, false, kind);
    m->addRef();
    m->SetSource(std::move(source));
    m->SetPassword(std::move(password));
    m->SetReadOnly(readOnly);
    if (!content.empty() && content != path)
        m->SetWorkingFile(content);
    session->AddModel(m);
    ITarvoClientApp* client = session->Client();
    if (showWindow && client) {
        ITarvoClientWindow* window = nullptr;
        // The window is made hidden in the document area; activating it shows it.
        if (SUCCEEDED(client->createDocumentWindow(m, &window)) && window) {
            ApplyPanesState(client, window);
            client->activateClientWindow(window);
        }
        if (kind == 0)
            client->addRecentFile(path.wc_str());
    }
    Events().fire(tarvo::engine::events::kDocumentListChanged, m);
    session->setActiveModel(m);
    *model = m;
    return S_OK;
}

bool TakeEditedPages(Model& model, const wxString& written, wxString& error) {
    if (!model.Source() || !model.Source()->Reload(written, error))
        return false;
    model.SetWorkingFile(written);
    model.SetModified(true);
    const std::vector<PageView*> views = model.Views();
    for (PageView* v : views) {
        v->Relayout();
        if (ITarvoViewport* viewport = v->Viewport())
            viewport->eraseBackground();
    }
    Events().fire(tarvo::engine::events::kZoomOrLayoutChanged, static_cast<ITarvoModelInfo*>(&model));
    return true;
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
    auto* closing = static_cast<brenwick::Model*>(model);
    if (!ours || !brenwick::ConfirmClose(*closing))
        return false;
    // A created document the user chose not to save leaves nothing behind.
    if (closing->Kind() == 1) {
        brenwick::ForgetCreatedPdf(closing->Path());
        brenwick::RemoveTemporaryFile(closing->Path());
    }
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
