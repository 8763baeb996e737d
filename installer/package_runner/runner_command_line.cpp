// msiexec's command line, as the set-up program and uninstall entries write it.
#include "installer/package_runner/runner_command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace quenby::runner {

namespace {

// Turns the words of a command line into a RunnerCommand, and separately judges whether a folder
// can be an installation target. The parser makes one pass from left to right, in which a switch
// that needs a value also consumes the word after it. It stops at the first word it refuses and
// names that word in the error text, so the command may be partly filled when it returns false.
// The folder check likewise reports only the first problem it meets. Nothing is kept between
// calls.
std::string Lower(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 0x7F would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Digits are allowed after the first character only: "A1" is a name, "1A" and the empty text are
// not.
bool IsPropertyName(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; });
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, nothing past U+10FFFF.
bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        // The lead byte fixes the sequence length and gives the top bits. E2 82 AC starts with
        // code 2, becomes 0x82, then 0x20AC. C0 and C1 could only start overlong forms, so they
        // are refused here and two-byte sequences need no range check later.
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + extra >= text.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (next & 0x3F);
        }
        // E0 80 80 would decode to 0, an overlong form; D800 to DFFF are surrogates; F4 90 80 80
        // would give 0x110000, past the last code point.
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10FFFF))) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace

std::string RunnerVersion() {
    return std::to_string(kRunnerSchema / 100) + "." + std::to_string(kRunnerSchema % 100 / 10) + ".0.0";
}

TargetFolderProblem CheckTargetFolder(const std::string& folder) {
    if (folder.empty() || folder.front() != '/') {
        return TargetFolderProblem::Relative;
    }
    // Compared as unsigned, the bytes of non-ASCII letters stay above 0x20 and are not taken for
    // control characters.
    if (std::any_of(folder.begin(), folder.end(),
                    [](unsigned char c) { return c < 0x20 || c == 0x7F || c == '"'; })) {
        return TargetFolderProblem::Character;
    }
    if (!IsUtf8(folder)) {
        return TargetFolderProblem::Encoding;
    }
    std::size_t start = 0;
    while (start < folder.size()) {
        std::size_t end = folder.find('/', start);
        if (end == std::string::npos) {
            end = folder.size();
        }
        // Lengths are in bytes, not letters. The empty names before the leading slash and between
        // doubled slashes pass. A single 2000-byte name is reported here, not as a folder that is
        // too long.
        if (end - start > kMaxNameLength) {
            return TargetFolderProblem::NameTooLong;
        }
        start = end + 1;
    }
    if (folder.size() > kMaxTargetFolderLength) {
        return TargetFolderProblem::TooLong;
    }
    return TargetFolderProblem::None;
}

// The limits are spelled out in these texts, so they must change together with kMaxNameLength and
// kMaxTargetFolderLength.
const char* TargetFolderProblemText(TargetFolderProblem problem) {
    switch (problem) {
        case TargetFolderProblem::None:
            return "usable";
        case TargetFolderProblem::Relative:
            return "is not an absolute folder";
        case TargetFolderProblem::Character:
            return "holds a control character or a double quote";
        case TargetFolderProblem::Encoding:
            return "is not UTF-8 text";
        case TargetFolderProblem::NameTooLong:
            return "holds a name longer than 255 bytes";
        case TargetFolderProblem::TooLong:
            return "is longer than 1024 bytes";
    }
    return "";
}

bool ParseRunnerCommandLine(const std::vector<std::string>& arguments, RunnerCommand& command,
                            std::string& error) {
    command = RunnerCommand{};
    error.clear();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word.empty()) {
            continue;
        }
        if (word.front() == '/' || word.front() == '-') {
            const std::string name = Lower(word.substr(1));
            // "/i" and "/x" take the package right after them, attached ("/x{code}") or next.
            const char first = name.empty() ? '\0' : name.front();
            // Help ends the parse at once: later words are not checked, and an action already read
            // is replaced.
            if (name == "?" || name == "help") {
                command.action = RunnerCommand::kVersion;
                return true;
            }
            if (first == 'i' || first == 'x' || name == "package" || name == "uninstall") {
                const bool remove = first == 'x' || name == "uninstall";
                std::string value;
                if (name == "package" || name == "uninstall" || name.size() == 1) {
                    if (i + 1 >= arguments.size()) {
                        error = word;
                        return false;
                    }
                    // The next word is taken whatever it begins with, since an absolute package
                    // path starts with "/" like a switch. Advancing i keeps the loop from reading
                    // it again.
                    value = arguments[++i];
                } else {
                    // Cut from the original word, not the lowered name, so the attached value
                    // keeps its case.
                    value = word.substr(2);
                }
                // A second action is refused even if it repeats the first: "/i a.msi /x b.msi"
                // fails with "/x" as the error.
                if (command.action != RunnerCommand::kNone || value.empty()) {
                    error = word;
                    return false;
                }
                command.action = remove ? RunnerCommand::kRemove : RunnerCommand::kInstall;
                command.package = value;
            } else if (first == 'q' || name == "passive" || name == "quiet") {
                command.quiet = true;
            } else if (first == 'l') {
                // "/l*v log", "/lv log", "/l* log": the flags only choose detail; the log says all.
                if (i + 1 >= arguments.size()) {
                    error = word;
                    return false;
                }
                command.logFile = arguments[++i];
            } else if (name == "norestart") {
                command.noRestart = true;
            } else {
                error = word;
                return false;
            }
            continue;
        }
        // Only the first "=" splits the word, so "A=b=c" sets A to "b=c".
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos || !IsPropertyName(word.substr(0, equals))) {
            error = word;
            return false;
        }
        std::string value = word.substr(equals + 1);
        // A value that reached us still in its quotes (one argument "NAME=\"v\"") loses them.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        command.properties.emplace_back(word.substr(0, equals), value);
    }
    // Reached when every word was acceptable but none chose an action, as with "/q" alone or no
    // words at all.
    if (command.action == RunnerCommand::kNone) {
        error = "no /i or /x";
        return false;
    }
    return true;
}

}  // namespace quenby::runner
