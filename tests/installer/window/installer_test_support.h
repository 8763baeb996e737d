#pragma once
// Fixture of the set-up program's tests: a private user scope, recorded message boxes, and the
// process-wide hooks put back after every test.

#include "installer/core/installer_log.h"
#include "installer/wizard/messages.h"
#include "installer/setup/prerequisites.h"
#include "installer/setup/sfx_cabinet.h"
#include "installer/setup/system_queries.h"
#include "installer/setup/working_folder.h"
#include "tests/support/temp_scope.h"
#include "tests/support/test_run.h"

#include "platform/download/download.h"
#include "platform/storage/folders.h"
#include "platform/desktop/shortcut.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace quenby::test {

// The files below a folder, by relative path, with their bytes.
inline std::map<std::string, std::string> FileTree(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file())
            files[std::filesystem::relative(it->path(), folder).string()] =
                penvale::test::ReadFile(it->path());
    }
    return files;
}

// Whether the product's desktop entry was made: on the user's desktop, or for every user in an
// applications folder.
inline bool DesktopEntryMade(const std::string& name) {
    namespace folders = platform::folders;
    bool made =
        std::filesystem::exists(folders::Get(folders::SpecialFolder::LocalAppData) / "applications" / name);
    for (const auto& folder : platform::shortcut::CommonApplicationFolders())
        made = made || std::filesystem::exists(folder / name);
    return made;
}

// The SHA-256 of a text as the configuration writes it (64 lower-case hex digits, as sha256sum
// prints it), taken with libsodium.
inline std::string Sha256Text(const std::string& bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : digest) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}

// String `id` of the set-up program's catalogue file for a language ("en", "ru"), read from the
// source file itself: the C string literals after its "/* id */" mark, joined.
inline std::string CatalogueText(unsigned id, const std::string& language = "en") {
    std::ifstream in(penvale::test::SourceDir() / ("resources/installer/strings_" + language + ".cpp"));
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string mark = "/* " + std::to_string(id) + " */";
    std::size_t at = source.find(mark);
    if (at == std::string::npos)
        return "<no string " + std::to_string(id) + ">";
    at += mark.size();
    std::string text;
    for (;;) {
        while (at < source.size() && std::isspace(static_cast<unsigned char>(source[at])))
            ++at;
        if (at >= source.size() || source[at] != '"')
            return text;
        for (++at; at < source.size() && source[at] != '"'; ++at) {
            if (source[at] != '\\') {
                text += source[at];
                continue;
            }
            const char escaped = source[++at];
            text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        }
        ++at;
    }
}

struct ShownBox {
    std::string text;
    std::string caption;
    unsigned style;
};

class InstallerTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        ResetLogFallback();
        ResetSystemQueries();
        ResetPrerequisites();
        SetLogFolderChooser(nullptr);
        // As the program does: the log's warning is a box.
        SetLogWarning([](const std::string& text, const std::string& caption) {
            QuenbyMessageBox(text, caption, kMbIconWarning);
        });
        SetFolderBrowser(nullptr);
        Tests_SetEmbeddedCabinet(std::nullopt);
        SetMessageBoxHandler([this](const std::string& text, const std::string& caption, unsigned style) {
            boxes.push_back({text, caption, style});
            if (!answers.empty())
                return answers[std::min(boxes.size(), answers.size()) - 1];
            return answer;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(nullptr);
        SetLogWarning(nullptr);
        SetLogFolderChooser(nullptr);
        SetFolderBrowser(nullptr);
        Tests_SetEmbeddedCabinet(std::nullopt);
        ResetPrerequisites();
        ResetSystemQueries();
        ResetLogFallback();
    }

    std::vector<ShownBox> boxes;
    int answer = kIdOk;
    // When set, answers the boxes in turn (the last one repeats).
    std::vector<int> answers;
};

}  // namespace quenby::test
