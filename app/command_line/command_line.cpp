/*
 * Turns command-line text or an argument array into a table of switches with their values, then
 * into pending files with a mode, or into a script batch. Text goes through SplitCommandLine,
 * while the process's own arguments are recorded one by one; both end in AddToken, which files
 * each value under the current switch. ApplyCommandLineOptions then reads the table, so recording
 * has to come first. The switch table, the pending files and the program arguments are
 * function-local statics shared by the whole process. For a second instance,
 * BuildHandOverCommandLine produces text that the same splitter can read back.
 */
#include "app/command_line/command_line.h"

#include "app/command_line/command_script.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/strconv.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// The whole name after the dash or slash is compared with these, ignoring case. A name missing
// here makes its token an ordinary value of the current switch.
const char* const kKnownSwitches[] = {"c", "i", "f", "Info", "help", "h", "?", "Config", "log", "Verbose"};

// "*" and "?" only: file names here may hold "[" and "{" as plain characters.
bool MatchWildcard(const wxString& pattern, const wxString& name) {
    // Greedy match that remembers the latest star and the place in the name where its text begins.
    // With "a*bc" and "abbc" the star first takes nothing, "b" matches, then "c" fails against the
    // second "b"; the star is widened to take the first "b" and the rest matches. Letters are
    // compared with regard to case.
    size_t p = 0;
    size_t n = 0;
    size_t starP = wxString::npos;
    size_t starN = 0;
    while (n < name.length()) {
        if (p < pattern.length() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.length() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != wxString::npos) {
            // Mismatch after a star: let the star swallow one more character and retry the pattern
            // just behind it.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end may stand for nothing, so "a*" matches "a".
    while (p < pattern.length() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.length();
}

// Environment variables are not among the flags, so a "$" in a file name stays as it is.
// "../b.pdf" against "/home/u/docs" becomes "/home/u/b.pdf".
wxFileName MakeAbsolute(const wxString& value, const wxString& baseFolder) {
    wxFileName name(value);
    name.Normalize(wxPATH_NORM_ABSOLUTE | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE, baseFolder);
    return name;
}

// Appends the matches of one pattern to out, or nothing when the folder cannot be listed or
// nothing matches.
void ExpandWildcard(const wxString& value, const wxString& baseFolder, std::vector<wxString>& out) {
    wxFileName pattern = MakeAbsolute(value, baseFolder);
    const wxString folder = pattern.GetPath();
    const wxString mask = pattern.GetFullName();
    // As with the toolkit's file finder, wildcards work in the last part of the name only.
    if (IsWildcardPattern(folder) || mask.empty()) {
        return;
    }
    // Matches are gathered apart from out so that the sort below orders this pattern's files only
    // and leaves those of earlier values in place.
    std::vector<wxString> found;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing; the loop then ends
    // with what was found so far.
    std::filesystem::directory_iterator it(ToFileSystemPath(folder), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // A separate error code, so an entry whose type cannot be read is skipped without ending
        // the loop. Symbolic links are followed, so a link to a regular file counts.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) {
            continue;
        }
        const wxString name = ArgumentFromBytes(it->path().filename().native());
        if (name.empty()) {
            continue;
        }
        // Hidden files only match a pattern that asks for them.
        if (name[0] == '.' && mask[0] != '.') {
            continue;
        }
        if (MatchWildcard(mask, name)) {
            found.push_back(wxFileName(folder, name).GetFullPath());
        }
    }
    // Directory order is not stable; name order is what a user expects of "*.pdf".
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
}

// The values of the first switch whose name equals the given one without regard to case.
template <typename Table>
auto FindSwitch(Table& table, const wxString& name) -> decltype(&table.begin()->second) {
    // The map orders its keys with regard to case, so its own find would miss "I" when "i" is
    // stored; hence the walk. The pointer returned stays valid while other switches are added,
    // since map nodes do not move.
    for (auto& [switchName, values] : table) {
        if (switchName.IsSameAs(name, false)) {
            return &values;
        }
    }
    return nullptr;
}

struct PendingState {
    std::vector<wxString> files;
    int32_t mode = PendingFiles::kOpenPdf;
};

PendingState& Pending() {
    static PendingState state;
    return state;
}

}  // namespace

// A quote opens a quoted token only at the token's start: a"b c" splits into a"b and c". An
// unclosed quote takes the rest of the text, and "" yields an empty token.
std::vector<CommandLineToken> SplitCommandLine(const wxString& commandLine) {
    std::vector<CommandLineToken> tokens;
    // The text ends at its first NUL, as a C string would.
    const wxString text = commandLine.substr(0, commandLine.find(wxUniChar(0)));
    const size_t length = text.length();
    size_t i = 0;
    while (i < length) {
        if (text[i] == ' ') {  // blanks only; a tab is an ordinary character
            ++i;
            continue;
        }
        CommandLineToken token;
        if (text[i] == '"') {
            token.quoted = true;
            ++i;
            while (i < length) {
                if (text[i] == '"') {
                    // A doubled quote is tested before a closing one, so "a""b" gives the single
                    // token a"b.
                    if (i + 1 < length && text[i + 1] == '"') {
                        token.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;  // the closing quote; the next token may follow without a blank
                    break;
                }
                token.text += text[i++];
            }
        } else {
            while (i < length && text[i] != ' ') {
                token.text += text[i++];
            }
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

wxString JoinCommandLine(const std::vector<wxString>& arguments) {
    wxString line;
    for (const wxString& arg : arguments) {
        if (!line.empty()) {
            line += ' ';
        }
        // An empty argument is quoted too, since it would otherwise vanish when split. Tabs need
        // no quotes because the splitter does not break at them.
        if (!arg.empty() && arg.find_first_of(" \"") == wxString::npos) {
            line += arg;
            continue;
        }
        // Inner quotes are doubled before the outer pair is added: say "hi" becomes "say ""hi""".
        wxString quoted = arg;
        quoted.Replace("\"", "\"\"");
        line += '"' + quoted + '"';
    }
    return line;
}

bool IsKnownSwitchName(const wxString& name) {
    for (const char* known : kKnownSwitches) {
        if (name.IsSameAs(known, false)) {
            return true;
        }
    }
    return false;
}

// "/h" is a switch but "/home/a.pdf" is a value, since the full remainder must be a known name. A
// lone "-" and "--help" are values for the same reason.
bool IsCommandLineSwitch(const wxString& token) {
    return !token.empty() && (token[0] == '-' || token[0] == '/') && IsKnownSwitchName(token.substr(1));
}

void CommandLineOptions::Parse(const wxString& commandLine) {
    for (const CommandLineToken& token : SplitCommandLine(commandLine)) {
        const bool isSwitch = IsCommandLineSwitch(token.text);
        AddToken(isSwitch ? token.text.substr(1) : token.text, isSwitch);
    }
}

// A switch repeated in another case reuses its first entry: "-i a.pdf -I a.pdf b.pdf" leaves one
// entry "i" with a.pdf and b.pdf. The flags are set only when an entry is created.
void CommandLineOptions::AddToken(const wxString& text, bool isSwitch) {
    if (isSwitch) {
        currentSwitch = text;
        if (!Find(text)) {
            switches.emplace(text, std::vector<wxString>());
            if (text.IsSameAs("Verbose", false)) {
                verbose = 1;
            } else if (text.IsSameAs("Info", false)) {
                info = 1;
            } else if (text.IsSameAs("Config", false)) {
                config = 1;
            } else if (text.IsSameAs("help", false) || text.IsSameAs("h", false) ||
                       text.IsSameAs("?", false)) {
                help = 1;
            } else if (text.IsSameAs("log", false)) {
                log = 1;
            }
        }
        return;
    }
    // Values that come before the first switch land under the initial name "unknown", whose entry
    // is created here on demand.
    std::vector<wxString>* values = FindSwitch(switches, currentSwitch);
    if (!values) {
        switches.emplace(currentSwitch, std::vector<wxString>{text});
        return;
    }
    if (std::find(values->begin(), values->end(), text) == values->end()) {
        values->push_back(text);
    }
}

const std::vector<wxString>* CommandLineOptions::Find(const wxString& name) const {
    return FindSwitch(switches, name);
}

void CommandLineOptions::Clear() {
    switches.clear();
    currentSwitch.clear();
}

// Leaves the mode alone, so a caller that needs a particular one sets it as well.
void PendingFiles::Set(const std::vector<wxString>& files) {
    Pending().files = files;
}

size_t PendingFiles::GetCount() {
    return Pending().files.size();
}

// An index past the end gives an empty string instead of reading outside the list.
wxString PendingFiles::GetAt(size_t index) {
    const auto& files = Pending().files;
    return index < files.size() ? files[index] : wxString();
}

int32_t PendingFiles::GetMode() {
    return Pending().mode;
}

void PendingFiles::SetMode(int32_t mode) {
    Pending().mode = mode;
}

void PendingFiles::Clear() {
    Pending() = PendingState();
}

bool IsWildcardPattern(const wxString& value) {
    return value.find_first_of("*?") != wxString::npos;
}

// Empty values are skipped. A plain name is kept even if no such file exists, while a pattern
// without matches adds nothing. Results are not compared with each other, so "a.pdf" and "*.pdf"
// can both yield the same file.
std::vector<wxString> CollectCommandLineFiles(const std::vector<wxString>& values,
                                              const wxString& baseFolder) {
    std::vector<wxString> files;
    for (const wxString& value : values) {
        if (value.empty()) {
            continue;
        }
        if (IsWildcardPattern(value)) {
            ExpandWildcard(value, baseFolder, files);
        } else {
            files.push_back(MakeAbsolute(value, baseFolder).GetFullPath());
        }
    }
    return files;
}

void ApplyCommandLineOptions(const CommandLineOptions& options, const wxString& baseFolder,
                             ScriptBatch& scripts) {
    // "c" takes precedence: when it is present, "i" and "f" are not looked at.
    if (const auto* convert = options.Find("c")) {
        PendingFiles::Set(CollectCommandLineFiles(*convert, baseFolder));
        PendingFiles::SetMode(PendingFiles::kConvert);
        return;
    }
    const auto* open = options.Find("i");
    std::vector<wxString> files = open ? CollectCommandLineFiles(*open, baseFolder) : std::vector<wxString>();
    const auto* format = options.Find("f");
    // Only the first value of "f" counts.
    const wxString kind = format && !format->empty() ? format->front() : wxString();
    // Without files, only "f pdf" has an effect: it empties the pending list and sets the plain
    // mode. Otherwise the pending state stays untouched.
    if (files.empty()) {
        if (format && kind.IsSameAs("pdf", false)) {
            PendingFiles::Set({});
            PendingFiles::SetMode(PendingFiles::kOpenPdf);
        }
        return;
    }
    // Script files go to the batch instead of the pending list, which keeps its content.
    if (format && kind.IsSameAs("script", false)) {
        scripts.Assign(files);
        return;
    }
    PendingFiles::Set(files);
    // With no "f" the files are pending under whatever mode was set before.
    if (!format) {
        return;
    }
    if (kind.IsSameAs("pdfa", false)) {
        PendingFiles::SetMode(PendingFiles::kOpenPdfA);
    } else if (kind.IsSameAs("pdf", false)) {
        PendingFiles::SetMode(PendingFiles::kOpenPdf);
    }
}

CommandLineOptions& GetCommandLineOptions() {
    static CommandLineOptions options;
    return options;
}

void ParseProgramCommandLine(const std::vector<wxString>& arguments) {
    // A start with just the program path records nothing, so applying the options afterwards
    // changes nothing on its account.
    if (arguments.size() <= 1) {
        return;
    }
    CommandLineOptions& options = GetCommandLineOptions();
    // The program path is a value like any other before the first switch.
    options.AddToken(arguments[0], false);
    for (size_t i = 1; i < arguments.size(); ++i) {
        const wxString& arg = arguments[i];
        const bool isSwitch = IsCommandLineSwitch(arg);
        options.AddToken(isSwitch ? arg.substr(1) : arg, isSwitch);
    }
}

void ApplyProgramCommandLine() {
    // The folder is taken as bytes and converted like the arguments, so a name that is not valid
    // UTF-8 survives; wxGetCwd serves only when that query fails.
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    ApplyCommandLineOptions(GetCommandLineOptions(), ec ? wxGetCwd() : ArgumentFromBytes(cwd.native()),
                            GetScriptBatch());
}

namespace {

// Invalid bytes go to private-use characters and come back from them.
const wxMBConvUTF8& FileNameConversion() {
    static const wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

std::vector<wxString>& ProgramArguments() {
    static std::vector<wxString> arguments;
    return arguments;
}

}  // namespace

wxString ArgumentFromBytes(std::string_view bytes) {
    if (bytes.empty()) {
        return wxString();
    }
    return wxString(bytes.data(), FileNameConversion(), bytes.size());
}

std::string FileNameBytes(const wxString& name) {
    if (name.empty()) {
        return std::string();
    }
    // The buffer must stay in a local, as the string is copied out of its memory. It has to be the
    // same conversion that ArgumentFromBytes uses, or the private-use characters would not turn
    // back into their bytes.
    const wxCharBuffer bytes = name.mb_str(FileNameConversion());
    return std::string(bytes.data(), bytes.length());
}

void SetProgramArguments(int argc, const char* const* argv) {
    std::vector<wxString>& arguments = ProgramArguments();
    arguments.clear();
    // Stops at argc or at the first null pointer, whichever comes first; a null argv leaves the
    // list empty.
    for (int i = 0; i < argc && argv && argv[i]; ++i) {
        arguments.push_back(ArgumentFromBytes(argv[i]));
    }
}

const std::vector<wxString>& GetProgramArguments() {
    return ProgramArguments();
}

void TakeCommandLine(const wxString& commandLine, const wxString& baseFolder) {
    GetCommandLineOptions().Parse(commandLine);
    ApplyCommandLineOptions(GetCommandLineOptions(), baseFolder, GetScriptBatch());
}

wxString BuildHandOverCommandLine(const std::vector<wxString>& arguments, const wxString& currentFolder) {
    std::vector<wxString> out;
    wxString current;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const wxString& arg = arguments[i];
        if (i > 0 && IsCommandLineSwitch(arg)) {
            // Only remembers the switch; the token itself is still added below with its dash or
            // slash.
            current = arg.substr(1);
        } else if (i > 0 && !arg.empty() && (current.IsSameAs("i", false) || current.IsSameAs("c", false))) {
            out.push_back(MakeAbsolute(arg, currentFolder).GetFullPath());
            continue;
        }
        out.push_back(arg);
    }
    return JoinCommandLine(out);
}
