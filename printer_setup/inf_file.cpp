// The printer's INF file, made to name this product's printer and driver files.
#include "printer_setup/hollin_internal.h"

#include "options/model/printer_environment.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace hollin {

namespace {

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
    try {
        const std::filesystem::path path =
            sourceFolder / std::filesystem::path(std::u16string(GetPrinterEnvironment()->GetInfFileName()));
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            throw std::runtime_error("no INF file");
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) {
            throw std::runtime_error("INF file unreadable");
        }
        in.close();
        const std::string text = CustomizeInfText(bytes);
        // A whole new file renamed over the old one: a shorter text leaves no stale tail behind.
        const std::filesystem::path temp = path.string() + ".new";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            out.close();
            if (!out) {
                std::error_code ec;
                std::filesystem::remove(temp, ec);
                throw std::runtime_error("INF file not written");
            }
        }
        std::error_code ec;
        std::filesystem::rename(temp, path, ec);
        if (ec) {
            std::filesystem::remove(temp, ec);
            throw std::runtime_error("INF file not replaced");
        }
    } catch (const std::exception&) {
        WriteSetupLog("\nFailed to customize inf file.");
    }
}

}  // namespace hollin
