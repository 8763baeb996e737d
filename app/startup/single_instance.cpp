// Probe and hand-over of the single-instance handshake.
#include "app/startup/single_instance.h"

#include "app/command_line/command_line.h"
#include "app/frame/instance_messages.h"
#include "app/locale/user_message.h"
#include "app/startup/application_signals.h"
#include "app/tracer/event_tracer.h"
#include "platform/ipc/instance_lock.h"
#include "platform/ipc/messages.h"

#include <wx/arrstr.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>

namespace {

// An instance that does not answer within this time counts as none (hung, or not ours). It
// answers on a thread of its own, whatever its GUI thread is doing.
constexpr unsigned kProbeTimeoutMs = 1000;
// How often a start that waits for the program looks again whether it takes work or has ended.
constexpr auto kClaimLookEvery = std::chrono::milliseconds(200);
constexpr const char* kStartLockName = "penvale";
// Rounds in which the program holding the claim did not answer before the start says so: within
// a few seconds, and never for one hold-up of a busy machine.
constexpr int kSilentRoundsToSay = 2;
// The command line must reach the running instance within this time, even on a very busy machine.
// The answer has no time limit: the instance answers once the work is done, which a modal dialog
// open there holds up until its user closes it, and it says so when the work itself waits for
// the user.
constexpr unsigned kHandOverSendTimeoutMs = 10000;

}  // namespace

namespace {

bool g_keepClaimToEnd = false;

struct ProbeResult {
    std::optional<std::string> taking;  // the endpoint of the program that takes work
    bool closing = false;               // a program answered that its close has begun
    long silent = 0;                    // the process of a program that did not answer, if any
};

ProbeResult InstanceProbe(bool bringForward) {
    namespace msg = platform::messages;
    const UINT probe = msg::RegisterWindowMessage(kInstanceProbeMessageName);
    ProbeResult result;
    for (const std::string& endpoint : msg::EnumerateEndpoints(kMainFrameEndpointKind)) {
        LRESULT answer = 0;
        if (!msg::SendMessageTimeout(endpoint, {probe, bringForward ? kProbeBringForward : 0, 0, {}},
                                     kProbeTimeoutMs, &answer)) {
            // Gone meanwhile is no program; one that does not answer in time may be stopped.
            if (errno == ETIMEDOUT)
                result.silent = msg::EndpointProcess(endpoint);
            continue;
        }
        if (answer == kInstanceProbeAnswer) {
            result.taking = endpoint;
            return result;
        }
        result.closing = result.closing || answer == kInstanceProbeClosing;
    }
    return result;
}

// The program that holds the claim does not answer the probe (stopped, say). One round without an
// answer may be a moment's hold-up of a busy machine; from the second on the start says once which
// process it waits for, and a close signal ends it at once: nothing else will.
class SilentProgram {
public:
    ~SilentProgram() { EndAtOnceOnSignal(false, 0); }

    // `process`: the one that did not answer this round, 0 when every program answered.
    void Round(long process, StartWaitSaid& said) {
        rounds_ = process != 0 ? rounds_ + 1 : 0;
        if (rounds_ >= kSilentRoundsToSay && !said.noAnswer) {
            said.noAnswer = true;
            EventTracer::Trace(
                "Application::OnInit() - the running program (process %ld) does not answer: waiting",
                process);
            WriteUserMessage(
                UserMessage(L"Startup.WaitsForNoAnswer",
                            "the running program (process {1}) does not answer; this start waits for it.",
                            {wxString::Format("%ld", process)}));
        }
        EndAtOnceOnSignal(rounds_ >= kSilentRoundsToSay, process);
    }

private:
    void EndAtOnceOnSignal(bool atOnce, long process) {
        if (atOnce && !atOnce_)
            EndOnCloseSignal(UserMessage(L"Startup.ClosedWhileNoAnswer",
                                         "this start was closed while it waited for the running program "
                                         "(process {1}); nothing of it was done.",
                                         {wxString::Format("%ld", process)}));
        else if (!atOnce && atOnce_)
            EndInOrderOnCloseSignal();
        atOnce_ = atOnce;
    }

    int rounds_ = 0;
    bool atOnce_ = false;
};

}  // namespace

void SayProgramCloses(StartWaitSaid& said) {
    if (said.closing)
        return;
    said.closing = true;
    EventTracer::TraceText("Application::OnInit() - the running program is closing: waiting");
    WriteUserMessage(UserMessage(L"Startup.WaitsForClose",
                                 "the running program is closing; this start waits until it takes work "
                                 "again or has ended."));
}

StartClaim ClaimOrFindProgram(platform::StartLock& claim, bool bringForward,
                              const std::function<bool()>& cutShort, StartWaitSaid& said) {
    using Outcome = StartClaim::Outcome;
    SilentProgram silent;
    for (;;) {
        if (cutShort && cutShort())
            return {Outcome::CutShort, {}};
        const bool claimed = claim.Acquire(kStartLockName, kClaimLookEvery);
        const int error = errno;
        // A program that runs without the claim (where none could be had when it started) still
        // takes the work.
        const ProbeResult found = InstanceProbe(bringForward);
        if (found.taking) {
            claim.Release();
            return {Outcome::Found, *found.taking, claimed};
        }
        if (claimed)
            return {Outcome::Claimed, {}};
        if (error != ETIMEDOUT) {
            EventTracer::Trace("Application::OnInit() - the program's claim cannot be had (%s)",
                               std::strerror(error));
            return {Outcome::Unclaimed, {}};
        }
        // The program that holds it is starting (it takes work once its window shows), closing, or
        // not answering at all (stopped, say): the start waits for it in every case.
        if (found.closing)
            SayProgramCloses(said);
        silent.Round(found.silent, said);
    }
}

void KeepClaimUntilProcessEnds() {
    g_keepClaimToEnd = true;
}

void LetGoOfClaim(std::unique_ptr<platform::StartLock>& claim) {
    // The kernel lets go of the lock as the process ends (or execs: its descriptor closes then).
    // Held here, not lost: the lock stays the process's until its last step.
    static std::unique_ptr<platform::StartLock> kept;
    if (g_keepClaimToEnd && claim)
        kept = std::move(claim);
    claim.reset();
}

std::optional<int> HandOverCommandLine(const std::string& endpoint, const std::vector<wxString>& arguments) {
    const std::string bytes = FileNameBytes(BuildHandOverCommandLine(arguments, wxGetCwd()));
    platform::messages::Message message{WM_COPYDATA, kCommandLineHandOver, 0, {}};
    message.data.assign(bytes.begin(), bytes.end());
    message.data.push_back(0);
    // Queued behind a dialog there, nothing of the work has begun: the program may still close
    // before it does any. Once a box of the work's own is up, the work is the program's.
    bool held = false;
    bool taken = false;
    LRESULT answer = 0;
    std::string note;
    const bool answered = platform::messages::SendMessageAndFollow(
        endpoint, message, kHandOverSendTimeoutMs,
        [&](LRESULT interim) {
            if (interim == kHandOverHeld && !held && !taken) {
                held = true;
                EventTracer::TraceText("Application::OnInit() - the command line waits behind a dialog");
                WriteUserMessage(UserMessage(L"Startup.HandOverHeld",
                                             "the running program has a dialog open; this start's command "
                                             "line waits until its user closes it."));
            } else if (interim == kHandOverWaiting && !taken) {
                taken = true;
                EventTracer::TraceText("Application::OnInit() - the running instance waits for its user");
                WriteUserMessage(UserMessage(L"Startup.HandOverWaits",
                                             "the running program took this start's command line and waits "
                                             "for its user to answer a question or close a dialog."));
            }
            return interim == kHandOverHeld || interim == kHandOverWaiting;
        },
        &answer, &note);
    // The running program words its notes in the user's language; each is a line of its own.
    const auto writeNote = [&note] {
        for (const wxString& line : wxSplit(wxString::FromUTF8(note), '\n', '\0'))
            if (!line.empty())
                WriteUserMessage(line);
    };
    if (answered && answer == kHandOverTaken) {
        writeNote();
        if (held || taken)
            WriteUserMessage(
                UserMessage(L"Startup.HandOverDone", "the running program did this start's work."));
        return 0;
    }
    if (answered && answer == kHandOverFailed) {
        EventTracer::Trace("Application::OnInit() - the running instance could not do all of the work: %s",
                           note.c_str());
        if (!note.empty()) {
            writeNote();
        } else {
            WriteUserMessage(
                UserMessage(L"Startup.HandOverFilesFailed",
                            "the running instance could not open every file of this start; it said why."));
        }
        return 2;
    }
    // Taken is not failed: once it waited for its user, the work is the running program's, which
    // ended (or closed) before it was done.
    const int error = errno;
    if (taken) {
        EventTracer::TraceText("Application::OnInit() - the running instance ended while its user was asked");
        WriteUserMessage(UserMessage(L"Startup.HandOverEndedWaiting",
                                     "the running program took this start's command line but ended before "
                                     "its user answered; what it did is kept."));
        return 0;
    }
    // An instance that answers but does not take it has begun to close; one that closes the
    // connection unanswered (or never reads it) ended before it began the work.
    EventTracer::Trace("Application::OnInit() - the running instance did not take the command line: %s",
                       answered ? "it is closing" : std::strerror(error));
    return std::nullopt;
}

void SayHandOverRefused() {
    WriteUserMessage(UserMessage(L"Startup.HandOverRefused",
                                 "the running program did not take this start's command line; nothing of "
                                 "it was done."));
}

void SayWhenNoInstanceChannel() {
    static bool said = false;
    std::string folder;
    std::string reason;
    if (said || platform::messages::CheckEndpointFolder(folder, reason))
        return;
    said = true;
    const wxString text =
        UserMessage(L"Startup.NoInstanceChannel",
                    "single instance is off: the runtime folder {1} cannot be used safely ({2})",
                    {wxString::FromUTF8(folder), wxString::FromUTF8(reason)});
    EventTracer::Trace(
        "Application::OnInit() - single instance is off: the runtime folder %s cannot be used "
        "safely (%s)",
        folder.c_str(), reason.c_str());
    WriteUserMessage(text + ".");
    if (wxLog::IsEnabled())
        wxLogWarning("%s", text);
}
