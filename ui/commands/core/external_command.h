#pragma once
// Commands of the document engine in the command registry. Each wraps one of the engine's UI
// commands: name, category and default shortcut are copied once, everything else is asked of
// the engine command when needed, and running it hands it to the engine's session.
// GUI thread only.

#include "ui/commands/core/command.h"

#include "brenwick/unknown.h"

#include <cstdint>

class ITarvoUiCommand;
class TarvoParameterList;

namespace tarvo::ui::commands {

class ExternalCommand : public Command {
public:
    // Holds one reference to the engine command for its whole life.
    explicit ExternalCommand(ITarvoUiCommand* uiCommand);
    ~ExternalCommand() override;

    // The engine command's icon of the kind, empty when it has none.
    wxBitmapBundle GetIcon(int kind) override;
    // True only when the engine command answers S_OK.
    bool IsEnabled() override;
    bool IsChecked() override;
    // Empty when the engine command fails.
    wxString GetMenuText() override;
    wxString GetHint() override;
    // Runs the engine command through the session with the parameters (the caller keeps them);
    // nothing without a session.
    void ExecuteWithArguments(TarvoParameter* const* parameters, std::uint32_t count) override;
    void Execute() override;

    // Appends the engine command's declared parameters to the list, for the caller to set and pass
    // to ExecuteWithParameters; E_POINTER without an engine command.
    HRESULT GetParameters(TarvoParameterList& parameters);
    // ExecuteWithArguments with the list's parameters (the caller keeps them).
    void ExecuteWithParameters(const TarvoParameterList& parameters);
    // Borrowed.
    ITarvoUiCommand* GetUiCommand() const { return uiCommand_.get(); }

private:
    ITarvoComPtr<ITarvoUiCommand> uiCommand_;
};

// Registers an engine command under its name: true when an ExternalCommand was made, false
// when a command of that name is registered already (or the command is null).
bool EmbedExternalCommand(ITarvoUiCommand* uiCommand);
// The engine command's name and category; empty when it fails.
wxString GetUiCommandName(ITarvoUiCommand* uiCommand);
wxString GetUiCommandCategory(ITarvoUiCommand* uiCommand);

// The registered engine commands "FileOpen.command", "CreatePDFFromFile.command" and
// "CreatePDFFromMultipleFiles.command"; null when missing or not an engine command.
ExternalCommand* FindFileOpenCommand();
ExternalCommand* FindCreatePdfFromFileCommand();
ExternalCommand* FindCreatePdfFromMultipleFilesCommand();

}  // namespace tarvo::ui::commands
