#pragma once

// Command scripts: files in PDF object syntax in which each command name (a bare keyword) follows
// a dictionary of its parameters. The batch reads all its files into one sequence of objects when
// it is assigned and runs them later, once.

#include "libs/dorvik/pdf_item.h"

#include <wx/string.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One command of a script as the reading finds it, before the engine is asked about it.
struct ScriptCommand {
    const CPdfKeyword* keyword = nullptr;        // the command name as written
    wxString fileName;                           // the script file it was read from
    const CPdfItem* parameters = nullptr;        // the object before the keyword; the keyword itself first
    const CPdfDictionary* dictionary = nullptr;  // parameters when it is a dictionary, else null
};

class CTarvoParameterBase;
class TarvoParameterList;

class ScriptBatch {
public:
    // Largest script file read; a bigger one is refused as a whole.
    static constexpr size_t kMaxFileSize = 16u << 20;

    ScriptBatch() = default;
    ScriptBatch(const ScriptBatch&) = delete;
    ScriptBatch& operator=(const ScriptBatch&) = delete;

    // Replaces the file names and reads the files.
    void Assign(const std::vector<wxString>& fileNames);
    bool HasFiles() const { return !fileNames_.empty(); }
    // Reads all files, in order, into the item list. A file that cannot be read (missing, a folder,
    // a pipe, not the user's to read) or a syntax error in any file leaves the whole list empty:
    // the files are one sequence, and no part of it runs without the rest. True when the list
    // holds objects afterwards.
    bool ReadFiles();
    // Forgets the files and their objects; the batch then has nothing to run.
    void Clear();

    const std::vector<wxString>& GetFileNames() const { return fileNames_; }
    const std::vector<std::unique_ptr<CPdfItem>>& GetItems() const { return items_; }
    // Problems found while reading, as lines for the trace ("Error: ..."), in the order found.
    const std::vector<wxString>& GetReadErrors() const { return readErrors_; }
    // The commands of the item list in order, each with its parameters object.
    std::vector<ScriptCommand> GetCommands() const;

    // Runs the commands through the engine's session, tracing every step; the first failure
    // stops the batch. `closeAsked`, when given, is asked before each command: once the program
    // is to close no further command runs (nor counts as done one that did not succeed meanwhile,
    // its question ended by the close, say). True when the batch ran to its end. A batch runs
    // once: afterwards it holds nothing, so a later start-up message or hand-over does not run it
    // again.
    bool Run(const std::function<bool()>& closeAsked = nullptr);

    // What stopped the last run: the command, where it was written (line 0 when the batch did not
    // get as far as a command) and the reason as the trace gives it, without its "Error: ". When
    // the close stopped it, that command and every one after it were not run: `notRun` of the
    // batch's `commands`.
    struct Failure {
        wxString command;
        wxString fileName;
        int line = 0;
        wxString reason;
        bool closed = false;
        size_t notRun = 0;
        size_t commands = 0;
    };
    // The last run's failure; empty when it ran to its end (or never ran).
    const Failure& GetFailure() const { return failure_; }

    // The document-engine command for a script command name (case ignored).
    static std::string MapCommandName(const std::string& scriptName);
    // Fills a command's declared parameters from the parameters object (a dictionary, or anything
    // else for none). True when every parameter took its value.
    static bool FillParameters(const TarvoParameterList& parameters, const CPdfItem* parametersObject);
    // Fills one parameter from its value, or from nothing when the key is missing.
    static bool FillParameter(const CPdfItem* value, CTarvoParameterBase* parameter);
    // The value under the key (exact case), or null; null for no dictionary.
    static const CPdfItem* FindValue(const CPdfDictionary* dictionary, const std::string& key);

    // A trace line of the document engine: while a command of a batch runs, its last error or
    // warning becomes the reason that command's failure gives.
    static void NoteEngineMessage(int level, const wxString& text);

    // Where the batch's trace lines go (level, text); empty sends them to the event tracer.
    using TraceSink = std::function<void(int level, const wxString& text)>;
    static void Tests_SetTraceSink(TraceSink sink);

private:
    std::vector<wxString> fileNames_;
    std::vector<std::unique_ptr<CPdfItem>> items_;
    std::vector<size_t> itemFiles_;  // the index in fileNames_ of each item's file
    std::vector<wxString> readErrors_;
    // The first file that could not be read, and the system's error number when it could not be
    // opened or read (0 for other problems), or that it is no file to read (a pipe, a device);
    // said in words only when the batch runs.
    wxString readFailureFile_;
    int readFailureError_ = 0;
    bool readFailureNotAFile_ = false;
    Failure failure_;
};

// The script list of the run.
ScriptBatch& GetScriptBatch();

// Script text as 8-bit text for the reader: a byte-order mark (UTF-8, UTF-16 or UTF-32) is
// honoured and the text turned into UTF-8; text without one is kept as it is (UTF-8 is expected,
// and ScriptTextToString reads any string that is not valid UTF-8 as Latin-1). False when text
// behind a UTF-16 or UTF-32 mark cannot be decoded.
bool DecodeScriptText(const std::string& bytes, std::string& utf8);

// 8-bit text of a script (a string, a name or a command name) as a wide string: UTF-8 when it is
// valid UTF-8, else Latin-1, so that no byte is lost.
wxString ScriptTextToString(const std::string& text);

// A file name as the file system takes it: the bytes it came from (see FileNameBytes), whatever
// the C locale says.
std::filesystem::path ToFileSystemPath(const wxString& name);

// printf-style formatting of one 8-bit argument into at most 255 bytes, cut at a character
// boundary; the argument never serves as a format.
wxString FormatScriptMessage(const char* format, const std::string& argument);
