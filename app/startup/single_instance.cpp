// Probe and hand-over of the single-instance handshake.
#include "app/startup/single_instance.h"

#include "app/command_line/command_line.h"
#include "app/frame/instance_messages.h"
#include "app/tracer/event_tracer.h"
#include "platform/ipc/instance_lock.h"
#include "platform/ipc/messages.h"

#include <wx/filefn.h>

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
// The running instance answers a hand-over once it has queued the command line, before it does
// the work; this bounds the wait for one whose machine is very busy.
constexpr unsigned kHandOverTimeoutMs = 10000;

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

bool HandOverCommandLine(const std::string& endpoint, const std::vector<wxString>& arguments) {
    const std::string bytes = FileNameBytes(BuildHandOverCommandLine(arguments, wxGetCwd()));
    platform::messages::Message message{WM_COPYDATA, kCommandLineHandOver, 0, {}};
    message.data.assign(bytes.begin(), bytes.end());
    message.data.push_back(0);
    LRESULT answer = 0;
    const bool answered =
        platform::messages::SendMessageTimeout(endpoint, message, kHandOverTimeoutMs, &answer);
    if (answered && answer == kHandOverTaken)
        return true;
    // An instance that answers but does not take it is closing (or not ours to give work to).
    const std::string reason = answered ? std::string("it is closing") : std::string(std::strerror(errno));
    EventTracer::Trace("Application::OnInit() - the running instance did not take the command line: %s",
                       reason.c_str());
    std::fprintf(
        stderr,
        "%s: the running instance did not take this start's command line (%s); nothing of it was done.\n",
        EventTracer::ProgramName().c_str(), reason.c_str());
    return false;
}
