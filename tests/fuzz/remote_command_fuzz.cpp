// libFuzzer target for the remote-command record reader. Built only with clang
// (-fsanitize=fuzzer); run e.g. `remote_command_fuzz -max_total_time=60`. Whatever the bytes, a
// parsed record writes back to bytes that parse to the same command.
#include "app/frame/remote_command.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarvo::objects;
    RemoteCommand command;
    if (ParseRemoteCommandRecord({data, size}, command) != RemoteRecord::Parsed)
        return 0;
    const auto again = BuildRemoteCommandRecord(command);
    RemoteCommand reparsed;
    if (ParseRemoteCommandRecord(again, reparsed) != RemoteRecord::Parsed || reparsed.name != command.name ||
        reparsed.parameters.size() != command.parameters.size())
        std::abort();
    for (size_t i = 0; i < command.parameters.size(); ++i) {
        const auto& a = command.parameters[i];
        const auto& b = reparsed.parameters[i];
        if (a.type != b.type || a.text != b.text || a.bytes != b.bytes || a.value != b.value)
            std::abort();
    }
    return 0;
}
