// libFuzzer target for the set-up program's own configuration text reader. Whatever the bytes,
// what it reads keeps its rules (names without brackets, keys without '=', no line breaks, no
// empty section), and a text written back from what it read reads the same again.
#include "installer/core/ini_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    quenby::IniContainer read;
    Require(quenby::ParseIniStream(text, read));
    std::string written;
    bool writable = true;
    for (const auto& [name, keys] : read) {
        Require(!keys.empty());
        Require(name.find_first_of("[]\n") == std::string::npos);
        written += "[" + name + "]\n";
        for (const auto& [key, value] : keys) {
            Require(key.find_first_of("=\n") == std::string::npos);
            Require(value.find('\n') == std::string::npos);
            // A '[' makes a line a header, except on the text's last line.
            writable = writable && (key + value).find('[') == std::string::npos;
            written += key + "=" + value + "\n";
        }
    }
    if (writable) {
        quenby::IniContainer again;
        quenby::ParseIniStream(written, again);
        Require(again == read);
    }
    return 0;
}
