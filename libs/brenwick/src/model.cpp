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

#include "brenwick/document_close.h"
#include "brenwick/model.h"
#include "brenwick/session_info.h"

#include <wx/datetime.h>
#include <wx/defs.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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
    wxString name;
    model.getName(name);
    // A created document's file is in the temporary folder: the user knows it by its title.
    if (model.Kind() == 1)
        name = wxFileName(name).GetFullName();
    const int choice = AskUserOfThree(EngineText("Engine.Close.SaveChanges", {name}),
                                      EngineText("Engine.Close.Save"), EngineText("Engine.Close.DontSave"),
                                      EngineText("Engine.Close.Cancel"), "cancel: the document stays open");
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
            Trace(2, EngineText("Engine.Open.NoPassword", {path}));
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
    const bool showOutline = source->Info().opensWithOutline;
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
            // Before the document comes forward, so that it keeps the keyboard.
            if (showOutline)
                ShowBookmarksPalette(client);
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
    ShowReloadedPages(model);
    return true;
}

void ShowReloadedPages(Model& model) {
    const std::vector<PageView*> views = model.Views();
    for (PageView* v : views) {
        v->Relayout();
        if (ITarvoViewport* viewport = v->Viewport())
            viewport->eraseBackground();
    }
    Events().fire(tarvo::engine::events::kZoomOrLayoutChanged, static_cast<ITarvoModelInfo*>(&model));
}

}  // namespace brenwick

namespace brenwick {
namespace {

// The session's model behind `model`, or null when it is not one of this session's.
Model* SessionModel(ITarvoModelInfo* model) {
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

bool CloseModel(Model& closing) {
    Session* session = CurrentSession();
    ITarvoComPtr<ITarvoModelInfo> hold(&closing);
    // A created document the user chose not to save leaves nothing behind.
    if (closing.Kind() == 1) {
        ForgetCreatedPdf(closing.Path());
        RemoveTemporaryFile(closing.Path());
    }
    if (ITarvoClientApp* client = session->Client())
        client->closeWindowsOfModel(closing.Id());
    session->RemoveModel(&closing);
    if (!session->IsClosing())
        Events().fire(tarvo::engine::events::kDocumentListChanged, static_cast<ITarvoModelInfo*>(&closing));
    return true;
}

// A name in `folder` for the kept copy of the document at `path`: its name, then the time, and a
// number when that is taken already.
wxString RecoveryName(const wxString& folder, const wxString& path) {
    wxString stem = path.AfterLast('/');
    if (stem.Lower().EndsWith(".pdf"))
        stem.Truncate(stem.length() - 4);
    if (stem.empty())
        stem = "document";
    const wxString when = wxDateTime::Now().Format("%Y-%m-%d %H-%M-%S");
    wxString name = folder + "/" + stem + " " + when + ".pdf";
    for (int n = 2; wxFileName::Exists(name, wxFILE_EXISTS_ANY); ++n)
        name = folder + "/" + stem + " " + when + wxString::Format(" (%d).pdf", n);
    return name;
}

// Moves a file, copying it where the folders are on different file systems.
bool MoveFile(const wxString& from, const wxString& to, wxString& error) {
    const std::string source = FileNameBytes(from);
    const std::string target = FileNameBytes(to);
    if (::rename(source.c_str(), target.c_str()) == 0)
        return true;
    if (errno != EXDEV) {
        error = wxString::FromUTF8(std::strerror(errno));
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::copy_file(source, target, ec)) {
        error = wxString::FromUTF8(ec.message());
        return false;
    }
    ::chmod(target.c_str(), S_IRUSR | S_IWUSR);
    ::unlink(source.c_str());
    return true;
}

}  // namespace
}  // namespace brenwick

bool CSessionUIHelper::closeDocument(ITarvoModelInfo* model) {
    brenwick::Model* closing = brenwick::SessionModel(model);
    ITarvoComPtr<ITarvoModelInfo> hold(model);
    return closing && brenwick::ConfirmClose(*closing) && brenwick::CloseModel(*closing);
}

bool TarvoConfirmClose(ITarvoModelInfo* model) {
    brenwick::Model* closing = brenwick::SessionModel(model);
    ITarvoComPtr<ITarvoModelInfo> hold(model);
    return closing && brenwick::ConfirmClose(*closing);
}

bool TarvoCloseDocumentUnasked(ITarvoModelInfo* model) {
    brenwick::Model* closing = brenwick::SessionModel(model);
    return closing && brenwick::CloseModel(*closing);
}

bool TarvoCloseDocumentKeepingChanges(ITarvoModelInfo* model, const wxString& folder, wxString& kept,
                                      wxString& error) {
    kept.clear();
    error.clear();
    brenwick::Model* closing = brenwick::SessionModel(model);
    if (!closing)
        return false;
    ITarvoComPtr<ITarvoModelInfo> hold(model);
    bool good = true;
    // The pages as they are now, in a file of the engine's: never the user's own file.
    const bool changed = closing->IsModified() || closing->Kind() == 1;
    const bool engineFile = closing->HasWorkingFile() || closing->Kind() == 1;
    if (changed && engineFile && wxFileName::FileExists(closing->ContentPath())) {
        std::error_code ec;
        std::filesystem::create_directories(brenwick::FileNameBytes(folder), ec);
        const wxString target = brenwick::RecoveryName(folder, closing->Path());
        if (brenwick::MoveFile(closing->ContentPath(), target, error)) {
            kept = target;
            if (closing->HasWorkingFile())
                closing->ReleaseWorkingFile();
        } else {
            error = target + ": " + error;
            good = false;
        }
    }
    brenwick::CloseModel(*closing);
    return good;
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
