// Probe and hand-over of the single-instance handshake.
#include "app/startup/single_instance.h"

#include "app/command_line/command_line.h"
#include "app/frame/instance_messages.h"
#include "app/locale/user_message.h"
#include "app/tracer/event_tracer.h"
#include "platform/ipc/instance_lock.h"
#include "platform/ipc/messages.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// An instance that does not answer within this time counts as none (hung, or not ours). It
// answers on a thread of its own, whatever its GUI thread is doing.
constexpr unsigned kProbeTimeoutMs = 1000;
// How long a start waits for another start under way to become the instance (or to hand over).
constexpr auto kStartTurnPatience = std::chrono::seconds(30);
constexpr const char* kStartLockName = "penvale";
// The command line must reach the running instance within this time, even on a very busy machine.
// The answer has no time limit: the instance answers once the work is done, which a modal dialog
// open there holds up until its user closes it, and it says so when the work itself waits for
// the user.
constexpr unsigned kHandOverSendTimeoutMs = 10000;

}  // namespace

bool AwaitTurnToStart(platform::StartLock& lock) {
    if (lock.Acquire(kStartLockName, kStartTurnPatience))
        return true;
    EventTracer::Trace("Application::OnInit() - no turn to start (%s); looking for an instance anyway",
                       std::strerror(errno));
    return false;
}

std::optional<std::string> InstanceProbe(bool bringForward) {
    namespace msg = platform::messages;
    const UINT probe = msg::RegisterWindowMessage(kInstanceProbeMessageName);
    for (const std::string& endpoint : msg::EnumerateEndpoints(kMainFrameEndpointKind)) {
        LRESULT answer = 0;
        if (msg::SendMessageTimeout(endpoint, {probe, bringForward ? kProbeBringForward : 0, 0, {}},
                                    kProbeTimeoutMs, &answer) &&
            answer == kInstanceProbeAnswer)
            return endpoint;
    }
    return std::nullopt;
}

int HandOverCommandLine(const std::string& endpoint, const std::vector<wxString>& arguments) {
    const std::string bytes = FileNameBytes(BuildHandOverCommandLine(arguments, wxGetCwd()));
    platform::messages::Message message{WM_COPYDATA, kCommandLineHandOver, 0, {}};
    message.data.assign(bytes.begin(), bytes.end());
    message.data.push_back(0);
    const std::string name = EventTracer::ProgramName();
    const char* program = name.c_str();
    bool waiting = false;
    LRESULT answer = 0;
    std::string note;
    const bool answered = platform::messages::SendMessageAndFollow(
        endpoint, message, kHandOverSendTimeoutMs,
        [&](LRESULT interim) {
            if (interim != kHandOverWaiting)
                return false;
            if (!waiting) {
                waiting = true;
                EventTracer::TraceText("Application::OnInit() - the running instance waits for its user");
                std::fprintf(stderr,
                             "%s: the running program took this start's command line and is waiting for its "
                             "user to answer it.\n",
                             program);
                std::fflush(stderr);
            }
            return true;
        },
        &answer, &note);
    if (answered && answer == kHandOverTaken) {
        if (waiting)
            std::fprintf(stderr, "%s: the running program did this start's work.\n", program);
        return 0;
    }
    if (answered && answer == kHandOverFailed) {
        EventTracer::Trace("Application::OnInit() - the running instance could not do all of the work: %s",
                           note.c_str());
        if (!note.empty()) {
            std::fprintf(stderr, "%s: %s\n", program, note.c_str());
            std::fflush(stderr);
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
    if (waiting) {
        EventTracer::TraceText("Application::OnInit() - the running instance ended while its user was asked");
        std::fprintf(stderr,
                     "%s: the running program took this start's command line but ended before its user "
                     "answered; what it did is kept.\n",
                     program);
        return 0;
    }
    // An instance that answers but does not take it is closing (or not ours to give work to); one
    // that closes the connection unanswered ended before it did the work.
    const std::string reason = answered ? std::string("it is closing")
                               : error == ETIMEDOUT
                                   ? std::string("it did not answer in time")
                                   : "it ended before doing it: " + std::string(std::strerror(error));
    EventTracer::Trace("Application::OnInit() - the running instance did not take the command line: %s",
                       reason.c_str());
    const wxString said = answered ? UserMessage(L"Startup.InstanceClosing", "it is closing")
                          : error == ETIMEDOUT
                              ? UserMessage(L"Startup.InstanceNoAnswer", "it did not answer in time")
                              : UserMessage(L"Startup.InstanceEnded", "it ended before doing it: {1}",
                                            {wxString(std::strerror(error))});
    WriteUserMessage(UserMessage(
        L"Startup.HandOverRefused",
        "the running instance did not take this start's command line ({1}); nothing of it was done.",
        {said}));
    return 1;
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
