// libFuzzer target for the set-up program's continuation file: whatever a later process finds in
// it, reading it into the options neither crashes nor reads out of bounds.
#include "installer/core/continuation.h"
#include "installer/core/installer_log.h"
#include "installer/core/options.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The reader logs through the set-up program's log, which needs the whole program; here a line
// goes nowhere.
namespace quenby {
bool WriteLog(Options&, std::string_view) {
    return true;
}
}  // namespace quenby

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // As the file is read: up to its NUL.
    text.resize(std::min(text.size(), text.find('\0')));
    quenby::Options options;
    quenby::ArgumentList list(text);
    quenby::ApplyArguments(options, list);
    // What a next start would write from what was read.
    quenby::BuildContinuationArguments(options, "/tmp/working");
    return 0;
}
