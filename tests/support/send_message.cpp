// Sends one message to the running program's main frame, as another program of the user would,
// and prints the answer. Used by the tests that drive the real program.
//   send_message probe                      the single-instance probe
//   send_message startup LPARAM             the start-up message (lParam 1 closes)
//   send_message remote NAME [PARAM...]     a remote-command record; PARAM is text:T, blob:T or
//                                           TYPE:NUMBER
//   send_message malformed                  a record that announces more than it holds
//   send_message idle COUNT SECONDS         holds COUNT connections to every running instance
//                                           open without sending anything, from processes of
//                                           four each; prints "ready" and how many were made
//                                           once they are
//   send_message refuse SECONDS             stands as a running program that answers the probe
//                                           and refuses every hand-over; prints "ready"
//   send_message tracelog PATH              has the program's tracer write to PATH from its
//                                           next start (as a tracing tool sets it up)
//   send_message handover FILE BYTES        hands over a command line that opens FILE, padded
//                                           to BYTES with blanks, as a start would (the answer
//                                           comes once the file is open)
// Ends with 0 when an answer came, 1 when no running instance answered.
#include "app/frame/instance_messages.h"
#include "app/frame/remote_command.h"
#include "platform/ipc/messages.h"
#include "platform/base/utf16.h"

#include "platform/registry/registry.h"
#include "platform/ipc/runtime_socket.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace msg = platform::messages;

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string what = argv[1];
    if (what == "tracelog" && argc == 3) {
        platform::RegKey key;
        return platform::RegKey::Create(platform::RegHive::CurrentUser, "Software\\Velbrook", key) ==
                           ERROR_SUCCESS &&
                       key.SetString("penvale_Log", argv[2]) == ERROR_SUCCESS
                   ? 0
                   : 1;
    }
    if (what == "idle" && argc == 4) {
        // Spread over processes of a few connections each, as many programs of the user would
        // hold them: the receiver keeps only a few of any one process.
        constexpr int kPerProcess = 4;
        const int count = std::atoi(argv[2]);
        int ready[2];
        if (count <= 0 || pipe(ready) != 0)
            return 2;
        int processes = 0;
        for (int first = 0; first < count; first += kPerProcess, ++processes) {
            if (fork() != 0)
                continue;
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            std::vector<int> held;
            for (const std::string& endpoint : msg::EnumerateEndpoints(kMainFrameEndpointKind)) {
                sockaddr_un address{};
                if (!platform::runtime::SocketAddress(endpoint, address))
                    continue;
                for (int i = first; i < std::min(count, first + kPerProcess); ++i) {
                    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                        held.push_back(fd);
                    else
                        close(fd);
                }
            }
            const unsigned char made = static_cast<unsigned char>(held.size());
            [[maybe_unused]] const ssize_t written = write(ready[1], &made, 1);
            for (;;)
                pause();
        }
        std::size_t held = 0;
        for (int p = 0; p < processes; ++p) {
            unsigned char made = 0;
            if (read(ready[0], &made, 1) == 1)
                held += made;
        }
        std::printf("ready %zu\n", held);
        std::fflush(stdout);
        // not a wait: holds the endpoints open for the test's other processes
        std::this_thread::sleep_for(std::chrono::seconds(std::atoi(argv[3])));
        return held == 0 ? 1 : 0;
    }
    if (what == "refuse" && argc == 3) {
        // Stands as a running program that answers the probe but takes no command line, as one
        // that has begun to close between a start's probe and its hand-over.
        const UINT probe = msg::RegisterWindowMessage(kInstanceProbeMessageName);
        msg::Endpoint endpoint;
        if (!endpoint.Open(
                kMainFrameEndpointKind, [](const msg::Message&) -> LRESULT { return 0; },
                [](std::function<void()> job) { job(); },
                [probe](const msg::Message& m, const msg::Reply& reply) {
                    reply.Send(m.message == probe ? kInstanceProbeAnswer : 0);
                    return true;
                }))
            return 1;
        std::printf("ready\n");
        std::fflush(stdout);
        // not a wait: holds the endpoint open for the test's other processes
        std::this_thread::sleep_for(std::chrono::seconds(std::atoi(argv[2])));
        return 0;
    }
    msg::Message message;
    if (what == "probe") {
        message.message = msg::RegisterWindowMessage(kInstanceProbeMessageName);
    } else if (what == "startup" && argc == 3) {
        message.message = WM_APP + 0x47;
        message.lParam = static_cast<LPARAM>(std::strtoll(argv[2], nullptr, 0));
    } else if (what == "remote" && argc >= 3) {
        tarvo::objects::RemoteCommand command;
        command.name = platform::Utf8ToUtf16(argv[2]);
        for (int i = 3; i < argc; ++i) {
            const std::string arg = argv[i];
            const auto colon = arg.find(':');
            if (colon == std::string::npos)
                return 2;
            const std::string kind = arg.substr(0, colon);
            const std::string value = arg.substr(colon + 1);
            tarvo::objects::RemoteParameter p;
            if (kind == "text") {
                p.type = tarvo::objects::kRemoteTextParameter;
                p.text = platform::Utf8ToUtf16(value);
            } else if (kind == "blob") {
                p.type = tarvo::objects::kRemoteBlobParameter;
                p.bytes.assign(value.begin(), value.end());
            } else {
                p.type = static_cast<std::uint32_t>(std::stoul(kind));
                p.value = static_cast<std::uint32_t>(std::stoul(value, nullptr, 0));
            }
            command.parameters.push_back(p);
        }
        message.message = WM_COPYDATA;
        message.data = tarvo::objects::BuildRemoteCommandRecord(command);
    } else if (what == "handover" && argc == 4) {
        std::string line = std::string("penvale -i \"") + argv[2] + "\"";
        line.resize(std::max<std::size_t>(line.size(), std::strtoull(argv[3], nullptr, 10) - 1), ' ');
        message.message = WM_COPYDATA;
        message.wParam = kCommandLineHandOver;
        message.data.assign(line.begin(), line.end());
        message.data.push_back(0);
    } else if (what == "malformed") {
        tarvo::objects::RemoteCommand command;
        command.name = u"Exit.command";
        message.message = WM_COPYDATA;
        message.data = tarvo::objects::BuildRemoteCommandRecord(command);
        message.data[8] = 3;  // three parameters, none given
    } else {
        return 2;
    }
    // Not our own: the sender does not open an endpoint, so every one listed is another's.
    for (const std::string& endpoint : msg::EnumerateEndpoints(kMainFrameEndpointKind)) {
        LRESULT answer = 0;
        // A hand-over is answered once its file is open.
        if (msg::SendMessageTimeout(endpoint, message, what == "handover" ? 60000 : 10000, &answer, 10000)) {
            std::printf("%ld\n", static_cast<long>(answer));
            return 0;
        }
    }
    std::fprintf(stderr, "send_message: no running instance answered\n");
    return 1;
}
