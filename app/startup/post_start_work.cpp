// Opening and converting the files named on the command line.
#include "app/startup/post_start_work.h"

#include "app/client/client_app.h"
#include "app/command_line/command_line.h"
#include "app/frame/pdf_main_frame.h"
#include "app/startup/application.h"
#include "app/tracer/event_tracer.h"
#include "app/locale/locale_manager.h"

#include "brenwick/commands.h"
#include "brenwick/parameters.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <wx/log.h>

#include <memory>

namespace {

bool g_opening = false;
wxString g_complaint;

// Why a file did not open: what the engine complained of meanwhile, else its answer.
wxString OpenFailure(HRESULT answer) {
    if (!g_complaint.empty())
        return g_complaint;
    if (answer == E_ABORT)
        return "no password was given";
    if (answer == E_NOTIMPL)
        return "the document engine has no open command";
    return wxString::Format("the document engine answered 0x%08X", static_cast<unsigned>(answer));
}

}  // namespace

wxString UserText(const wchar_t* key, const std::vector<wxString>& args, const wxString& fallback) {
    wxString text;
    if (ILocaleManager* manager = ::GetLocaleManager())
        manager->translateWithArgs(text, manager->getCurrentLanguage(), key, &args);
    return text.empty() || text == key ? fallback : text;
}

bool ConvertFiles(const std::vector<wxString>& files, WorkFor workFor) {
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    ITarvoComPtr<ITarvoCommand> command = CSessionInfo::findCommand(L"ConvertToWordFromExplorer.command");
    if (!session || !command || files.empty())
        return false;
    TarvoParameterList parameters;
    if (FAILED(parameters.declare(command.get())))
        return false;
    for (CTarvoParameterBase* parameter : parameters) {
        // A start made only to convert has nobody to ask: an existing file there stays, and the
        // conversion fails naming it.
        if (parameter->getType() == tarvo::engine::param::kBoolean &&
            wxString(parameter->getName()).IsSameAs("PromptBeforeOverwriting", false))
            static_cast<CTarvoBooleanParameter*>(parameter)->setValue(workFor == WorkFor::HandOver);
        if (parameter->getType() != tarvo::engine::param::kArray)
            continue;
        auto* array = static_cast<CTarvoArrayParameter*>(parameter);
        CTarvoStringParameter* model = nullptr;
        for (CTarvoParameterBase* element : array->getElements()) {
            if (wxString(element->getName()).IsSameAs("FileName", false) &&
                element->getType() == tarvo::engine::param::kString) {
                model = static_cast<CTarvoStringParameter*>(element);
                model->setValue(files.front());
            }
        }
        if (!model)
            continue;
        for (size_t i = 1; i < files.size(); ++i) {
            std::unique_ptr<CTarvoParameterBase> copy(model->clone());
            static_cast<CTarvoStringParameter*>(copy.get())->setValue(files[i]);
            array->append(copy.release());
        }
    }
    const std::vector<TarvoParameter*> pointers = parameters.arguments();
    const HRESULT converted = session->execute(command.get(), pointers.empty() ? nullptr : pointers.data(),
                                               static_cast<uint32_t>(pointers.size()), nullptr, 0);
    if (FAILED(converted))
        EventTracer::TraceText("Application - the conversion failed");
    // Only a start made to convert ends when it is done; a running program handed the work stays.
    if (workFor == WorkFor::HandOver)
        return SUCCEEDED(converted);
    // The caller learns of a failed conversion through the exit code.
    if (FAILED(converted))
        SetExitCode(2);
    if (ITarvoComPtr<ITarvoCommand> exit = CSessionInfo::findCommand(L"Exit.command"))
        session->execute(exit.get(), nullptr, 0, nullptr, 0);
    return SUCCEEDED(converted);
}

void NoteOpenComplaint(int level, const wxString& text) {
    // Errors and warnings only; the engine's chatter is not a reason.
    if (g_opening && level >= 1 && level <= 3 && !text.empty())
        g_complaint = text;
}

bool OpenOrConvertPendingFiles(WorkFor workFor, std::vector<wxString>* failures) {
    std::vector<wxString> files;
    for (size_t i = 0; i < PendingFiles::GetCount(); ++i)
        files.push_back(PendingFiles::GetAt(i));
    const int32_t mode = PendingFiles::GetMode();
    // Used once: a later start-up message or hand-over that names no files opens nothing again.
    PendingFiles::Clear();
    bool done = true;
    if (mode == PendingFiles::kConvert) {
        if (!files.empty())
            done = ConvertFiles(files, workFor);
        if (!done && failures) {
            wxString names;
            for (const wxString& file : files)
                names += (names.empty() ? "" : ", ") + file;
            failures->push_back(
                UserText(L"HandOver.ConversionFailed", {names}, "The conversion of " + names + " failed."));
        }
    } else {
        for (const wxString& file : files) {
            g_complaint.clear();
            g_opening = true;
            const HRESULT opened = PdfMainFrame::OpenFile(file, mode == PendingFiles::kOpenPdfA);
            g_opening = false;
            // Where each file went, for whoever reads the log after many starts at once.
            if (opened != S_OK) {
                done = false;
                const wxString reason = OpenFailure(opened);
                EventTracer::Trace("Application - did not open %s: %s", file.utf8_string().c_str(),
                                   reason.utf8_string().c_str());
                wxLogWarning("%s was not opened: %s", file, reason);
                if (failures)
                    failures->push_back(UserText(L"HandOver.FileNotOpened", {file, reason},
                                                 file + " was not opened: " + reason));
                continue;
            }
            std::uint32_t open = 0;
            if (ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession())
                session->getModelCount(&open);
            EventTracer::Trace("Application - opened %s (%u documents open)", file.utf8_string().c_str(),
                               static_cast<unsigned>(open));
        }
    }
    GetCommandLineOptions().Clear();
    return done;
}
