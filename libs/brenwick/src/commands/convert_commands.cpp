// Converting PDF documents to rich text that word processors open.
#include "brenwick_internal.h"
#include "engine_text.h"
#include "file_names.h"
#include "commands/command_table.h"
#include "document_model.h"
#include "panes/option_pages.h"
#include "pdf/pdf_source.h"
#include "layout/rtf_writer.h"
#include "safe_write.h"
#include "ui_hook.h"

#include "brenwick/parameters.h"
#include "brenwick/session_info.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace brenwick {
namespace {

using namespace tarvo::engine::param;

const CTarvoParameterBase* Find(const Parameters& p, const char* name) {
    for (const CTarvoParameterBase* parameter : p)
        if (wxString(parameter->getName()).IsSameAs(name, false))
            return parameter;
    return nullptr;
}
wxString Text(const Parameters& p, const char* name) {
    const CTarvoParameterBase* parameter = Find(p, name);
    return parameter && (parameter->getType() == kString || parameter->getType() == kStringTemp)
               ? static_cast<const CTarvoStringParameter*>(parameter)->getValue()
               : wxString();
}
bool Flag(const Parameters& p, const char* name) {
    const CTarvoParameterBase* parameter = Find(p, name);
    return parameter && parameter->getType() == kBoolean &&
           static_cast<const CTarvoBooleanParameter*>(parameter)->getValue();
}

enum class Written { Yes, No, Stopped };

// Writes the source's pages as RTF through a temporary file renamed into place (SafeWrite: an
// existing file keeps its mode and links). A close asked between two pages stops it with nothing
// written: a document cut short is no conversion.
Written WriteRtf(const PdfSource& source, const wxString& output, wxString& error) {
    std::vector<std::string> pages;
    for (size_t i = 0; i < source.PageCount(); ++i) {
        if (CloseAsked())
            return Written::Stopped;
        pages.push_back(source.PageText(i).utf8_string());
    }
    const std::string rtf = RtfFromPages(pages);
    SafeWrite file(FileNameBytes(output));
    int failure = file.Error();
    bool ok = file.File() != nullptr;
    if (ok && std::fwrite(rtf.data(), 1, rtf.size(), file.File()) != rtf.size()) {
        failure = errno;
        ok = false;
    }
    if (ok && !file.Commit()) {
        failure = file.Error();
        ok = false;
    }
    // The system's reason (a full disk, say) goes into the message.
    if (!ok)
        error = failure ? EngineText("Engine.Pdf.WriteFailed",
                                     {output, wxString::FromUTF8(std::strerror(failure))})
                        : EngineText("Engine.Convert.NotWritten", {output});
    return ok ? Written::Yes : Written::No;
}

wxString WithRtfExtension(const wxString& path, const wxString& folder = wxString()) {
    wxFileName name(path);
    name.SetExt("rtf");
    if (!folder.empty())
        name.SetPath(folder);
    return name.GetFullPath();
}

void Warn(bool show, const wxString& text) {
    Trace(2, text);
    wxString answer;
    if (show)
        ShowEngineMessage(text, answer);
}

// The file's pages to convert; a protected file opens with the password the user gives, and
// without one the message says the file needs it.
std::unique_ptr<PdfSource> OpenForConversion(const wxString& input, wxString& error) {
    bool locked = false;
    std::unique_ptr<PdfSource> source = PdfSource::Open(input, std::string(), error, &locked);
    for (int attempt = 0; !source && locked && attempt < kPasswordTries; ++attempt) {
        std::string password;
        if (!AskPassword(input, attempt, password)) {
            error = EngineText("Engine.Convert.NeedsPassword");
            return nullptr;
        }
        source = PdfSource::Open(input, password, error, &locked);
    }
    return source;
}

HRESULT ConvertActive(Session&, const Parameters& p) {
    Model* model = ActiveModel();
    if (!model || !model->Source())
        return E_FAIL;
    wxString output = Text(p, "FileName");
    if (output.empty())
        output = WithRtfExtension(model->Path());
    wxString error;
    switch (DecideExistingFile(output, Flag(p, "PromptBeforeOverwriting"), error)) {
        case ExistingFile::Write:
            break;
        case ExistingFile::Kept:
            return S_FALSE;
        case ExistingFile::Refused:
            Warn(true, error);
            return E_FAIL;
    }
    switch (WriteRtf(*model->Source(), output, error)) {
        case Written::Yes:
            break;
        case Written::Stopped:
            return E_ABORT;
        case Written::No:
            Warn(true, error);
            return E_FAIL;
    }
    // The file lands beside the document unless a name was given: the user is told where.
    const wxString written = EngineText("Engine.Convert.Written", {output});
    Trace(4, written);
    ShowEngineNote(written);
    return S_OK;
}

HRESULT ConvertFiles(Session&, const Parameters& p) {
    const bool show = Flag(p, "ShowWarnings");
    const wxString folder = Text(p, "OutputFolder");
    const CTarvoParameterBase* files = Find(p, "Files");
    if (!files || files->getType() != kArray)
        return E_INVALIDARG;
    bool failed = false;
    // Those a close left: the file in hand and every one after it.
    wxString notConverted;
    for (const CTarvoParameterBase* e : static_cast<const CTarvoArrayParameter*>(files)->getElements()) {
        if (e->getType() != kString)
            continue;
        const wxString input = static_cast<const CTarvoStringParameter*>(e)->getValue();
        if (input.empty())
            continue;
        if (!notConverted.empty() || CloseAsked()) {
            notConverted += (notConverted.empty() ? "" : ", ") + input;
            continue;
        }
        // One file's failure does not stop the others.
        wxString error = InputRefusal(input);
        std::unique_ptr<PdfSource> source;
        if (error.empty())
            source = OpenForConversion(input, error);
        const wxString output = WithRtfExtension(input, folder);
        if (source) {
            const ExistingFile existing =
                DecideExistingFile(output, Flag(p, "PromptBeforeOverwriting"), error);
            // The user said no: no box, but the file is not converted, and the run says so.
            if (existing == ExistingFile::Kept && !CloseAsked()) {
                failed = true;
                Trace(2, EngineText("Engine.Convert.Kept", {input, output}));
                continue;
            }
            if (existing != ExistingFile::Write)
                source.reset();
        }
        const Written written = source ? WriteRtf(*source, output, error) : Written::No;
        if (written == Written::Yes) {
            Trace(4, EngineText("Engine.Convert.Written", {output}));
            continue;
        }
        // A file the close cut short (its password question ended unanswered, say) is left too.
        if (written == Written::Stopped || CloseAsked()) {
            notConverted = input;
            continue;
        }
        failed = true;
        // The message names the file: a batch converts many.
        Warn(show, error.empty() ? EngineText("Engine.Convert.Failed", {input}) : input + "\n\n" + error);
    }
    // The last line of a stopped conversion says what it left; nobody is asked anything now.
    if (!notConverted.empty()) {
        Trace(2, EngineText("Engine.Convert.StoppedByClose", {notConverted}));
        return E_ABORT;
    }
    return failed ? E_FAIL : S_OK;
}

}  // namespace

void AddConvertCommands() {
    AddCommand(CommandSpec{{"ConvertToWord.command", "ConvertToWord.menuItem", category::kFile, 0,
                            "x-office-document-symbolic", MenuGroup::File, ToolbarGroup::Editing},
                           "Convert to &Word",
                           "Saves the document's text as rich text",
                           [](Parameters& p) {
                               p.push_back(new CTarvoStringParameter("FileName"));
                               p.push_back(new CTarvoBooleanParameter("PromptBeforeOverwriting", true));
                           },
                           ConvertActive,
                           [] {
                               Model* model = ActiveModel();
                               return model && model->Source();
                           }});
    AddCommand(CommandSpec{{"ConvertToWordFromExplorer.command", "ConvertToWordFromExplorer.menuItem",
                            category::kFile, 0, nullptr},
                           "Convert Files to Word",
                           "Saves the text of PDF files as rich text",
                           [](Parameters& p) {
                               auto* files = new CTarvoArrayParameter("Files");
                               files->append(new CTarvoStringParameter("FileName"));
                               p.push_back(files);
                               p.push_back(new CTarvoStringTempParameter("OutputFolder"));
                               p.push_back(new CTarvoBooleanParameter("PromptBeforeOverwriting", true));
                               p.push_back(new CTarvoBooleanParameter("ShowWarnings", true));
                               p.push_back(new CTarvoBooleanParameter("CloseProgress", true));
                           },
                           ConvertFiles});
}

}  // namespace brenwick
