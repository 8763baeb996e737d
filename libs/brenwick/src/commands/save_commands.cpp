// Saving documents: under their own name, or under one the user gives.
#include "brenwick_internal.h"
#include "engine_text.h"
#include "file_names.h"
#include "commands/command_table.h"
#include "creation_options.h"
#include "document_model.h"
#include "panes/engine_panes.h"
#include "panes/option_pages.h"
#include "view/page_view.h"
#include "pdf/pdf_create.h"
#include "pdf/pdf_edit.h"
#include "safe_write.h"
#include "ui_hook.h"

#include "brenwick/model.h"
#include "brenwick/parameters.h"
#include "brenwick/session_info.h"

#include <wx/artprov.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace brenwick {
namespace {

// The folder saved into last in this run; the Save page's "recent folder" offers it.
wxString& LastSaveFolder() {
    static wxString folder;
    return folder;
}

// Where the chooser starts: an opened document's own folder; for a created one (its file is in the
// temporary folder) the Save page's target folder.
wxString StartFolder(Session& session, const Model& model, const CreationOptions& options) {
    if (model.Kind() != 1)
        return wxFileName(model.Path()).GetPath();
    if (options.recentFolder && !LastSaveFolder().empty())
        return LastSaveFolder();
    if (!options.saveFolder.empty() && wxDirExists(options.saveFolder))
        return options.saveFolder;
    ITarvoClientApp* client = session.Client();
    return client ? client->getDocumentsFolderA() : wxString();
}

// Asks for the name to save under, offering the document's name in its start folder (the hook is
// given that path); empty when the user cancelled.
wxString AskForSaveName(Session& session, const Model& model, const CreationOptions& options) {
    const wxString suggested = wxFileName(model.Path()).GetFullName();
    const wxString folder = StartFolder(session, model, options);
    wxString answer;
    if (const TarvoUiHook& hook = UiHook())
        return hook("save", wxFileName(folder, suggested).GetFullPath(), answer) == wxID_OK ? answer
                                                                                            : wxString();
    if (!MayAskUser("save", suggested, "cancel"))
        return wxString();
    ITarvoClientApp* client = session.Client();
    wxFileDialog dialog(client ? client->getMainWindowHandle() : nullptr,
                        TranslateOr(L"Engine.Save.Title", "Save the Document As"), folder, suggested,
                        PdfDocumentsFilter(), wxFD_SAVE);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

// Copies through a temporary file renamed into place (SafeWrite), so a failed copy leaves target
// alone.
bool CopyAtomically(const wxString& from, const wxString& target, wxString& error) {
    // A document whose own file went (or cannot be read) is not the target's fault: the message
    // names that file.
    const auto unreadable = [&](int reason) {
        error = EngineText("Engine.Save.SourceUnreadable",
                           {target, from, wxString::FromUTF8(std::strerror(reason))});
        return false;
    };
    std::FILE* in = std::fopen(FileNameBytes(from).c_str(), "rb");
    if (!in)
        return unreadable(errno);
    SafeWrite file(FileNameBytes(target));
    // The system's reason (a full disk, say) goes into the message.
    int failure = file.File() ? 0 : file.Error();
    bool ok = file.File() != nullptr;
    bool reading = false;
    char buffer[65536];
    while (ok) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, in);
        if (got && std::fwrite(buffer, 1, got, file.File()) != got) {
            failure = errno;
            ok = false;
        }
        if (got < sizeof buffer) {
            if (ok && std::ferror(in)) {
                failure = errno;
                ok = false;
                reading = true;
            }
            break;
        }
    }
    std::fclose(in);
    if (ok && file.Commit())
        return true;
    if (ok)
        failure = file.Error();
    if (reading)
        return unreadable(failure);
    error = failure ? EngineText("Engine.Pdf.WriteFailed",
                                 {wxString(WriteTarget(FileNameBytes(target)).c_str(), *wxConvFileName),
                                  wxString::FromUTF8(std::strerror(failure))})
                    : EngineText("Engine.Save.NotWritten", {target});
    return false;
}

// Refuses a target that is read-only, or whose folder is, before anything is asked or written;
// the message names the file or folder (a link's target, which is what would be written).
bool MayWrite(const wxString& target, wxString& error) {
    bool folder = false;
    const std::string part = ReadOnlyPart(WriteTarget(FileNameBytes(target)), folder);
    if (part.empty())
        return true;
    error = EngineText(folder ? "Engine.Save.ReadOnlyFolder" : "Engine.Save.ReadOnlyFile",
                       {wxString::FromUTF8(part)});
    return false;
}

// The other documents of the session that show the file target names.
std::vector<ITarvoComPtr<ITarvoModelInfo>> OthersShowing(Session& session, const Model& saved,
                                                         const wxString& target) {
    std::vector<ITarvoComPtr<ITarvoModelInfo>> others;
    uint32_t count = 0;
    session.getModelCount(&count);
    for (uint32_t i = 0; i < count; ++i) {
        ITarvoComPtr<ITarvoModelInfo> open;
        if (FAILED(session.getModel(i, open.put())) || !open)
            continue;
        Model* other = FindModel(open.get());
        if (other && other != &saved && other->Source() &&
            wxFileName(other->Path()).SameAs(wxFileName(target)))
            others.push_back(open);
    }
    return others;
}

// A failure to write a file that another tab shows says so: that tab is what the user sees of it.
wxString WithOtherTab(Session& session, const Model& saved, const wxString& target, const wxString& error) {
    return OthersShowing(session, saved, target).empty()
               ? error
               : error + "\n\n" + EngineText("Engine.Save.ShownInAnotherTab", {target});
}

// Another document of the session showing the file just replaced shows it as it is now; one
// with changes of its own keeps them, and the user is told.
void FollowReplacedFile(Session& session, const Model& saved, const wxString& target, bool quiet) {
    for (const ITarvoComPtr<ITarvoModelInfo>& open : OthersShowing(session, saved, target)) {
        Model* other = FindModel(open.get());
        wxString error;
        const bool reloaded = !other->IsModified() && other->Source()->Reload(target, error);
        if (reloaded)
            ShowReloadedPages(*other);
        const wxString note =
            EngineText(reloaded ? "Engine.Save.OtherTabReloaded" : "Engine.Save.OtherTabKept", {target});
        Trace(3, note);
        if (!quiet && !reloaded)
            ShowEngineNote(note);
    }
}

HRESULT SaveAs(Session& session, Model& model, wxString target, bool prompt, bool quiet) {
    if (!model.Source())
        return E_FAIL;
    ITarvoClientApp* client = session.Client();
    const CreationOptions options = ReadCreationOptions();
    if (target.empty()) {
        target = AskForSaveName(session, model, options);
        if (target.empty())
            return S_FALSE;
    }
    // A created document's first save makes its PDF: the Compliance options as they are now decide,
    // as for a new one.
    if (model.Kind() == 1) {
        if (const HRESULT allowed = ComplianceAllows(options, target, !quiet); allowed != S_OK)
            return allowed;
    }
    const wxString old = model.Path();
    const bool samePath = wxFileName(target).SameAs(wxFileName(old));
    const bool unchanged = !model.IsModified() && model.Kind() == 0;
    wxString error;
    if (!(unchanged && samePath) && !MayWrite(target, error)) {
        error = WithOtherTab(session, model, target, error);
        Trace(2, error);
        if (!quiet) {
            wxString answer;
            ShowEngineMessage(error, answer);
        }
        return E_FAIL;
    }
    bool append = false;
    if (!samePath) {
        wxString refusal;
        // The Save page's question is about the PDFs the program creates: their first save may add
        // the pages to a file already there.
        // The question says so when another tab shows the file: replacing it changes that tab too.
        const wxString aside = OthersShowing(session, model, target).empty()
                                   ? wxString()
                                   : EngineText("Engine.Save.ShownInAnotherTab", {target});
        switch (DecideExistingFile(target, prompt, refusal, model.Kind() == 1 ? &append : nullptr, aside)) {
            case ExistingFile::Write:
                break;
            case ExistingFile::Kept:
                return S_FALSE;
            case ExistingFile::Refused:
                Trace(2, refusal);
                if (!quiet) {
                    wxString answer;
                    ShowEngineMessage(refusal, answer);
                }
                return E_FAIL;
        }
    }
    bool ok;
    // A file repaired as it was read is written anew, so the copy is not damaged as it was.
    if (append) {
        // The file keeps its own pages, information, view and settings; a damaged or protected one
        // is refused by name and stays as it was.
        ok = InsertPdfPages(PdfInput{target, {}}, model.Content(), SIZE_MAX, {}, target, error);
    } else if (unchanged && !samePath && !PdfNeedsRepair(model.Content())) {
        // Nothing changed: the file itself is the document, its own settings and security too.
        ok = CopyAtomically(old, target, error);
    } else if (unchanged && samePath) {
        ok = true;
    } else {
        wxString creator;
        if (client)
            client->getApplicationName(creator);
        ok = WritePdfWithOptions(model.Content(), target, options, model.Kind() == 1, creator, error);
    }
    if (!ok) {
        error = WithOtherTab(session, model, target, error);
        Trace(2, error);
        if (!quiet) {
            wxString answer;
            ShowEngineMessage(error, answer);
        }
        return E_FAIL;
    }
    if (!samePath)
        FollowReplacedFile(session, model, target, quiet);
    LastSaveFolder() = wxFileName(target).GetPath();
    model.SetPath(target);
    model.SetModified(false);
    model.SetKind(0);
    // The document is the file now, the pages it had before the new ones too: a later save
    // writes them all.
    if (append) {
        model.SetWorkingFile(wxString());
        if (model.Source()->Reload(target, error)) {
            ShowReloadedPages(model);
        } else {
            Trace(2, error);
            if (!quiet) {
                wxString answer;
                ShowEngineMessage(error, answer);
            }
        }
    }
    if (client) {
        if (old != target)
            client->renameDocumentWindow(old.wc_str(), target.wc_str());
        client->addRecentFile(target.wc_str());
    }
    Events().fire(tarvo::engine::events::kDocumentListChanged, static_cast<ITarvoModelInfo*>(&model));
    return S_OK;
}

void DeclareSaveParameters(Parameters& p) {
    p.push_back(new CTarvoStringParameter("FileName"));
    p.push_back(new CTarvoBooleanParameter("PromptBeforeOverwriting", true));
}

const wxString& FileName(const Parameters& p) {
    return static_cast<CTarvoStringParameter*>(p[0])->getValue();
}
bool Prompt(const Parameters& p) {
    return static_cast<CTarvoBooleanParameter*>(p[1])->getValue();
}

}  // namespace

HRESULT SaveDocument(Model& model) {
    Session* session = CurrentSession();
    if (!session)
        return E_FAIL;
    return SaveAs(*session, model, model.Kind() == 1 ? wxString() : model.Path(), true, false);
}

void AddSaveCommands() {
    AddCommand(CommandSpec{{"SaveFile.command", "SaveFile.menuItem", category::kFile, kCtrl | 'S',
                            wxART_FILE_SAVE, MenuGroup::File, ToolbarGroup::StandardFile},
                           "&Save",
                           "Saves the document",
                           DeclareSaveParameters,
                           [](Session& s, const Parameters& p) {
                               Model* model = ActiveModel();
                               if (!model)
                                   return E_FAIL;
                               // A created document has no name of its own yet.
                               const wxString target = !FileName(p).empty() ? FileName(p)
                                                       : model->Kind() == 1 ? wxString()
                                                                            : model->Path();
                               return SaveAs(s, *model, target, Prompt(p), false);
                           },
                           [] {
                               Model* model = ActiveModel();
                               return model && (model->IsModified() || model->Kind() == 1);
                           }});
    AddCommand(CommandSpec{{"SaveFileAs.command", "SaveFileAs.menuItem", category::kFile, 0,
                            wxART_FILE_SAVE_AS, MenuGroup::File},
                           "Save &As...",
                           "Saves the document under another name",
                           DeclareSaveParameters,
                           [](Session& s, const Parameters& p) {
                               Model* model = ActiveModel();
                               return model ? SaveAs(s, *model, FileName(p), Prompt(p), false) : E_FAIL;
                           },
                           [] { return ActiveModel() != nullptr; }});
}

}  // namespace brenwick
