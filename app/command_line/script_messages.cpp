/*
 * Turns a script batch's fixed English trace lines and its Failure record into sentences in the
 * interface language. ScriptMessageForUser tries the patterns of a constant table in order;
 * Matches splits the line into an argument and a tail, and both go to UserMessage under the
 * pattern's key. ReasonForUser puts a run's first error through this while the run is ending, and
 * ScriptFailureForUser later sets that finished reason into a sentence with the command, line and
 * file, without translating it again.
 */
#include "app/command_line/script_messages.h"

#include "app/locale/user_message.h"

#include <iterator>

namespace {

// Each trace text ("%s" the one argument) and its catalog key; "{1}" is the argument, "{2}" any
// text the line carries after the pattern.
struct ScriptMessage {
    // Compared letter for letter: a trace line reworded elsewhere but not here no longer matches
    // and reaches the user in English.
    const char* pattern;
    const wchar_t* key;
};
// The first match wins, so "PDF_STRING or PDF_NAMED" must stand before plain "PDF_STRING": in the
// reverse order the shorter pattern would match both lines and leave " or PDF_NAMED" as the tail.
const ScriptMessage kScriptMessages[] = {
    {"Error: cannot open script file %s.", L"Script.CannotOpen"},
    {"Error: script file %s is not a regular file.", L"Script.NotRegularFile"},
    {"Error: script file %s is too large.", L"Script.TooLarge"},
    {"Error: script file %s is not valid text.", L"Script.NotText"},
    {"Error: bad syntax in script file %s", L"Script.BadSyntax"},
    {"Error: Invalid type of argument - %s. Expected PDF_NUMERIC", L"Script.ExpectedNumber"},
    {"Error: Invalid type of argument - %s. Expected PDF_BOOLEAN", L"Script.ExpectedBoolean"},
    {"Error: Invalid type of argument - %s. Expected PDF_NAMED or PDF_NUMERIC",
     L"Script.ExpectedNameOrNumber"},
    {"Error: Invalid type of argument - %s. Expected PDF_STRING or PDF_NAMED",
     L"Script.ExpectedStringOrName"},
    {"Error: Invalid type of argument - %s. Expected PDF_STRING", L"Script.ExpectedString"},
    {"Error: Invalid type of argument - %s. Signed/unsigned type mistake", L"Script.SignMistake"},
    {"Error: Invalid type of argument - %s. Expected the numbered keys ", L"Script.ExpectedNumberedKeys"},
    {"Error: Invalid value of argument - %s. Number out of range", L"Script.OutOfRange"},
    {"Error: Command %s not found.", L"Script.CommandNotFound"},
    {"Error: Unexpected type of PDF Item. Expected type - dictionary.", L"Script.ExpectedDictionary"},
    {"Warning: getParamsInfo unimplemented.", L"Script.NoParameterList"},
    {"Error: cannot convert commandline to command params.", L"Script.CannotFillParameters"},
    {"Error: Command failed.", L"Script.CommandFailed"},
    {"Error: stop script processing.", L"Script.Stopped"},
    {"Error: Parameter %s is required.", L"Script.ParameterRequired"},
    {"Error: invalid pvscript file content.", L"Script.NoCommands"},
};

// Whether the line is the pattern with its argument (and a tail after it); fills both.
bool Matches(const wxString& line, const wxString& pattern, wxString& argument, wxString& tail) {
    const int at = pattern.Find("%s");
    if (at == wxNOT_FOUND) {
        if (!line.StartsWith(pattern, &tail))
            return false;
        argument.clear();
        return true;
    }
    const wxString before = pattern.Left(at);
    const wxString after = pattern.Mid(at + 2);
    wxString rest;
    if (!line.StartsWith(before, &rest))
        return false;
    // A search for an empty text succeeds at 0 and would leave the argument empty, so a pattern
    // ending in "%s" takes the whole rest.
    if (after.empty()) {
        argument = rest;
        tail.clear();
        return true;
    }
    // "Error: Invalid type of argument - X. Expected the numbered keys X1, X2, ..." gives the
    // argument "X" and the tail "X1, X2, ...".
    const size_t end = rest.find(after);
    if (end == wxString::npos)
        return false;
    argument = rest.Left(end);
    tail = rest.Mid(end + after.size());
    return true;
}

}  // namespace

wxString ScriptMessageForUser(const wxString& traceLine) {
    for (const ScriptMessage& message : kScriptMessages) {
        const wxString pattern = wxString::FromUTF8(message.pattern);
        wxString argument;
        wxString tail;
        if (!Matches(traceLine, pattern, argument, tail))
            continue;
        // "Error: Command %s not found." becomes "Error: Command {1} not found.{2}"; an empty tail
        // adds nothing.
        wxString english = pattern;
        english.Replace("%s", "{1}");
        return UserMessage(message.key, english + "{2}", {argument, tail});
    }
    return traceLine;
}

wxString ScriptFailureForUser(const wxString& command, int line, const wxString& fileName,
                              const wxString& reason) {
    if (line > 0)
        return UserMessage(L"HandOver.ScriptCommandFailed",
                           "The command {1} in line {2} of the script {3} failed: {4}",
                           {command, wxString::Format("%d", line), fileName, reason});
    return UserMessage(L"HandOver.ScriptNotRun", "The script {1} was not run: {2}", {fileName, reason});
}

wxString ScriptFailureForUser(const ScriptBatch::Failure& failure) {
    // Tested first because Run leaves the reason empty when a close stopped the batch, though
    // command and line are set. A stop at the third of five commands gives 3 of 5 not run, the
    // third included.
    if (failure.closed)
        return UserMessage(
            L"Script.StoppedByClose",
            "The program was closed before the scripts ended; not run: {1} of {2} commands, "
            "from {3} in line {4} of the script {5} on.",
            {wxString::Format("%zu", failure.notRun), wxString::Format("%zu", failure.commands),
             failure.command, wxString::Format("%d", failure.line), failure.fileName});
    return ScriptFailureForUser(failure.command, failure.line, failure.fileName, failure.reason);
}
