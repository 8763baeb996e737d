#pragma once

// The program's command line: splitting it into tokens, recording switches and their values, and
// turning the recorded switches into the files to open or convert, or the scripts to run.

#include <wx/string.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class ScriptBatch;

// One token of a command line, with the quotes of a quoted token removed.
struct CommandLineToken {
    wxString text;
    bool quoted = false;
};

// Splits a whole command line (program path included) into tokens: blanks separate tokens, a
// quoted token may hold blanks, and two quotes in a row inside it stand for one quote.
std::vector<CommandLineToken> SplitCommandLine(const wxString& commandLine);

// Builds a command line that SplitCommandLine splits back into exactly these arguments.
wxString JoinCommandLine(const std::vector<wxString>& arguments);

// True when a token is a switch: "-name" or "/name" where name is one of the program's switches.
// Any other token is a value, so absolute paths ("/home/...") and file names that begin with "-"
// are taken as the files they name.
bool IsCommandLineSwitch(const wxString& token);

// Whether a name is one of the program's switches (case ignored).
bool IsKnownSwitchName(const wxString& name);

class CommandLineOptions {
public:
    // Switch names in plain case-sensitive order; values in the order first given, no duplicates.
    using SwitchTable = std::map<wxString, std::vector<wxString>>;

    // Splits the text and records its tokens in order, adding to what is already held.
    void Parse(const wxString& commandLine);
    // Records one token: a switch becomes the current switch, a value is added to it.
    void AddToken(const wxString& text, bool isSwitch);
    // The values of the first switch whose name equals the given one without regard to case, or
    // null when there is none.
    const std::vector<wxString>* Find(const wxString& name) const;
    // Empties the switch table and the current switch; the flags stay.
    void Clear();

    const SwitchTable& GetSwitches() const { return switches; }

    wxString currentSwitch = "unknown";
    SwitchTable switches;
    // Set to 1 by their switches, never cleared.
    int32_t config = 0;
    int32_t info = 0;
    int32_t help = 0;
    int32_t log = 0;
    int32_t verbose = 0;
};

// The files that the command line asked to open or convert, one list for the process.
class PendingFiles {
public:
    enum Mode : int32_t { kOpenPdf = 0, kOpenPdfA = 1, kConvert = 2 };

    // Replaces the list by a copy of the given one.
    static void Set(const std::vector<wxString>& files);
    static size_t GetCount();
    // The caller keeps the index below GetCount().
    static wxString GetAt(size_t index);
    static int32_t GetMode();
    static void SetMode(int32_t mode);
    // Empties the list and sets the mode back to opening plain PDF. The post-start work calls it
    // once it has used the files, so a later start-up message or hand-over does not open them
    // again.
    static void Clear();
};

// The files an entry's values stand for: wildcard patterns expanded to the matching files (not
// folders, sorted by name), every other value taken as it is; relative names are made absolute
// against baseFolder, which is the current folder of the process whose command line it is.
std::vector<wxString> CollectCommandLineFiles(const std::vector<wxString>& values,
                                              const wxString& baseFolder);

// True when a value holds a wildcard ("*" or "?").
bool IsWildcardPattern(const wxString& value);

// Turns the recorded switches into the pending files and their mode, or into the script list.
// Relative names and wildcards are resolved against baseFolder.
void ApplyCommandLineOptions(const CommandLineOptions& options, const wxString& baseFolder,
                             ScriptBatch& scripts);

// ---- Arguments as the system gives them.

// File names are bytes: an argument is read as UTF-8 whatever the locale says, and a byte that is
// not part of valid UTF-8 is kept in a private-use character, so FileNameBytes gives back
// exactly the bytes that came in.
wxString ArgumentFromBytes(std::string_view bytes);
std::string FileNameBytes(const wxString& name);

// The process's arguments, kept by the process entry before the toolkit converts them.
void SetProgramArguments(int argc, const char* const* argv);
const std::vector<wxString>& GetProgramArguments();

// ---- The command line of the run, for the application object.

// The switches of the run; the program's own command line and every handed-over one add to it.
CommandLineOptions& GetCommandLineOptions();
// The program's own command line (program path first), recorded when there is more than one
// argument. Each argument is one token as given: its blanks and quotes are its own.
void ParseProgramCommandLine(const std::vector<wxString>& arguments);
// Applies the run's switches, resolving names against the current folder.
void ApplyProgramCommandLine();
// A command line handed over by a second instance: parsed into the run's switches and applied,
// with names resolved against baseFolder.
void TakeCommandLine(const wxString& commandLine, const wxString& baseFolder);
// The command line a second instance hands over: its arguments joined, with the relative file
// names and patterns of "i" and "c" made absolute against its own current folder, because the
// running instance works in a folder of its own.
wxString BuildHandOverCommandLine(const std::vector<wxString>& arguments, const wxString& currentFolder);
