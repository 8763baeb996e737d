// Running a script batch against the document engine: each command is looked up, its declared
// parameters filled from the dictionary before it, and executed; the first failure stops the batch.
#include "app/command_line/command_script.h"

#include "app/command_line/command_line.h"
#include "app/command_line/script_messages.h"
#include "app/locale/user_message.h"
#include "app/tracer/event_tracer.h"

#include "brenwick/commands.h"
#include "brenwick/parameters.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace {

ScriptBatch::TraceSink& Sink() {
    static ScriptBatch::TraceSink sink;
    return sink;
}

// The first error of the command that runs: the reason its failure gives.
wxString& FirstError() {
    static wxString error;
    return error;
}

// The trace keeps every line in its fixed English; the user hears of a failure once, from whoever
// ran the batch (ScriptFailureForUser).
void Trace(const wxString& text, int level) {
    if (level == 1 && FirstError().empty()) {
        FirstError() = text;
    }
    if (Sink()) {
        Sink()(level, text);
    } else {
        EventTracer::Write(std::string_view(text.utf8_string()), level);
    }
}

// A trace line as the reason a failure gives the user: in words, without the log's "Error: ".
wxString ReasonForUser(const wxString& traceLine) {
    wxString reason = ScriptMessageForUser(traceLine);
    if (!reason.StartsWith(UserMessage(L"Error: ", "Error: "), &reason))
        reason.StartsWith("Error: ", &reason);
    return reason;
}

// The engine's last complaint while a script command runs: the reason a failure gives.
wxString& EngineComplaint() {
    static wxString complaint;
    return complaint;
}
bool& CommandRunning() {
    static bool running = false;
    return running;
}

void Trace(const char* format, const std::string& argument, int level) {
    Trace(FormatScriptMessage(format, argument), level);
}

bool StopScript(const wxString& error) {
    Trace(error, 1);
    Trace("Error: stop script processing.", 1);
    return false;
}

// Optional booleans that a script leaves out take these values, so that a batch neither waits
// for a progress window nor asks questions.
bool MissingBooleanDefault(const std::string& name, bool& value) {
    const wxString n = wxString::FromUTF8(name);
    if (n.IsSameAs("CloseProgress", false)) {
        value = true;
        return true;
    }
    for (const char* quiet : {"ShowWarnings", "ShowScannedDocWarning", "ShowSymbolicFontWarning",
                              "ShowOfficeVersionWarning", "PromptBeforeOverwriting", "PromptOptions"}) {
        if (n.IsSameAs(quiet, false)) {
            value = false;
            return true;
        }
    }
    return false;
}

// The number truncated toward zero when it fits the range; numbers outside it would be undefined
// to narrow.
template <typename T>
bool TruncateInto(double number, T& out) {
    const double t = std::trunc(number);
    if (!std::isfinite(t) || t < static_cast<double>(std::numeric_limits<T>::min()) ||
        t > static_cast<double>(std::numeric_limits<T>::max())) {
        return false;
    }
    out = static_cast<T>(t);
    return true;
}

bool FillNumber(const CPdfItem& value, CTarvoParameterBase* parameter) {
    const std::string& name = parameter->getName();
    if (value.GetType() != PDF_NUMERIC) {
        Trace("Error: Invalid type of argument - %s. Expected PDF_NUMERIC", name, 1);
        return false;
    }
    const double number = static_cast<const CPdfNumber&>(value).GetValue();
    switch (parameter->getType()) {
        case tarvo::engine::param::kInteger: {
            int32_t v = 0;
            if (!TruncateInto(number, v)) {
                Trace("Error: Invalid value of argument - %s. Number out of range", name, 1);
                return false;
            }
            return static_cast<CTarvoIntegerParameter*>(parameter)->setValue(v);
        }
        case tarvo::engine::param::kDouble:
            return static_cast<CTarvoDoubleParameter*>(parameter)->setValue(number);
        default: {  // dword
            if (number < 0) {
                Trace("Error: Invalid type of argument - %s. Signed/unsigned type mistake", name, 1);
                return false;
            }
            uint32_t v = 0;
            if (!TruncateInto(number, v)) {
                Trace("Error: Invalid value of argument - %s. Number out of range", name, 1);
                return false;
            }
            return static_cast<CTarvoDwordParameter*>(parameter)->setValue(v);
        }
    }
}

bool FillPresent(const CPdfItem& value, CTarvoParameterBase* parameter) {
    const std::string& name = parameter->getName();
    const int kind = value.GetType();
    switch (parameter->getType()) {
        case tarvo::engine::param::kBoolean:
            if (kind != PDF_BOOLEAN) {
                Trace("Error: Invalid type of argument - %s. Expected PDF_BOOLEAN", name, 1);
                return false;
            }
            return static_cast<CTarvoBooleanParameter*>(parameter)->setValue(
                static_cast<const CPdfBoolean&>(value).GetValue() == 1);
        case tarvo::engine::param::kEnum: {
            auto* e = static_cast<CTarvoEnumParameter*>(parameter);
            if (kind == PDF_NAMED) {
                return e->setValueByName(static_cast<const CPdfNamedObject&>(value).GetName());
            }
            if (kind == PDF_NUMERIC) {
                int32_t v = 0;
                if (!TruncateInto(static_cast<const CPdfNumber&>(value).GetValue(), v)) {
                    Trace("Error: Invalid value of argument - %s. Number out of range", name, 1);
                    return false;
                }
                return e->setValue(v);
            }
            Trace("Error: Invalid type of argument - %s. Expected PDF_NAMED or PDF_NUMERIC", name, 1);
            return false;
        }
        case tarvo::engine::param::kString:
            if (kind != PDF_STRING) {
                Trace("Error: Invalid type of argument - %s. Expected PDF_STRING", name, 1);
                return false;
            }
            return static_cast<CTarvoStringParameter*>(parameter)->setValue(
                ScriptTextToString(static_cast<const CPdfString&>(value).GetText()));
        case tarvo::engine::param::kInteger:
        case tarvo::engine::param::kDouble:
        case tarvo::engine::param::kDword:
            return FillNumber(value, parameter);
        case tarvo::engine::param::kStringTemp: {
            const std::string* text = kind == PDF_STRING ? &static_cast<const CPdfString&>(value).GetText()
                                      : kind == PDF_NAMED
                                          ? &static_cast<const CPdfNamedObject&>(value).GetName()
                                          : nullptr;
            if (!text) {
                Trace("Error: Invalid type of argument - %s. Expected PDF_STRING or PDF_NAMED", name, 1);
                return false;
            }
            return static_cast<CTarvoStringTempParameter*>(parameter)->setValue(ScriptTextToString(*text));
        }
        default:
            return true;  // kinds a script cannot give are left as declared
    }
}

bool FillArray(const CPdfDictionary* dictionary, CTarvoArrayParameter* array) {
    // The elements come in numbered keys; a value under the array's own name would be dropped
    // without a word, and the command would then ask the user instead.
    if (ScriptBatch::FindValue(dictionary, array->getName())) {
        std::string keys;
        for (CTarvoParameterBase* element : array->getElements()) {
            keys += (keys.empty() ? "" : ", ") + element->getName() + "1, " + element->getName() + "2, ...";
        }
        Trace(FormatScriptMessage("Error: Invalid type of argument - %s. Expected the numbered keys ",
                                  array->getName()) +
                  wxString::FromUTF8(keys),
              1);
        return false;
    }
    // Models for the numbered groups, copied before anything is filled.
    std::vector<std::unique_ptr<CTarvoParameterBase>> models;
    for (CTarvoParameterBase* element : array->getElements()) {
        models.emplace_back(element->clone());
    }
    for (CTarvoParameterBase* element : array->getElements()) {
        if (!ScriptBatch::FillParameter(ScriptBatch::FindValue(dictionary, element->getName()), element)) {
            return false;
        }
    }
    if (models.empty()) {
        return true;
    }
    // Groups "Name1", "Name2", ... until a key is missing. A group value that does not fit fails
    // the filling: a batch must not go on with a file silently left out.
    for (size_t n = 1;; ++n) {
        for (const auto& model : models) {
            const CPdfItem* value = ScriptBatch::FindValue(dictionary, model->getName() + std::to_string(n));
            if (!value) {
                return true;
            }
            std::unique_ptr<CTarvoParameterBase> element(model->clone());
            if (!ScriptBatch::FillParameter(value, element.get())) {
                return false;
            }
            array->append(element.release());
        }
    }
}

bool FillList(const CPdfDictionary* dictionary, CTarvoArrayParameter* list) {
    if (list->getElements().empty()) {
        return false;
    }
    CTarvoParameterBase* first = list->getElements().front();
    const CPdfItem* value = ScriptBatch::FindValue(dictionary, list->getName());
    if (!value || value->GetType() != PDF_ARRAY) {
        return ScriptBatch::FillParameter(value, first);
    }
    const auto& items = static_cast<const CPdfArray&>(*value);
    if (items.GetCount() == 0 || !ScriptBatch::FillParameter(items.GetAt(0), first)) {
        return false;
    }
    for (size_t i = 1; i < items.GetCount(); ++i) {
        std::unique_ptr<CTarvoParameterBase> element(first->clone());
        if (!ScriptBatch::FillParameter(items.GetAt(i), element.get())) {
            return false;
        }
        list->append(element.release());
    }
    return true;
}

// Why the batch's files gave nothing to run, in the interface language by now: the system's
// reason for a file that cannot be opened, else the first trace line's. With several files the
// user also hears that none of them ran: they are one sequence, and none runs without the rest.
wxString ReadFailureForUser(int error, bool notAFile, size_t files) {
    wxString reason = error      ? UserMessage(L"Script.FileNotOpened", "the file cannot be opened ({1}).",
                                               {wxString::FromUTF8(std::strerror(error))})
                      : notAFile ? UserMessage(L"Script.NotAFile",
                                               "the file cannot be read: it is a pipe, a device "
                                               "or a socket, not a regular file.")
                                 : ReasonForUser(FirstError());
    if (files > 1)
        reason += " " + UserMessage(L"Script.NoneRun", "No script of this start was run.");
    return reason;
}

// `executed` gets the engine's answer when the command ran.
bool RunCommand(ITarvoSessionExt& session, const ScriptCommand& step, wxString& failure, HRESULT& executed) {
    FirstError().clear();
    const std::string& scriptName = step.keyword->GetText();
    const wxString commandName = ScriptTextToString(ScriptBatch::MapCommandName(scriptName));
    ITarvoComPtr<ITarvoCommand> command = CSessionInfo::findCommand(commandName.wc_str());
    if (!command) {
        failure = UserMessage(L"Script.NoSuchCommand", "there is no such command.");
        return StopScript(FormatScriptMessage("Error: Command %s not found.", scriptName));
    }
    Trace("Info: Command name %s.", scriptName, 4);
    TarvoParameterList parameters;
    const HRESULT listed = parameters.declare(command.get());
    const int kind = step.parameters->GetType();
    if (kind != PDF_DICTIONARY && kind != PDF_KEYWORD) {
        return StopScript("Error: Unexpected type of PDF Item. Expected type - dictionary.");
    }
    if (listed == E_NOTIMPL) {
        return StopScript("Warning: getParamsInfo unimplemented.");
    }
    if (!ScriptBatch::FillParameters(parameters, step.parameters)) {
        return StopScript("Error: cannot convert commandline to command params.");
    }
    const std::vector<TarvoParameter*> pointers = parameters.arguments();
    EngineComplaint().clear();
    CommandRunning() = true;
    executed = session.execute(command.get(), pointers.empty() ? nullptr : pointers.data(),
                               static_cast<uint32_t>(pointers.size()), nullptr, 0);
    CommandRunning() = false;
    if (FAILED(executed)) {
        // The message that names the command says that it failed; the reason is the engine's.
        failure = EngineComplaint().empty()
                      ? UserMessage(L"Script.NoReason", "the document engine gave no reason")
                      : EngineComplaint();
        return StopScript("Error: Command failed.");
    }
    return true;
}

}  // namespace

void ScriptBatch::NoteEngineMessage(int level, const wxString& text) {
    // Errors and warnings only; the engine's chatter is not a reason.
    if (CommandRunning() && level >= 1 && level <= 3 && !text.empty()) {
        EngineComplaint() = text;
    }
}

void ScriptBatch::Tests_SetTraceSink(TraceSink sink) {
    Sink() = std::move(sink);
}

const CPdfItem* ScriptBatch::FindValue(const CPdfDictionary* dictionary, const std::string& key) {
    return dictionary ? dictionary->Find(key) : nullptr;
}

bool ScriptBatch::FillParameter(const CPdfItem* value, CTarvoParameterBase* parameter) {
    if (value) {
        return FillPresent(*value, parameter);
    }
    if (parameter->isRequired()) {
        Trace("Error: Parameter %s is required.", parameter->getName(), 1);
        return false;
    }
    bool flag = false;
    if (parameter->getType() == tarvo::engine::param::kBoolean &&
        MissingBooleanDefault(parameter->getName(), flag)) {
        static_cast<CTarvoBooleanParameter*>(parameter)->setValue(flag);
    }
    return true;
}

bool ScriptBatch::FillParameters(const TarvoParameterList& parameters, const CPdfItem* parametersObject) {
    const auto* dictionary = parametersObject && parametersObject->GetType() == PDF_DICTIONARY
                                 ? static_cast<const CPdfDictionary*>(parametersObject)
                                 : nullptr;
    for (CTarvoParameterBase* parameter : parameters) {
        bool filled = true;
        switch (parameter->getType()) {
            case tarvo::engine::param::kArray:
                filled = FillArray(dictionary, static_cast<CTarvoArrayParameter*>(parameter));
                break;
            case tarvo::engine::param::kList:
                filled = FillList(dictionary, static_cast<CTarvoArrayParameter*>(parameter));
                break;
            default:
                filled = FillParameter(FindValue(dictionary, parameter->getName()), parameter);
                break;
        }
        if (!filled) {
            return false;
        }
    }
    return true;
}

bool ScriptBatch::Run(const std::function<bool()>& closeAsked) {
    if (!HasFiles()) {
        return false;
    }
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    if (!session) {
        return false;
    }
    failure_ = Failure();
    FirstError().clear();
    for (const wxString& error : readErrors_) {
        Trace(error, 1);
    }
    bool result = true;
    if (items_.empty()) {
        Trace("Error: invalid pvscript file content.", 1);
        Trace("Error: stop script processing.", 1);
        result = false;
        failure_.fileName = !readFailureFile_.empty() ? readFailureFile_
                            : fileNames_.empty()      ? wxString()
                                                      : fileNames_.front();
        failure_.reason = ReadFailureForUser(readFailureError_, readFailureNotAFile_, fileNames_.size());
    } else {
        const std::vector<ScriptCommand> commands = GetCommands();
        for (size_t i = 0; i < commands.size(); ++i) {
            const ScriptCommand& step = commands[i];
            // A close waits for no more than the command in hand.
            bool closed = closeAsked && closeAsked();
            bool ran = false;
            wxString reason;
            if (!closed) {
                HRESULT executed = S_OK;
                ran = RunCommand(*session.get(), step, reason, executed);
                // What the close cut short (a question it answered) is not done either.
                closed = (!ran || executed != S_OK) && closeAsked && closeAsked();
            }
            if (ran && !closed)
                continue;
            result = false;
            failure_.command = ScriptTextToString(step.keyword->GetText());
            failure_.fileName = step.fileName;
            failure_.line = step.keyword->GetPosition().line;
            if (closed) {
                failure_.closed = true;
                failure_.notRun = commands.size() - i;
                failure_.commands = commands.size();
                Trace(FormatScriptMessage("Warning: the program is closing; command %s and those after it "
                                          "not run.",
                                          step.keyword->GetText()),
                      2);
            } else {
                failure_.reason = reason.empty() ? ReasonForUser(FirstError()) : reason;
            }
            break;
        }
    }
    // A batch runs once: a later start-up message or hand-over must not run it again.
    Clear();
    return result;
}
