#include "libs/dorvik/pdf_file.h"

#include <fstream>
#include <string_view>

namespace {

// wchar_t holds UTF-32 here; file names on disk are UTF-8 whatever the C locale says.
std::u8string ToUtf8(const wchar_t* text) {
    std::u8string out;
    for (; *text; ++text) {
        auto c = static_cast<char32_t>(*text);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char8_t>(c);
        } else if (c < 0x800) {
            out += static_cast<char8_t>(0xC0 | (c >> 6));
            out += static_cast<char8_t>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char8_t>(0xE0 | (c >> 12));
            out += static_cast<char8_t>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char8_t>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char8_t>(0xF0 | (c >> 18));
            out += static_cast<char8_t>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char8_t>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char8_t>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

bool PDFFileIsPdf(const wchar_t* fileName) {
    if (!fileName || !*fileName) {
        return false;
    }
    return PDFFileIsPdf(std::filesystem::path(ToUtf8(fileName)));
}

bool PDFFileIsPdf(const std::filesystem::path& fileName) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) {
        return false;
    }
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        return false;
    }
    char head[1024];
    in.read(head, sizeof head);
    std::string_view text(head, static_cast<size_t>(in.gcount()));
    return text.find("%PDF-") != std::string_view::npos;
}
