// Dropped files to engine commands.
#include "app/transfer/dropped_file_dispatch.h"

#include "app/command_line/command_script.h"
#include "app/transfer/data_object.h"

#include "brenwick/commands.h"
#include "brenwick/model.h"
#include "brenwick/parameters.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"
#include "libs/dorvik/pdf_file.h"
#include "platform/desktop/message_box.h"
#include "ui/commands/core/external_command.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/documents/tabbed_docs_pane.h"
#include "ui/framework/frame/window_registry.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/wfstream.h>

#include <filesystem>
#include <memory>
#include <set>

namespace shared::dnd {
namespace {

using tarvo::ui::commands::ExternalCommand;
using namespace tarvo::engine::param;

// Callers cast to CTarvoStringParameter without a check once this answers true, so the type test
// has to stay. The name is compared without regard to case: "filename" matches too.
bool IsFileNameString(const CTarvoParameterBase* p) {
    return p->getType() == kString && wxString(p->getName()).IsSameAs("FileName", false);
}

// Looks at the top level and one level down: a FileName string directly in the list, or one that
// is an element of an array in it. Arrays inside arrays are not searched. Each match gets the same
// name.
void SetFileNameParameters(const TarvoParameterList& parameters, const wxString& name) {
    for (CTarvoParameterBase* p : parameters) {
        if (IsFileNameString(p)) {
            static_cast<CTarvoStringParameter*>(p)->setValue(name);
        } else if (p->getType() == kArray) {
            for (CTarvoParameterBase* e : static_cast<CTarvoArrayParameter*>(p)->getElements())
                if (IsFileNameString(e))
                    static_cast<CTarvoStringParameter*>(e)->setValue(name);
        }
    }
}

// Names of the session's open documents.
std::set<wxString> OpenDocumentSet() {
    // Without a session, or when the count fails, the set is empty; a model that cannot be fetched
    // or named is left out. MoveNewDocuments compares two of these sets to find what a drop
    // opened.
    std::set<wxString> names;
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    uint32_t count = 0;
    if (!session || FAILED(session->getModelCount(&count)))
        return names;
    for (uint32_t i = 0; i < count; ++i) {
        ITarvoComPtr<ITarvoModelInfo> model;
        wxString name;
        if (SUCCEEDED(session->getModel(i, model.put())) && model && SUCCEEDED(model->getName(name)))
            names.insert(name);
    }
    return names;
}

bool IsPdf(const wxString& file) {
    return PDFFileIsPdf(file.wc_str());
}

// One file through FileOpen (a PDF) or CreatePDFFromFile (anything else); skipped when that
// command is missing.
void RunForFile(const wxString& file, ExternalCommand* open, ExternalCommand* create) {
    ExternalCommand* command = IsPdf(file) ? open : create;
    if (!command)
        return;
    TarvoParameterList parameters;
    // The command supplies its own parameter list, and only the file name in it is replaced; the
    // other values go back as they came.
    command->GetParameters(parameters);
    SetFileNameParameters(parameters, file);
    command->ExecuteWithParameters(parameters);
}

// Needs at least one file, because files.front() is read unconditionally; the dispatcher calls it
// with two or more. With one FileName element in the array and the files a, b and c, that element
// becomes a, and copies holding b and c are appended in that order.
void RunCombined(const std::vector<wxString>& files, ExternalCommand* combine) {
    if (!combine)
        return;
    TarvoParameterList parameters;
    combine->GetParameters(parameters);
    for (CTarvoParameterBase* p : parameters) {
        if (p->getType() != kArray)
            continue;
        auto* array = static_cast<CTarvoArrayParameter*>(p);
        CTarvoParameterBase* last = nullptr;
        // The last matching element serves as the template for the copies. Appending waits until
        // this loop has ended, so the array does not grow while it is being walked.
        for (CTarvoParameterBase* e : array->getElements())
            if (IsFileNameString(e)) {
                static_cast<CTarvoStringParameter*>(e)->setValue(files.front());
                last = e;
            }
        if (!last)
            continue;
        for (size_t i = 1; i < files.size(); ++i) {
            CTarvoParameterBase* copy = last->clone();
            static_cast<CTarvoStringParameter*>(copy)->setValue(files[i]);
            array->append(copy);
        }
    }
    combine->ExecuteWithParameters(parameters);
}

// Moves the windows of the new documents into the tab group under the drop point.
void MoveNewDocuments(const std::set<wxString>& before, int x, int y) {
    tarvo::ui::layout::TabbedDocsPane* pane = tarvo::ui::layout::FindExistingTabbedDocsPane();
    if (!pane)
        return;
    // A negative index means that the point hits no tab group; the new windows then stay where
    // they were opened.
    const int group = pane->GetTabGroupIndexAt(x, y);
    if (group < 0)
        return;
    // New means open now but absent from the earlier set. With {a} before and {a, b} now, only b
    // moves; a document that was already open keeps its place even if it was dropped again.
    for (const wxString& name : OpenDocumentSet()) {
        if (before.count(name))
            continue;
        tarvo::ui::layout::WindowCreateInfo* info =
            tarvo::ui::layout::FindWindowCreateInfo("PdfDocument", name);
        auto* palette = info ? dynamic_cast<tarvo::ui::layout::Palette*>(info->GetWindow()) : nullptr;
        if (palette)
            pane->MoveToTabGroup(palette, group);
    }
}

}  // namespace

// True for an empty list, though the dispatcher asks only about two or more files. The first file
// that fails settles the answer. Toolkit log messages stay silenced until the function returns.
bool AreAllImageFiles(const std::vector<wxString>& files) {
    wxLogNull quiet;
    for (const wxString& file : files) {
        // Opening a pipe or a device to look at it would wait for it: only regular files are pictures.
        std::error_code ec;
        const std::filesystem::path bytes = ToFileSystemPath(file);
        if (!std::filesystem::is_regular_file(bytes, ec) || std::filesystem::is_empty(bytes, ec))
            return false;
        wxFileInputStream stream(file);
        if (!stream.IsOk())
            return false;
        bool readable = false;
        for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node && !readable;
             node = node->GetNext()) {
            auto* handler = static_cast<wxImageHandler*>(node->GetData());
            // CanRead restores the stream position, so each handler tests the file from its start.
            // Only registered handlers are asked.
            readable = handler->CanRead(stream);
        }
        if (!readable)
            return false;
    }
    return true;
}

bool DispatchDroppedFiles(const wxDataObject* data, int x, int y) {
    if (!data)
        return true;
    ExternalCommand* open = tarvo::ui::commands::FindFileOpenCommand();
    ExternalCommand* create = tarvo::ui::commands::FindCreatePdfFromFileCommand();
    ExternalCommand* combine = tarvo::ui::commands::FindCreatePdfFromMultipleFilesCommand();
    const std::vector<wxString> files = GetDroppedFileNames(data);
    // Must be taken before any command runs, or the documents opened by the drop would count as
    // old and never move.
    const std::set<wxString> before = OpenDocumentSet();
    bool result = true;
    if (files.empty()) {
        result = false;
    } else if (files.size() == 1) {
        RunForFile(files.front(), open, create);
    } else {
        // Starting at no sends a mixed drop straight to the one-by-one branch: a.pdf with b.png
        // raises no question, and each file goes to its own command.
        int answer = wxNO;
        if (AreAllImageFiles(files))
            answer = platform::ShowMessageBox(
                TarvoGetTranslation(L"{AppName} can create a single document from all the files you are "
                                    L"opening.{CR}Would you like to put all files in one document?"),
                wxString(), wxYES_NO | wxCANCEL | wxICON_QUESTION);
        // Both spellings of each answer are accepted, the wxYES/wxNO flags and the wxID_ button
        // ids. Cancel matches neither branch, so no command runs, yet the result stays true.
        if (answer == wxNO || answer == wxID_NO) {
            for (const wxString& file : files)
                RunForFile(file, open, create);
        } else if (answer == wxYES || answer == wxID_YES) {
            RunCombined(files, combine);
        }
    }
    MoveNewDocuments(before, x, y);
    return result;
}

}  // namespace shared::dnd
