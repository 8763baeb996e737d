// The printer's INF file, made to name this product's printer and driver files.
#include "printer_setup/hollin_internal.h"

#include "options/model/printer_environment.h"

#include "platform/storage/files.h"

#include <string>

namespace hollin {

namespace {

// An INF file of a printer driver is a few kilobytes; a larger file is not the one we ship.
constexpr std::size_t kMaxInfBytes = std::size_t{16} << 20;

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
    for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::string CustomizeInfText(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    const CPrinterEnvironment* env = GetPrinterEnvironment();
    ReplaceAll(text, u"_TARVOPRINTER", env->GetPrinterName());
    ReplaceAll(text, u"_TARVOGRAPHICS", env->GetGraphicsDriverName());
    ReplaceAll(text, u"_TARVOUI", env->GetUIDriverName());
    ReplaceAll(text, u"_TARVOHLP", env->GetHelpFileName());
    ReplaceAll(text, u"_TARVOPCD", env->GetDataFileName());
    std::string out;
    out.reserve(text.size() * 2 + 1);
    for (const char16_t unit : text) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    if (bytes.size() % 2 != 0) {
        out += bytes.back();
    }
    return out;
}

void CustomizeInfFile(const std::filesystem::path& sourceFolder) {
    const std::filesystem::path path =
        sourceFolder / std::filesystem::path(std::u16string(GetPrinterEnvironment()->GetInfFileName()));
    // The source folder may be one others can write to: only our own regular file is read (no
    // link followed, no FIFO waited on), and the new text replaces it whole.
    std::string bytes;
    if (!platform::files::ReadRegularFile(path, kMaxInfBytes, bytes, true) ||
        !platform::files::ReplaceFile(path, CustomizeInfText(bytes))) {
        WriteSetupLog("\nFailed to customize inf file.");
    }
}

}  // namespace hollin
