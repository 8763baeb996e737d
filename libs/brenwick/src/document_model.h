#pragma once
// A document of the session: its file's pages and the views that show it.

#include "pdf/pdf_edit.h"
#include "pdf/pdf_source.h"

#include "brenwick/model.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

namespace brenwick {

class PageView;

class Model final : public ITarvoModelInfo, public ITarvoModelInfoExt {
public:
    // kind: 0 opened from a file, 1 created; below 0 the model has no extended interface.
    Model(wxString path, bool modified, int32_t kind = 0);
    ~Model();

    HRESULT queryInterface(const char* id, void** out) override;
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return TarvoReleaseSelf(this, refs_); }
    HRESULT getId(int32_t* id) override;
    HRESULT getName(wxString& name) override;
    HRESULT getKind(int32_t* kind) override;

    int32_t Id() const { return id_; }
    const wxString& Path() const { return path_; }
    void SetPath(const wxString& path) { path_ = path; }
    int32_t Kind() const { return kind_; }
    void SetKind(int32_t kind) { kind_ = kind; }
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }
    // Opened as PDF/A: its pages cannot be changed.
    bool IsReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // The user agreed to change it although its permissions forbid changes: not asked again.
    bool ChangesAgreed() const { return changesAgreed_; }
    void SetChangesAgreed() { changesAgreed_ = true; }

    // The file holding the pages as they are now: the document's own file until a change, then
    // a working file of the engine's, removed with the model.
    const wxString& ContentPath() const { return working_.empty() ? path_ : working_; }
    // Takes over a working file; the one before is removed.
    void SetWorkingFile(const wxString& path);
    // Whether the pages as they are now live in a working file of the engine's.
    bool HasWorkingFile() const { return !working_.empty() && working_ != path_; }
    // The working file went elsewhere (kept for the user): it is no longer the engine's to remove.
    void ReleaseWorkingFile() { working_.clear(); }

    // The open password the user gave for this document (empty for none): kept in memory for the
    // document's life, never written anywhere, and used by every edit and save of it.
    const std::string& Password() const { return password_; }
    void SetPassword(std::string password) { password_ = std::move(password); }
    // The document's pages as the PDF writer reads them: its current file, with its password.
    PdfInput Content() const;

    // The pages; null for a document made without a file (tests).
    PdfSource* Source() const { return source_.get(); }
    void SetSource(std::unique_ptr<PdfSource> source) { source_ = std::move(source); }

    // Views register and unregister themselves; the active one is the last made or focused.
    const std::vector<PageView*>& Views() const { return views_; }
    void AddView(PageView* view);
    void RemoveView(PageView* view);
    PageView* ActiveView() const { return activeView_; }
    void SetActiveView(PageView* view) { activeView_ = view; }

private:
    wxString path_;
    bool modified_;
    bool readOnly_ = false;
    bool changesAgreed_ = false;
    wxString working_;
    std::string password_;
    int32_t id_;
    int32_t kind_;
    uint32_t refs_ = 0;
    std::unique_ptr<PdfSource> source_;
    std::vector<PageView*> views_;  // borrowed
    PageView* activeView_ = nullptr;
};

// One of the session's documents by identifier or by model pointer; null when not open here.
Model* FindModel(int32_t id);
Model* FindModel(ITarvoModelInfo* model);
// The active document of the session, or null.
Model* ActiveModel();

inline constexpr int kPasswordTries = 3;

// Asks for the open password of a protected file (through the hook in tests, else a password
// field over the main window); false when the user cancels or nobody can be asked. The answer is
// kept only by the caller.
bool AskPassword(const wxString& path, int attempt, std::string& password);

// Saves the document under its own name (kind 1 asks for one); S_FALSE when the user cancelled.
HRESULT SaveDocument(Model& model);

// Opens a PDF file as a new document of the session (model out+1) and, with showWindow, has the
// client make its window and tells the window its panes state. Errors go to the user unless
// quiet. kind: 0 opened from a file (a recent file), 1 made by the engine. `content`, when not
// empty, is a working file that holds the pages to show (the model takes it over).
HRESULT LoadDocument(const wxString& path, bool readOnly, bool showWindow, bool quiet,
                     ITarvoModelInfo** model, int32_t kind = 0, const wxString& content = wxString());

// Shows and keeps the pages an edit wrote to a new working file: the document is modified and its
// views follow. False, with the reason in `error`, when the file cannot be read.
bool TakeEditedPages(Model& model, const wxString& written, wxString& error);
// Has the document's views lay out and draw its pages anew once its source read them again.
void ShowReloadedPages(Model& model);

}  // namespace brenwick
