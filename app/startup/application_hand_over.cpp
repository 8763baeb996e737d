// The hand-over between starts: a start that finds the program running hands its command line
// to that instance; the running instance does a handed-over command line's work as a piece of
// work of its own and tells its user when that failed.
#include "app/startup/application.h"

#include "app/command_line/command_line.h"
#include "app/command_line/command_script.h"
#include "app/command_line/script_messages.h"
#include "app/frame/pdf_main_frame.h"
#include "app/locale/user_message.h"
#include "app/startup/application_signals.h"
#include "app/startup/post_start_work.h"
#include "app/startup/single_instance.h"
#include "app/tracer/event_tracer.h"
#include "platform/ipc/instance_lock.h"
#include "platform/desktop/message_box.h"

#include <wx/filefn.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

bool Application::ProbeRunningInstance() {
    TraceStep("looking for a running instance");
    const CommandLineOptions& options = GetCommandLineOptions();
    // Information and help are shown by this start itself and do not become the program.
    if (options.info || options.help)
        return false;
    SayWhenNoInstanceChannel();
    startLock_ = std::make_unique<platform::StartLock>();
    StartWaitSaid said;
    for (;;) {
        const StartClaim claim = ClaimOrFindProgram(
            *startLock_, true, [] { return IsCloseSignalled(); }, said);
        if (claim.outcome == StartClaim::Outcome::CutShort) {
            EventTracer::TraceText("Application::OnInit() - closed while it waited for the running program");
            startLock_.reset();
            SayWorkNotDoneForClose();
            return true;
        }
        if (claim.outcome != StartClaim::Outcome::Found)
            return false;
        EventTracer::TraceText("Application::OnInit() - Previous instance was found");
        if (Arguments().size() <= 1) {
            startLock_.reset();
            return true;
        }
        // The work is the running program's once handed over: this start need not see it done.
        EndOnCloseSignal(UserMessage(L"Startup.HandOverLeftClosed",
                                     "this start was closed before the running program answered it."));
        const std::optional<int> code = HandOverCommandLine(claim.endpoint, Arguments());
        if (code) {
            startLock_.reset();
            SetExitCode(*code);
            return true;
        }
        // Nothing of it was done: the start waits for the program that closes, and does the work
        // itself once that has ended (or hands it over again when the close is cancelled). A
        // program without the claim is not one to wait for.
        EndInOrderOnCloseSignal();
        if (claim.unclaimedProgram) {
            startLock_.reset();
            SayHandOverRefused();
            SetExitCode(1);
            return true;
        }
        SayProgramCloses(said);
    }
}

HandOverOutcome Application::RunHandedOverCommandLine(const wxString& commandLine) {
    EventTracer::Scope scope("Application::RunHandedOverCommandLine()");
    // Its own piece of work: nothing of an earlier command line (switches, files, scripts) counts.
    GetCommandLineOptions().Clear();
    PendingFiles::Clear();
    ScriptBatch& scripts = GetScriptBatch();
    scripts.Clear();
    TakeCommandLine(commandLine, wxGetCwd());
    HandOverOutcome outcome;
    if (scripts.HasFiles()) {
        outcome.done = scripts.Run(IsCloseSignalled);
        if (!outcome.done)
            outcome.reason = ScriptFailureForUser(scripts.GetFailure());
    } else {
        std::vector<wxString> failures;
        std::vector<wxString> said;
        outcome.done = OpenOrConvertPendingFiles(WorkFor::HandOver, &failures, &said);
        for (const wxString& failure : failures)
            outcome.reason += (outcome.reason.empty() ? "" : "\n") + failure;
        for (const wxString& line : said)
            outcome.said += (outcome.said.empty() ? "" : "\n") + line;
    }
    GetCommandLineOptions().Clear();
    PendingFiles::Clear();
    scripts.Clear();
    if (!outcome.done)
        EventTracer::Trace("Application - a handed-over command line failed: %s",
                           outcome.reason.utf8_string().c_str());
    return outcome;
}

void Application::ReportHandOverFailure(const wxString& reason) {
    const wxString text = UserText(L"HandOver.Failed", {reason},
                                   "The work another start of the program handed over failed:\n\n" + reason);
    platform::ShowMessageBox(text, wxString(), wxOK | wxICON_WARNING, PdfMainFrame::Instance());
}
