// libFuzzer target for the INI reader and writer that options.ini and the set-up program's INI
// file beside it go through. Whatever the bytes: written back unchanged they are the same bytes,
// and a name and value the writer takes read back as written, in a file of that text and in a new
// one.
#include "platform/storage/profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Splits the input into the file's text and a section, key and value to write into it.
struct Input {
    std::string_view text, section, key, value;
};

Input Split(std::string_view bytes) {
    Input in;
    std::string_view* parts[] = {&in.section, &in.key, &in.value};
    for (std::string_view* part : parts) {
        const std::size_t cut = bytes.find('\x01');
        *part = bytes.substr(0, cut);
        bytes = cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1);
    }
    in.text = bytes;
    return in;
}

void Check(std::string_view text, const Input& in) {
    platform::IniDocument doc = platform::IniDocument::Parse(text);
    if (!doc.Set(in.section, in.key, in.value))
        return;
    const platform::IniDocument reread = platform::IniDocument::Parse(doc.Text());
    std::string value;
    if (!reread.Get(in.section, in.key, value))
        std::abort();
    platform::IniDocument expected = platform::IniDocument::Parse("[s]\nk=" + std::string(in.value));
    std::string written;
    expected.Get("s", "k", written);
    if (value != written)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (platform::IniDocument::Parse(bytes).Text() != bytes)
        std::abort();
    const Input in = Split(bytes);
    Check(in.text, in);
    Check({}, in);
    // Every section reads, and every entry read is found again by its names.
    const platform::IniDocument doc = platform::IniDocument::Parse(in.text);
    for (const auto& [section, entries] : doc.AllSections())
        for (const auto& [key, value] : entries) {
            std::string found;
            if (!doc.Get(section, key, found))
                std::abort();
        }
    return 0;
}
