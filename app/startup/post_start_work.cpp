// Opening and converting the files named on the command line.
#include "app/startup/post_start_work.h"

#include "app/client/client_app.h"
#include "app/command_line/command_line.h"
#include "app/frame/pdf_main_frame.h"
#include "app/startup/application.h"
#include "app/startup/application_signals.h"
#include "app/tracer/event_tracer.h"
#include "app/locale/locale_manager.h"
#include "app/locale/user_message.h"

#include "brenwick/commands.h"
#include "brenwick/parameters.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <wx/log.h>

#include <memory>

namespace {

bool g_opening = false;
wxString g_complaint;

// What the engine says while it converts, in the user's language and in its order: where each
// file went (level 4) and why one did not (its warnings and errors).
bool g_converting = false;
std::vector<wxString> g_conversionLines;

// A warning the engine shows in a box as "file, blank line, reason" is one line on standard error.
wxString OneLine(const wxString& text) {
    wxString line = text;
    line.Replace("\n\n", ": ");
    line.Replace("\n", " ");
    return line;
}

wxString JoinedNames(const std::vector<wxString>& names) {
    wxString joined;
    for (const wxString& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// Why a file did not open: what the engine complained of meanwhile, else its answer.
wxString OpenFailure(HRESULT answer) {
    if (!g_complaint.empty())
        return g_complaint;
    if (answer == E_ABORT)
        return UserText(L"Open.NoPassword", {}, "no password was given");
    if (answer == E_NOTIMPL)
        return "the document engine has no open command";
    return wxString::Format("the document engine answered 0x%08X", static_cast<unsigned>(answer));
}

// A start made only to convert ends once it is done, whatever became of the work.
void EndConvertingStart(ITarvoSessionExt* session) {
    if (ITarvoComPtr<ITarvoCommand> exit = CSessionInfo::findCommand(L"Exit.command"); exit && session) {
        session->execute(exit.get(), nullptr, 0, nullptr, 0);
        return;
    }
    if (Application* app = GetApplication())
        app->CloseApplication();
}

}  // namespace

wxString UserText(const wchar_t* key, const std::vector<wxString>& args, const wxString& fallback) {
    wxString text;
    if (ILocaleManager* manager = ::GetLocaleManager())
        manager->translateWithArgs(text, manager->getCurrentLanguage(), key, &args);
    return text.empty() || text == key ? fallback : text;
}

bool ConvertFiles(const std::vector<wxString>& files, WorkFor workFor, std::vector<wxString>* said) {
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    ITarvoComPtr<ITarvoCommand> command = CSessionInfo::findCommand(L"ConvertToWordFromExplorer.command");
    TarvoParameterList parameters;
    if (!session || !command || files.empty() || FAILED(parameters.declare(command.get()))) {
        if (workFor == WorkFor::OwnStart) {
            SetExitCode(2);
            EndConvertingStart(session.get());
        }
        return false;
    }
    for (CTarvoParameterBase* parameter : parameters) {
        // An existing file is replaced only when the user says so, at a start of its own as after a
        // hand-over; with no window to ask in, the engine keeps it and the conversion fails naming it.
        if (parameter->getType() == tarvo::engine::param::kBoolean &&
            wxString(parameter->getName()).IsSameAs("PromptBeforeOverwriting", false))
            static_cast<CTarvoBooleanParameter*>(parameter)->setValue(true);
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
    g_conversionLines.clear();
    g_converting = true;
    const HRESULT converted = session->execute(command.get(), pointers.empty() ? nullptr : pointers.data(),
                                               static_cast<uint32_t>(pointers.size()), nullptr, 0);
    g_converting = false;
    std::vector<wxString> lines = std::move(g_conversionLines);
    g_conversionLines.clear();
    // Cut short by a close signal: not a failure of the conversion, and said once. Stopped between
    // two pages, the engine's last line names the files it left; where the others went is said
    // as ever.
    if (FAILED(converted) && workFor == WorkFor::OwnStart && IsCloseSignalled()) {
        const bool stopped = converted == E_ABORT && !lines.empty();
        for (size_t i = 0; stopped && i + 1 < lines.size(); ++i)
            WriteUserMessage(lines[i]);
        SayCutShortByClose(false, stopped ? lines.back() : wxString());
        EndConvertingStart(session.get());
        return false;
    }
    if (FAILED(converted)) {
        EventTracer::TraceText("Application - the conversion failed");
        if (lines.empty())
            lines.push_back(UserText(L"HandOver.ConversionFailed", {JoinedNames(files)},
                                     "The conversion of " + JoinedNames(files) + " failed."));
    }
    if (said)
        said->insert(said->end(), lines.begin(), lines.end());
    // Only a start made to convert ends when it is done; a running program handed the work stays
    // and the handing start says what became of it.
    if (workFor == WorkFor::HandOver)
        return SUCCEEDED(converted);
    // Standard error says where each file went and why one did not; the exit code tells a script.
    for (const wxString& line : lines)
        WriteUserMessage(line);
    if (FAILED(converted))
        SetExitCode(2);
    EndConvertingStart(session.get());
    return SUCCEEDED(converted);
}

void NoteOpenComplaint(int level, const wxString& text) {
    if (text.empty())
        return;
    if (g_converting) {
        if ((level >= 1 && level <= 2) || level == 4)
            g_conversionLines.push_back(OneLine(text));
        return;
    }
    // Errors and warnings only; the engine's chatter is not a reason.
    if (g_opening && level >= 1 && level <= 3)
        g_complaint = text;
}

namespace {

// The -c values as given, for the message that none of them named a file to convert.
wxString NothingToConvert() {
    std::vector<wxString> given;
    if (const auto* values = GetCommandLineOptions().Find("c"))
        for (const wxString& value : *values)
            if (!value.empty())
                given.push_back(value);
    if (given.empty())
        return UserText(L"Convert.NothingNamed", {}, "Nothing to convert: no file follows -c.");
    return UserText(L"Convert.NothingMatches", {JoinedNames(given)},
                    "Nothing to convert: no file matches " + JoinedNames(given) + ".");
}

}  // namespace

bool OpenOrConvertPendingFiles(WorkFor workFor, std::vector<wxString>* failures,
                               std::vector<wxString>* said) {
    std::vector<wxString> files;
    for (size_t i = 0; i < PendingFiles::GetCount(); ++i)
        files.push_back(PendingFiles::GetAt(i));
    const int32_t mode = PendingFiles::GetMode();
    // Used once: a later start-up message or hand-over that names no files opens nothing again.
    PendingFiles::Clear();
    bool done = true;
    if (mode == PendingFiles::kConvert && files.empty()) {
        // A pattern that matched nothing is a failure the user hears of, not a quiet success.
        done = false;
        const wxString text = NothingToConvert();
        EventTracer::Trace("Application - nothing to convert: %s", text.utf8_string().c_str());
        if (failures)
            failures->push_back(text);
        if (workFor == WorkFor::OwnStart) {
            WriteUserMessage(text);
            SetExitCode(2);
            ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
            EndConvertingStart(session.get());
        }
    } else if (mode == PendingFiles::kConvert) {
        std::vector<wxString> lines;
        done = ConvertFiles(files, workFor, &lines);
        std::vector<wxString>* to = done ? said : failures;
        if (to)
            to->insert(to->end(), lines.begin(), lines.end());
    } else {
        for (const wxString& file : files) {
            // Once the close has begun no file is tried any more.
            if (IsCloseSignalled() || IsApplicationClosed())
                break;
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
                const wxString text =
                    UserText(L"HandOver.FileNotOpened", {file, reason}, file + " was not opened: " + reason);
                wxLogWarning("%s was not opened: %s", file, reason);
                if (failures)
                    failures->push_back(text);
                if (workFor == WorkFor::OwnStart)
                    WriteUserMessage(text);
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
