// The commands that open a PDF file or make one from other files, and the opening of a
// document's window.
#include "brenwick_internal.h"
#include "engine_text.h"
#include "file_names.h"
#include "commands/command_table.h"
#include "creation_options.h"
#include "document_model.h"
#include "panes/engine_panes.h"
#include "pdf/pdf_create.h"
#include "temporary_files.h"
#include "ui_hook.h"

#include "brenwick/model.h"
#include "brenwick/parameters.h"
#include "brenwick/session_info.h"

#include <wx/artprov.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

namespace brenwick {
namespace {

using namespace tarvo::engine::param;

// Names match without regard to case, and the first match wins. The pointer is borrowed from p, so
// it must not outlive the list.
const CTarvoParameterBase* Find(const Parameters& p, const char* name) {
    for (const CTarvoParameterBase* parameter : p)
        if (wxString(parameter->getName()).IsSameAs(name, false))
            return parameter;
    return nullptr;
}

// The type tag is tested before the cast, so a parameter of another type reads as if it were
// absent. Callers cannot tell a missing name from an empty one: both lead them to ask for files.
wxString StringValue(const Parameters& p, const char* name) {
    const CTarvoParameterBase* parameter = Find(p, name);
    return parameter && parameter->getType() == kString
               ? static_cast<const CTarvoStringParameter*>(parameter)->getValue()
               : wxString();
}

// The fallback covers a missing parameter and one that is not boolean. That is how a run started
// with an empty Parameters list still gets sensible values.
bool BoolValue(const Parameters& p, const char* name, bool fallback) {
    const CTarvoParameterBase* parameter = Find(p, name);
    return parameter && parameter->getType() == kBoolean
               ? static_cast<const CTarvoBooleanParameter*>(parameter)->getValue()
               : fallback;
}

// The text goes to the trace even in a quiet run, so a script's failure leaves its reason there.
// The message's answer is not used.
void Warn(bool showWarnings, const wxString& text) {
    Trace(3, text);
    wxString answer;
    if (showWarnings)
        ShowEngineMessage(text, answer);
}

// An open document of the path, borrowed; null when none.
ITarvoModelInfo* FindOpenModel(Session& session, const wxString& path) {
    // The call's result is not checked; starting from zero means a call that sets nothing gives an
    // empty loop and a null result.
    uint32_t count = 0;
    session.getModelCount(&count);
    for (uint32_t i = 0; i < count; ++i) {
        ITarvoComPtr<ITarvoModelInfo> model;
        wxString name;
        // The paths are compared as plain text, case included. Another spelling of the same file,
        // such as one through a link, counts as not open.
        if (SUCCEEDED(session.getModel(i, model.put())) && model && SUCCEEDED(model->getName(name)) &&
            name == path)
            return model.get();  // the session keeps its own reference
    }
    return nullptr;
}

// Brings an open document of the path to the front, else opens the file with its window.
HRESULT OpenPdf(Session& session, const wxString& path, bool readOnly, bool showWarnings) {
    // For a document already open, readOnly and showWarnings have no effect: it keeps the state it
    // was opened with.
    if (ITarvoModelInfo* open = FindOpenModel(session, path)) {
        session.setActiveModel(open);
        // Finding the window is optional. The document has been made the active one by now, so the
        // result is S_OK even when there is no client or no window to raise.
        ITarvoClientWindow* window = nullptr;
        if (ITarvoClientApp* client = session.Client();
            client && SUCCEEDED(client->findClientWindow(open, &window)) && window)
            client->activateClientWindow(window);
        return S_OK;
    }
    ITarvoComPtr<ITarvoModelInfo> model;
    return LoadDocument(path, readOnly, true, !showWarnings, model.put());
}

// With PromptOptions the user confirms the creation options first; false when they cancelled.
bool ConfirmOptions(Session& session, bool prompt) {
    if (!prompt)
        return true;
    wxString answer;
    // A hook stands in for the dialog, and any result other than wxID_OK counts as a cancel.
    if (const TarvoUiHook& hook = UiHook())
        return hook("options", wxString(), answer) == wxID_OK;
    // Where the user may not be asked, the run goes on with the stored options. AskForFiles does
    // the opposite and gives no files, since it has nothing to fall back on.
    if (!MayAskUser("options", wxString(), "the stored options"))
        return true;
    ITarvoClientApp* client = session.Client();
    CTarvoAppOptions* options = nullptr;
    if (!client || FAILED(client->getAppOptions(&options)) || !options)
        return true;  // nothing to show: the stored options apply
    return options->showCreatePdfOptionsDialog(nullptr) == 0;
}

// Needs at least one input, because the new file is named after the first; the callers check this.
// S_FALSE means the user backed out, E_FAIL that something was refused or failed.
HRESULT CreateFrom(Session& session, const std::vector<wxString>& inputs, const Parameters& p) {
    const bool showWarnings = BoolValue(p, "ShowWarnings", true);
    // Every input must pass before any work starts. With three files and the second refused, the
    // third is not looked at and no PDF is made.
    for (const wxString& input : inputs)
        if (const wxString refusal = InputRefusal(input); !refusal.empty()) {
            Warn(showWarnings, refusal);
            return E_FAIL;
        }
    // This has to come before ReadCreationOptions below, so that the options are read after the
    // dialog has closed.
    if (!ConfirmOptions(session, BoolValue(p, "PromptOptions", false)))
        return S_FALSE;
    ITarvoClientApp* client = session.Client();
    // A missing client gives an empty folder, so the test below also guards the later use of
    // client without a null check.
    const wxString folder = client ? client->getTempFolder() : wxString();
    if (folder.empty()) {
        Warn(showWarnings, EngineText("Engine.Create.NoFolder"));
        return E_FAIL;
    }
    // The folder is joined to the name with no separator, so it must end in one. From report.txt
    // and notes.txt comes report.pdf, or "report (2).pdf" when report.pdf exists.
    const wxString output = CreatedPdfPath(folder, inputs.front());
    wxString creator, content, error;
    client->getApplicationName(creator);
    const CreationOptions options = ReadCreationOptions();
    // Compared with S_OK rather than tested with FAILED: S_FALSE, the user's "no", is a success
    // code and would otherwise let the file be made.
    if (const HRESULT allowed = ComplianceAllows(options, output, showWarnings); allowed != S_OK)
        return allowed;
    // On success content names the file to show: output itself, or for an encrypted PDF the plain
    // working copy. LoadDocument below gets both paths.
    if (!WritePdfFromFiles(inputs, output, options, creator, content, error)) {
        Warn(showWarnings, error);
        return E_FAIL;
    }
    // Reached only once the output is complete, so a failed run registers nothing.
    NoteTemporaryFile(output);
    NoteCreatedPdf(output);
    ITarvoComPtr<ITarvoModelInfo> model;
    return LoadDocument(output, false, true, !showWarnings, model.put(), 1, content);
}

// A file chosen to open, as a dropped one: a PDF opens, any other file becomes a new document.
HRESULT OpenOrCreateFrom(Session& session, const wxString& path, const Parameters& p) {
    // CreateFrom repeats this check on its inputs; it is needed here for a PDF, which goes
    // straight to OpenPdf.
    if (const wxString refusal = InputRefusal(path); !refusal.empty()) {
        Warn(BoolValue(p, "ShowWarnings", true), refusal);
        return E_FAIL;
    }
    // The content decides, not the extension: "%PDF-" within the first 1024 bytes is enough, so a
    // PDF named notes.txt is opened. The PdfA parameter becomes OpenPdf's readOnly.
    if (LooksLikePdf(path))
        return OpenPdf(session, path, BoolValue(p, "PdfA", false), BoolValue(p, "ShowWarnings", true));
    return CreateFrom(session, {path}, p);
}

void DeclareFileName(Parameters& p) {
    p.push_back(new CTarvoStringParameter("FileName"));
}

// These defaults for PromptOptions and ShowWarnings equal the fallbacks in CreateFrom; keep them
// in step, or a run without parameters will behave differently from one with untouched ones.
void DeclareCreateFlags(Parameters& p) {
    p.push_back(new CTarvoBooleanParameter("PromptOptions", false));
    p.push_back(new CTarvoBooleanParameter("ShowWarnings", true));
    p.push_back(new CTarvoBooleanParameter("CloseProgress", true));
}

}  // namespace

// Nothing here makes PDF/A: with it chosen, the Compliance page's "when not compliant" choice
// decides. "Cancel" refuses with the reason; "warn" makes a plain PDF only when the user says so,
// or when the run asked for no warnings (a script's ShowWarnings).
HRESULT ComplianceAllows(const CreationOptions& options, const wxString& output, bool showWarnings) {
    if (!options.pdfA)
        return S_OK;
    const wxString name = wxFileName(output).GetFullName();
    // Tested before showWarnings, so a quiet run is refused too, with the reason only in the
    // trace.
    if (options.refuseWhenNotPdfA) {
        Warn(showWarnings, EngineText("Engine.Create.PdfACancelled", {name}));
        return E_FAIL;
    }
    if (!showWarnings)
        return S_OK;
    return UserAgrees(EngineText("Engine.Create.PdfAQuestion", {name}), "no: nothing is made") ? S_OK
                                                                                               : S_FALSE;
}

// An empty list means that the user cancelled, may not be asked, or the hook gave no name; the
// commands answer all of these with S_FALSE.
wxArrayString AskForFiles(Session& session, bool multiple, const wchar_t* titleKey, const char* title,
                          Offer offer) {
    wxArrayString paths;
    wxString answer;
    if (const TarvoUiHook& hook = UiHook()) {
        // The hook supplies at most one path, even when multiple is set.
        if (hook("open", wxString(), answer) == wxID_OK && !answer.empty())
            paths.Add(answer);
        return paths;
    }
    if (!MayAskUser("open", wxString(), "cancel"))
        return paths;
    ITarvoClientApp* client = session.Client();
    // The pattern is * rather than *.*, so files without an extension are listed as well.
    const wxString allFiles = TranslateOr(L"Engine.FileDialog.AllFiles", "All files") + " (*)|*";
    wxFileDialog dialog(client ? client->getMainWindowHandle() : nullptr, TranslateOr(titleKey, title),
                        wxString(), wxString(),
                        offer == Offer::PdfFirst ? PdfDocumentsFilter() + "|" + allFiles : allFiles,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | (multiple ? wxFD_MULTIPLE : 0));
    if (dialog.ShowModal() == wxID_OK)
        dialog.GetPaths(paths);
    return paths;
}

// The text before the bar is what the user sees and the part after it is the pattern. Another
// filter can be joined on with a further bar, as AskForFiles does.
wxString PdfDocumentsFilter() {
    return TranslateOr(L"Engine.FileDialog.PdfDocuments", "PDF documents") + " (*.pdf)|*.pdf";
}

// The run functions here find parameters by name, not by position, so the order of declaration is
// free but the names must match those declared.
void AddFileCommands() {
    AddCommand({{"FileOpen.command", "FileOpen.menuItem", category::kFile, kCtrl | 'O', wxART_FILE_OPEN,
                 MenuGroup::File, ToolbarGroup::StandardFile},
                "&Open...",
                "Opens a PDF document",
                [](Parameters& p) {
                    DeclareFileName(p);
                    p.push_back(new CTarvoBooleanParameter("PdfA", false));
                    p.push_back(new CTarvoBooleanParameter("ShowWarnings", true));
                },
                [](Session& s, const Parameters& p) {
                    const wxString path = StringValue(p, "FileName");
                    if (path.empty()) {
                        const wxArrayString chosen =
                            AskForFiles(s, false, L"FileOpen.command", "Open", Offer::PdfFirst);
                        return chosen.empty() ? S_FALSE : OpenOrCreateFrom(s, chosen[0], p);
                    }
                    // A name given as a parameter is opened as a PDF without looking at its
                    // content. Only a file picked in the chooser can turn into a new document.
                    return OpenPdf(s, path, BoolValue(p, "PdfA", false), BoolValue(p, "ShowWarnings", true));
                }});
    AddCommand({{"CreatePDF.command", "CreatePDF.menuItem", category::kFile, 0, wxART_NEW, MenuGroup::File,
                 ToolbarGroup::StandardFile},
                "&Create PDF...",
                "Creates a PDF document from files",
                nullptr,
                [](Session& s, const Parameters&) {
                    const wxArrayString chosen =
                        AskForFiles(s, true, L"CreatePDF.command", "Create PDF", Offer::AllFiles);
                    if (chosen.empty())
                        return S_FALSE;
                    // One PDF chosen alone is opened as it is. Two or more files are combined into
                    // a new one, even when all are PDFs.
                    if (chosen.size() == 1 && LooksLikePdf(chosen[0]))
                        return OpenPdf(s, chosen[0], false, true);
                    // The empty list makes CreateFrom show warnings and skip the options dialog.
                    return CreateFrom(s, std::vector<wxString>(chosen.begin(), chosen.end()), Parameters());
                }});
    AddCommand({{"CreatePDFFromFile.command", "CreatePDFFromFile.menuItem", category::kFile, 0, nullptr},
                "Create PDF from &File...",
                "Creates a PDF document from a file",
                [](Parameters& p) {
                    DeclareFileName(p);
                    DeclareCreateFlags(p);
                },
                [](Session& s, const Parameters& p) {
                    wxString path = StringValue(p, "FileName");
                    if (path.empty()) {
                        const wxArrayString chosen = AskForFiles(s, false, L"CreatePDFFromFile.command",
                                                                 "Create PDF from File", Offer::AllFiles);
                        if (chosen.empty())
                            return S_FALSE;
                        path = chosen[0];
                    }
                    return OpenOrCreateFrom(s, path, p);
                }});
    AddCommand(
        {{"CreatePDFFromMultipleFiles.command", "CreatePDFFromMultipleFiles.menuItem", category::kFile, 0,
          nullptr},
         "&Combine Files...",
         "Creates one PDF document from several files",
         [](Parameters& p) {
             auto* files = new CTarvoArrayParameter("Files");
             // This entry shows the form of an element. Left without a value it adds no input, as
             // the run skips empty names.
             files->append(new CTarvoStringParameter("FileName"));
             p.push_back(files);
             DeclareCreateFlags(p);
         },
         [](Session& s, const Parameters& p) {
             std::vector<wxString> inputs;
             // Elements of another type or name are passed over. The rest keep their order, which
             // is the order the parts are combined in, and a file listed twice goes in twice.
             if (const CTarvoParameterBase* files = Find(p, "Files"); files && files->getType() == kArray)
                 for (const CTarvoParameterBase* e :
                      static_cast<const CTarvoArrayParameter*>(files)->getElements())
                     if (e->getType() == kString && wxString(e->getName()).IsSameAs("FileName", false))
                         if (const wxString& name = static_cast<const CTarvoStringParameter*>(e)->getValue();
                             !name.empty())
                             inputs.push_back(name);
             if (inputs.empty()) {
                 const wxArrayString chosen = AskForFiles(s, true, L"CreatePDFFromMultipleFiles.command",
                                                          "Combine Files", Offer::AllFiles);
                 if (chosen.empty())
                     return S_FALSE;
                 inputs.assign(chosen.begin(), chosen.end());
             }
             // There is no shortcut for a single PDF here: unlike Create PDF, this command writes
             // a new document from it.
             return CreateFrom(s, inputs, p);
         }});
}

}  // namespace brenwick
