// Probe and hand-over of the single-instance handshake.
#include "app/startup/single_instance.h"

#include "app/command_line/command_line.h"
#include "app/frame/instance_messages.h"
#include "app/tracer/event_tracer.h"
#include "platform/messages.h"

#include <wx/filefn.h>

namespace {

// An instance that does not answer within this time counts as none (hung, or not ours).
constexpr unsigned kProbeTimeoutMs = 1000;
// The running instance answers a hand-over once it has taken the command line, before it does
// the work; this bounds the wait for a busy one.
constexpr unsigned kHandOverTimeoutMs = 10000;

}  // namespace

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
    if (platform::messages::SendMessageTimeout(endpoint, message, kHandOverTimeoutMs, &answer))
        return true;
    EventTracer::TraceText("Application::OnInit() - the running instance did not take the command line");
    return false;
}
