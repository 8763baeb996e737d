// Application::Restart: the prompt after a language change.
#include "app/startup/restart_prompt.h"

#include "app/startup/application.h"
#include "app/tracer/event_tracer.h"
#include "options/dialogs/restart_dlg.h"

#include "brenwick/commands.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

namespace {

// Empty outside tests; setting an empty hook brings the modal prompt back.
RestartPromptHook g_restartPromptHook;

}  // namespace

void Tests_SetRestartPromptHook(RestartPromptHook hook) {
    g_restartPromptHook = std::move(hook);
}

void Application::Restart() {
    wxWindow* top = GetTopWindow();
    auto* prompt = new wxRestartDlg(top, GetProgramPath());
    // Stays the answer when there is no hook and the prompt did not load, so the program then
    // keeps running.
    int answer = wxID_CANCEL;
    // The hook comes before the load check, so a test can answer even a prompt that has no window.
    if (g_restartPromptHook)
        answer = g_restartPromptHook(*prompt);
    else if (prompt->IsLoaded())
        answer = prompt->ShowModal();
    if (answer == wxID_OK) {
        // Set before the exit command runs, so the flag already stands while that command
        // executes.
        facade.SetRestartFlag(true);
        ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
        ITarvoComPtr<ITarvoCommand> exit = CSessionInfo::findCommand(L"Exit.command");
        if (session && exit) {
            session->execute(exit.get(), nullptr, 0, nullptr, 0);
        } else {
            // The program keeps running: a later ordinary exit must not restart it.
            facade.SetRestartFlag(false);
            EventTracer::TraceText("Application::Restart() - no session or Exit command");
        }
    }
    // Destroy() defers deleting a top-level window until its pending events are handled.
    if (prompt->IsLoaded())
        prompt->Destroy();
    else
        delete prompt;  // no window was made
}
