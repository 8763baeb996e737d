// Shell links written and read as freedesktop desktop entries.
#include "platform/desktop/shortcut.h"

#include "platform/base/errors.h"
#include "platform/storage/files.h"
#include "platform/storage/storage_paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform::shortcut {

namespace fs = std::filesystem;

namespace {

// Load compares whole lines with this name, so the brackets belong to it.
constexpr char kGroup[] = "[Desktop Entry]";
// "X-<company>-IconIndex": the vendor prefix desktop entries give keys of their own.
const std::string kIconIndexKey = std::string("X-") + storage_paths::kCompany + "-IconIndex";

// The escapes every string value of an entry takes.
std::string EscapeValue(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            // Only position 0 matters: " a b" becomes "\sa b". Load skips plain blanks right after
            // '=' but keeps those further on, so they need no escape.
            case ' ':
                out += i == 0 ? "\\s" : " ";
                break;  // a leading blank would be trimmed
            default:
                out += c;
        }
    }
    return out;
}

// The inverse of EscapeValue. A backslash before a character without a meaning of its own gives
// that character, so two backslashes give one and "\;" gives ";". A lone backslash at the end of
// the text is kept.
std::string UnescapeValue(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (const char next = text[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                out += next;
        }
    }
    return out;
}

// One argument of the Exec line: quoted when it holds a character the launcher would read
// otherwise, with "%" doubled so it is never taken for a field code.
std::string ExecArgument(std::string_view arg) {
    // An empty argument needs quotes too, or it would vanish between the blanks of the line. "%"
    // is not in the set because doubling works without quotes: 50% becomes 50%%.
    const std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool quote = arg.empty() || arg.find_first_of(reserved) != std::string_view::npos;
    std::string out = quote ? "\"" : "";
    for (const char c : arg) {
        if (c == '%') {
            out += "%%";
            continue;
        }
        // Inside double quotes these four characters take a backslash. Save then passes the
        // finished line through EscapeValue, which doubles each backslash again, so one backslash
        // in an argument is four in the file. Load takes the two layers off in reverse order.
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            out += '\\';
        }
        out += c;
    }
    return quote ? out + "\"" : out;
}

// Blank-separated arguments with double quotes grouping blanks. The Exec line's rules add
// backslash escapes inside quotes and "%%" for "%".
std::vector<std::string> Tokenize(std::string_view line, bool execRules) {
    // inArg tells an argument that is still empty from no argument at all: "" sets it while
    // current stays empty, so an empty argument is returned, whereas a run of blanks yields
    // nothing. Quotes may open in mid-argument: a"b c"d is the single argument ab cd.
    std::vector<std::string> args;
    std::string current;
    bool inArg = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool hasNext = i + 1 < line.size();
        // Tested first so that the pair shrinks to one "%" inside and outside quotes alike. A
        // single "%" falls through to the plain characters and stays, which lets Load find a
        // trailing "%F".
        if (execRules && c == '%' && hasNext && line[i + 1] == '%') {
            current += line[++i];
            inArg = true;
        } else if (c == '"') {
            quoted = !quoted;
            inArg = true;
        } else if (execRules && quoted && c == '\\' && hasNext) {
            // The character after the backslash is taken as text, so an escaped quote does not
            // close the quoted part. Without execRules a backslash is an ordinary character.
            current += line[++i];
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inArg) {
                args.push_back(std::move(current));
                // A moved-from string has an unspecified value, so it is emptied before the next
                // argument is gathered in it.
                current.clear();
                inArg = false;
            }
        } else {
            current += c;
            inArg = true;
        }
    }
    // The last argument has no blank after it to end it. A quote left open also ends here, having
    // taken in the rest of the line.
    if (inArg) {
        args.push_back(std::move(current));
    }
    return args;
}

// Turns the arguments from index `from` on back into text that SplitArguments can split; Load
// passes 1 to leave out the program. Empty arguments and those with blanks get quotes, as they
// would otherwise be lost or split: app, -o, "a b" gives -o "a b".
std::string JoinArguments(const std::vector<std::string>& args, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < args.size(); ++i) {
        const bool quote = args[i].empty() || args[i].find_first_of(" \t") != std::string::npos;
        out += (out.empty() ? "" : " ") + (quote ? "\"" + args[i] + "\"" : args[i]);
    }
    return out;
}

}  // namespace

// An empty variable counts as unset. Nothing checks that a folder exists or is listed once, so a
// caller has to expect missing folders and repeats.
std::vector<fs::path> CommonApplicationFolders() {
    const char* variable = std::getenv("XDG_DATA_DIRS");
    const std::string_view dirs =
        variable != nullptr && *variable != '\0' ? variable : "/usr/local/share:/usr/share";
    std::vector<fs::path> folders;
    // min turns "no further colon" into the end of the text, and the last step sets from to size +
    // 1, which ends the loop. "/a::b:/c" gives the pieces "/a", "", "b" and "/c", of which the
    // empty and the relative one are dropped.
    for (std::size_t from = 0; from <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', from), dirs.size());
        const fs::path dir(dirs.substr(from, end - from));
        if (dir.is_absolute()) {
            folders.push_back(dir / "applications");
        }
        from = end + 1;
    }
    return folders;
}

std::vector<std::string> SplitArguments(std::string_view arguments) {
    return Tokenize(arguments, false);
}

HRESULT ShellLink::SetPath(const fs::path& target) {
    // The earlier target stays when an empty one is refused.
    if (target.empty()) {
        return E_INVALIDARG;
    }
    target_ = target;
    return S_OK;
}

HRESULT ShellLink::SetArguments(std::string_view arguments) {
    arguments_ = arguments;
    return S_OK;
}

HRESULT ShellLink::SetIconLocation(const fs::path& icon, int index) {
    icon_ = icon;
    iconIndex_ = index;
    return S_OK;
}

HRESULT ShellLink::SetWorkingDirectory(const fs::path& folder) {
    workingDir_ = folder;
    return S_OK;
}

HRESULT ShellLink::SetDescription(std::string_view description) {
    description_ = description;
    return S_OK;
}

HRESULT ShellLink::SetMimeTypes(std::string_view mimeTypes) {
    mimeTypes_ = mimeTypes;
    return S_OK;
}

HRESULT ShellLink::Save(const fs::path& file) const {
    if (target_.empty()) {
        return E_FAIL;
    }
    // arguments_ follows the plain rule and Exec a stricter one, so the text is split by the first
    // and each argument is quoted anew by the second.
    std::string exec = ExecArgument(target_.string());
    for (const auto& arg : SplitArguments(arguments_)) {
        exec += " " + ExecArgument(arg);
    }
    // Appended raw: ExecArgument would double the "%" and make the field code plain text.
    if (!mimeTypes_.empty()) {
        exec += " %F";
    }
    std::string text = std::string(kGroup) + "\nType=Application\n";
    // stem() drops just the last ending, so "My.App.desktop" is named My.App.
    text += "Name=" + EscapeValue(file.stem().string()) + "\n";
    text += "Exec=" + EscapeValue(exec) + "\n";
    if (!icon_.empty()) {
        text += "Icon=" + EscapeValue(icon_.string()) + "\n";
        text += kIconIndexKey + "=" + std::to_string(iconIndex_) + "\n";
    }
    if (!workingDir_.empty()) {
        text += "Path=" + EscapeValue(workingDir_.string()) + "\n";
    }
    if (!description_.empty()) {
        text += "Comment=" + EscapeValue(description_) + "\n";
    }
    if (!mimeTypes_.empty()) {
        text += "MimeType=" + EscapeValue(mimeTypes_) + "\n";
    }
    text += "Terminal=false\n";

    files::ReplaceOptions options;
    options.mode = 0755;
    if (files::ReplaceFile(file, text, options))
        return S_OK;
    // The temporary file is made in the link's folder: ENOENT means the folder is missing.
    return HRESULT_FROM_WIN32(errno == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
}

// Gathers the main group's keys with their value escapes undone, then fills a second ShellLink and
// moves it into this one as the last step. Every failure returns before that move, which is what
// leaves this link unchanged.
HRESULT ShellLink::Load(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    std::map<std::string, std::string, std::less<>> values;
    bool inGroup = false;
    for (std::string line; std::getline(in, line);) {
        // getline splits at '\n' only, so a file with CRLF endings leaves a '\r' that would spoil
        // the comparison with kGroup and end up in the values.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Any other group header switches collecting off, so an Exec key of an action group is
            // not mistaken for the entry's own.
            inGroup = line == kGroup;
            continue;
        }
        const auto eq = line.find('=');
        if (inGroup && eq != std::string::npos) {
            auto trim = [](std::string_view s) {
                const auto b = s.find_first_not_of(" \t");
                const auto e = s.find_last_not_of(" \t");
                return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
            };
            // Blanks around '=' are no part of key or value; those a value ends with are.
            std::string_view value = std::string_view(line).substr(eq + 1);
            // For a value of blanks only, the search gives npos and min cuts that to the value's
            // length, leaving it empty. The blanks go before UnescapeValue runs, so a leading "\s"
            // survives as a real blank.
            value.remove_prefix(std::min(value.size(), value.find_first_not_of(" \t")));
            // emplace keeps the first value when a key is repeated.
            values.emplace(trim(std::string_view(line).substr(0, eq)), UnescapeValue(value));
        }
    }
    const auto type = values.find("Type");
    const auto exec = values.find("Exec");
    if (type == values.end() || type->second != "Application" || exec == values.end()) {
        return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
    }
    // The value escapes are gone by now; this takes off the quoting of the Exec line.
    auto args = Tokenize(exec->second, true);
    // A blank Exec line yields no argument and "" yields an empty one; neither names a program.
    if (args.empty() || args.front().empty()) {
        return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
    }
    auto value = [&](const std::string& key) {
        const auto it = values.find(key);
        return it != values.end() ? it->second : std::string();
    };
    ShellLink link;
    link.mimeTypes_ = value("MimeType");
    // The field code stands for the files a launcher passes, no argument of the link's own.
    if (!link.mimeTypes_.empty() && args.size() > 1 && args.back() == "%F") {
        args.pop_back();
    }
    link.target_ = args.front();
    link.arguments_ = JoinArguments(args, 1);
    link.icon_ = value("Icon");
    const std::string index = value(kIconIndexKey);
    char* end = nullptr;
    // end must reach the end of the text, so "3" gives 3 while "3x" gives 0, as a missing key
    // does.
    const long parsed = std::strtol(index.c_str(), &end, 10);
    link.iconIndex_ = !index.empty() && *end == '\0' ? static_cast<int>(parsed) : 0;
    link.workingDir_ = value("Path");
    link.description_ = value("Comment");
    *this = std::move(link);
    return S_OK;
}

DWORD DeleteLink(const fs::path& file) {
    std::error_code ec;
    // symlink_status looks at a symbolic link itself. A link to a folder is therefore not taken
    // for a folder, a dangling link still counts as present, and remove deletes the link and not
    // what it points to.
    const auto status = fs::symlink_status(file, ec);
    if (!fs::exists(status)) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (fs::is_directory(status)) {
        return ERROR_ACCESS_DENIED;
    }
    return fs::remove(file, ec) && !ec ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

}  // namespace platform::shortcut
