/*
 * Recognises a PDF by its header bytes, whatever the file is called. The wide-string form turns
 * down null and empty names, converts the others to UTF-8 and leaves the reading to the path form.
 */
#include "libs/dorvik/pdf_file.h"

#include "platform/base/utf16.h"

#include <fstream>
#include <string_view>

namespace {

// wchar_t holds UTF-32 here; file names on disk are UTF-8 whatever the C locale says.
std::string ToUtf8(const wchar_t* text) {
    std::string out;
    for (; *text; ++text)
        platform::AppendUtf8(out, static_cast<char32_t>(*text));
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
    // A file shorter than the buffer fills only part of it, so the search covers just the bytes
    // read.
    std::string_view text(head, static_cast<size_t>(in.gcount()));
    return text.find("%PDF-") != std::string_view::npos;
}
