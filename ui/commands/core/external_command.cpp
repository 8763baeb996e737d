/*
 * Adapts the document engine's UI commands to the registry's Command interface.
 * EmbedExternalCommand is the entry: it refuses a name already taken, then constructs an
 * ExternalCommand, which registers itself. Runs end in ExecuteWithArguments, which passes the
 * engine command to the session from GetCommandSession, while texts pass through AskText, which
 * turns a failure into an empty string.
 */
#include "ui/commands/core/external_command.h"

#include "ui/commands/core/command_services.h"

#include "brenwick/commands.h"
#include "brenwick/session.h"

#include <vector>

namespace tarvo::ui::commands {

namespace {

using TextOperation = HRESULT (ITarvoUiCommand::*)(wxString&);

// Serves the four text getters of the engine command, which share one signature. Text written by a
// call that then fails is dropped.
wxString AskText(ITarvoUiCommand* uiCommand, TextOperation operation) {
    wxString text;
    if (!uiCommand || FAILED((uiCommand->*operation)(text)))
        return wxString();
    return text;
}

ExternalCommand* FindExternalCommand(const wxString& name) {
    // The cast gives null both for an unknown name and for a name held by another kind of command.
    return dynamic_cast<ExternalCommand*>(FindCommandByName(name));
}

}  // namespace

ExternalCommand::ExternalCommand(ITarvoUiCommand* uiCommand) : uiCommand_(uiCommand) {
    // The base constructor has already registered this command with an empty name and category, so
    // both are filled in here.
    SetName(GetUiCommandName(uiCommand));
    SetCategory(GetUiCommandCategory(uiCommand));
    // The shortcut is optional: without the interface, or when getShortcut fails, the default
    // shortcut stays as constructed.
    if (auto provider = uiCommand_.query<ITarvoShortcutProvider>()) {
        std::uint32_t packed = 0;
        if (SUCCEEDED(provider->getShortcut(&packed)))
            SetDefaultShortcut(Shortcut::FromKeyCode(packed));
    }
}

ExternalCommand::~ExternalCommand() = default;

wxBitmapBundle ExternalCommand::GetIcon(int kind) {
    return uiCommand_ ? uiCommand_->getIcon(kind) : wxBitmapBundle();
}

bool ExternalCommand::IsEnabled() {
    // S_FALSE is a success code too, so SUCCEEDED would take a "no" for a "yes".
    return uiCommand_ && uiCommand_->isEnabled() == S_OK;
}

bool ExternalCommand::IsChecked() {
    return uiCommand_ && uiCommand_->isChecked() == S_OK;
}

wxString ExternalCommand::GetMenuText() {
    return AskText(uiCommand_.get(), &ITarvoUiCommand::getMenuText);
}

wxString ExternalCommand::GetHint() {
    return AskText(uiCommand_.get(), &ITarvoUiCommand::getHint);
}

void ExternalCommand::ExecuteWithArguments(TarvoParameter* const* parameters, std::uint32_t count) {
    // The session is fetched for each run and not kept. A null array is passed on with a count of
    // 0, whatever count the caller gave.
    ITarvoSessionExt* session = GetCommandSession();
    if (!session || !uiCommand_)
        return;
    // The engine reports its own failures; the answer is not needed here.
    session->execute(uiCommand_.get(), parameters, parameters ? count : 0, nullptr, 0);
}

void ExternalCommand::Execute() {
    // A command that takes a typed text (a page number, a zoom) has nothing to run on when it
    // comes from a key or a menu: the user is asked for the text in its field.
    if (uiCommand_ &&
        (uiCommand_.query<ITarvoTextDrivenUiCommand>() || uiCommand_.query<ITarvoOptionDrivenUiCommand>())) {
        // When no field of this command is on screen, it runs below without parameters.
        if (FocusCommandField(GetName()))
            return;
    }
    ExecuteWithArguments(nullptr, 0);
}

HRESULT ExternalCommand::GetParameters(TarvoParameterList& parameters) {
    return parameters.declare(uiCommand_.get());
}

void ExternalCommand::ExecuteWithParameters(const TarvoParameterList& parameters) {
    // The array of pointers lives until the call returns; an empty one is passed as null.
    const std::vector<TarvoParameter*> arguments = parameters.arguments();
    ExecuteWithArguments(arguments.empty() ? nullptr : arguments.data(),
                         static_cast<std::uint32_t>(arguments.size()));
}

bool EmbedExternalCommand(ITarvoUiCommand* uiCommand) {
    // Tested before construction, because the constructor registers at once and a duplicate would
    // already be in the set.
    if (!uiCommand || FindCommandByName(GetUiCommandName(uiCommand)))
        return false;
    new ExternalCommand(uiCommand);  // the registry keeps it
    return true;
}

wxString GetUiCommandName(ITarvoUiCommand* uiCommand) {
    return AskText(uiCommand, &ITarvoUiCommand::getName);
}

wxString GetUiCommandCategory(ITarvoUiCommand* uiCommand) {
    return AskText(uiCommand, &ITarvoUiCommand::getCategory);
}

ExternalCommand* FindFileOpenCommand() {
    return FindExternalCommand("FileOpen.command");
}

ExternalCommand* FindCreatePdfFromFileCommand() {
    return FindExternalCommand("CreatePDFFromFile.command");
}

ExternalCommand* FindCreatePdfFromMultipleFilesCommand() {
    return FindExternalCommand("CreatePDFFromMultipleFiles.command");
}

}  // namespace tarvo::ui::commands
