/*
 * Reads script files written in PDF object syntax and presents their keywords as commands with
 * parameters. ScriptBatch::Assign takes the file names and reads them all; each file is opened,
 * size-checked, decoded to UTF-8 by its byte order mark and parsed into items. The items are kept
 * only if every file was read without error; otherwise the batch holds error lines and the first
 * failing file. GetCommands then pairs each keyword with the object before it, and MapCommandName
 * turns a script's name into a program command name.
 */
#include "app/command_line/command_script.h"

#include "app/command_line/command_line.h"

#include "libs/dorvik/pdf_reader.h"

#include <wx/strconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <sstream>

namespace {

struct NameMapping {
    const char* script;
    const char* command;
};

// Searched from the top, ignoring ASCII case. An entry is needed where the command name is more
// than the script name plus ".command", as with "FileSave" and "SaveFile.command".
const NameMapping kCommandNames[] = {
    {"FileSave", "SaveFile.command"},
    {"FileSaveAs", "SaveFileAs.command"},
    {"OCR", "SearchableImage.command"},
    {"ReplacePages", "ReplacePages.command"},
    {"RotatePages", "RotatePages.command"},
    {"InsertPages", "InsertPages.command"},
    {"ExtractPages", "ExtractPages.command"},
    {"DeletePages", "DeletePages.command"},
    {"Exit", "Exit.command"},
    {"Combine", "CreatePDFFromMultipleFiles.command"},
    {"Create", "Create.command"},
    {"ReScan", "ReScan.command"},
    {"Zoom", "Zoom.command"},
};

// Folds A to Z only, so the result does not depend on the locale.
bool SameAsciiNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    // Equal only if both strings ended together: "Zoom" against "ZoomIn" stops at index 4 with "I"
    // left over.
    return i == a.size() && !b[i];
}

// The length is passed because some marks contain NUL bytes, at which a C string length would
// stop.
bool StartsWith(const std::string& bytes, const char* prefix, size_t length) {
    return bytes.size() >= length && bytes.compare(0, length, prefix, length) == 0;
}

bool DecodeWith(const wxMBConv& conv, const std::string& bytes, size_t bomLength, std::string& utf8) {
    const std::string body = bytes.substr(bomLength);
    // A file holding nothing but its mark is valid empty text. It is answered here because an
    // empty conversion result below means that decoding failed.
    if (body.empty()) {
        utf8.clear();
        return true;
    }
    wxString text(body.data(), conv, body.size());
    if (text.empty()) {
        return false;
    }
    utf8 = text.utf8_string();
    return true;
}

// Reads one file's objects into items; on failure adds a trace line to errors and answers false.
// `error` gets the system's error number when the file cannot be opened or read (EISDIR for a
// folder), and `notAFile` is set for a pipe, a device or a socket.
bool ReadScriptFile(const wxString& fileName, std::vector<std::unique_ptr<CPdfItem>>& items,
                    std::vector<wxString>& errors, int& error, bool& notAFile) {
    const std::string name = fileName.utf8_string();
    // Without blocking: a FIFO or a device named as a script must not hold start-up up.
    const int fd = open(ToFileSystemPath(fileName).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        errors.push_back(FormatScriptMessage("Error: cannot open script file %s.", name));
        return false;
    }
    // Closes the descriptor on every way out of the function.
    struct FdCloser {
        int fd;
        ~FdCloser() { close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the file read.
    if (fstat(fd, &info) != 0) {
        error = errno;
        errors.push_back(FormatScriptMessage("Error: cannot open script file %s.", name));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        // A folder opens for reading; reading it is what the system refuses.
        if (S_ISDIR(info.st_mode))
            error = EISDIR;
        else
            notAFile = true;
        errors.push_back(FormatScriptMessage("Error: script file %s is not a regular file.", name));
        return false;
    }
    if (static_cast<unsigned long long>(info.st_size) > ScriptBatch::kMaxFileSize) {
        errors.push_back(FormatScriptMessage("Error: script file %s is too large.", name));
        return false;
    }
    // Read to the end, not to the size seen: the file may grow meanwhile, but never past the limit.
    std::string bytes;
    // The spare byte lets an unchanged file reach its end without growing the buffer: for 100
    // bytes the first read fills 100 of 101, and the next one returns 0.
    bytes.resize(static_cast<size_t>(info.st_size) + 1);
    size_t used = 0;
    for (;;) {
        // A full buffer doubles, up to one byte over the limit. Filling that last byte shows the
        // file is too large, and the size check after the loop rejects it.
        if (used == bytes.size()) {
            if (bytes.size() > ScriptBatch::kMaxFileSize)
                break;
            bytes.resize(std::min<size_t>(bytes.size() * 2, ScriptBatch::kMaxFileSize + 1));
        }
        const ssize_t n = read(fd, bytes.data() + used, bytes.size() - used);
        // Interrupted by a signal before any data came: just read again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            errors.push_back(FormatScriptMessage("Error: cannot open script file %s.", name));
            return false;
        }
        if (n == 0)
            break;
        used += static_cast<size_t>(n);
    }
    bytes.resize(used);
    if (bytes.size() > ScriptBatch::kMaxFileSize) {
        errors.push_back(FormatScriptMessage("Error: script file %s is too large.", name));
        return false;
    }
    std::string text;
    if (!DecodeScriptText(bytes, text)) {
        errors.push_back(FormatScriptMessage("Error: script file %s is not valid text.", name));
        return false;
    }
    std::istringstream stream(std::move(text));
    CPdfScaner scanner(stream);
    CPdfReader reader(scanner, nullptr);
    // A null item ends the loop both at the end of the text and at a syntax error, so HasError has
    // to be asked afterwards. Items read before an error stay in the vector; ReadFiles discards
    // them.
    while (auto item = reader.ReadItem()) {
        items.push_back(std::move(item));
    }
    if (reader.HasError()) {
        // The reason is appended after formatting, so a long file name that fills the message
        // buffer cannot cut it off.
        errors.push_back(FormatScriptMessage("Error: bad syntax in script file %s", name) + ", " +
                         ScriptTextToString(reader.GetError().ToString()) + ".");
        return false;
    }
    return true;
}

}  // namespace

// Goes through the original bytes, so a file whose name is not valid UTF-8 can still be opened.
std::filesystem::path ToFileSystemPath(const wxString& name) {
    return std::filesystem::path(FileNameBytes(name));
}

bool DecodeScriptText(const std::string& bytes, std::string& utf8) {
    // UTF-32 first: its little-endian mark begins with the UTF-16 one.
    if (StartsWith(bytes, "\xFF\xFE\0\0", 4)) {
        return DecodeWith(wxMBConvUTF32LE(), bytes, 4, utf8);
    }
    if (StartsWith(bytes, "\0\0\xFE\xFF", 4)) {
        return DecodeWith(wxMBConvUTF32BE(), bytes, 4, utf8);
    }
    if (StartsWith(bytes, "\xFF\xFE", 2)) {
        return DecodeWith(wxMBConvUTF16LE(), bytes, 2, utf8);
    }
    if (StartsWith(bytes, "\xFE\xFF", 2)) {
        return DecodeWith(wxMBConvUTF16BE(), bytes, 2, utf8);
    }
    // Text with no mark is passed on as UTF-8 without being checked, so this branch cannot fail.
    utf8 = StartsWith(bytes, "\xEF\xBB\xBF", 3) ? bytes.substr(3) : bytes;
    return true;
}

wxString ScriptTextToString(const std::string& text) {
    if (text.empty()) {
        return wxString();
    }
    wxString wide = wxString::FromUTF8(text.data(), text.size());
    // FromUTF8 gives an empty string for invalid input; every byte is then taken as one Latin-1
    // character, so E9 becomes "é".
    if (wide.empty()) {
        wide = wxString(text.data(), wxConvISO8859_1, text.size());
    }
    return wide;
}

// The format must hold exactly one %s. The formatted text is cut to 255 bytes.
wxString FormatScriptMessage(const char* format, const std::string& argument) {
    char buffer[256];
    int written = std::snprintf(buffer, sizeof buffer, format, argument.c_str());
    if (written < 0) {
        return wxString();
    }
    std::string text(buffer);
    if (static_cast<size_t>(written) >= sizeof buffer) {
        // Cut: drop a UTF-8 sequence that lost its tail, so the rest still decodes.
        size_t end = text.size();
        // Steps back over continuation bytes to the lead byte and compares the length it announces
        // with what is left. If the text ends in E2 82, the lead asks for 3 bytes but 2 remain, so
        // both are dropped.
        size_t lead = end;
        while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) {
            --lead;
        }
        if (lead > 0) {
            unsigned char c = static_cast<unsigned char>(text[lead - 1]);
            size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (need > 1 && end - (lead - 1) < need) {
                text.resize(lead - 1);
            }
        }
    }
    return ScriptTextToString(text);
}

ScriptBatch& GetScriptBatch() {
    static ScriptBatch batch;
    return batch;
}

void ScriptBatch::Assign(const std::vector<wxString>& fileNames) {
    fileNames_ = fileNames;
    failure_ = Failure();
    ReadFiles();
}

// All or nothing: objects are collected in locals and moved into the members only when no file
// failed. The answer is also false when every file was read but none held an object.
bool ScriptBatch::ReadFiles() {
    items_.clear();
    readErrors_.clear();
    readFailureFile_.clear();
    readFailureError_ = 0;
    readFailureNotAFile_ = false;
    itemFiles_.clear();
    std::vector<std::unique_ptr<CPdfItem>> items;
    std::vector<size_t> itemFiles;
    bool good = true;
    for (size_t file = 0; file < fileNames_.size(); ++file) {
        const size_t errors = readErrors_.size();
        int error = 0;
        bool notAFile = false;
        // The call stands left of && so that later files are still read after a failure and all
        // their errors are reported.
        good = ReadScriptFile(fileNames_[file], items, readErrors_, error, notAFile) && good;
        // Gives each newly added item the index of its file: 3 items from file 0 and 2 from file 1
        // make 0, 0, 0, 1, 1.
        itemFiles.resize(items.size(), file);
        // The first file with a problem is the one a failure names.
        if (readErrors_.size() > errors && readFailureFile_.empty()) {
            readFailureFile_ = fileNames_[file];
            readFailureError_ = error;
            readFailureNotAFile_ = notAFile;
        }
    }
    if (good) {
        items_ = std::move(items);
        itemFiles_ = std::move(itemFiles);
    }
    return !items_.empty();
}

// The recorded failure_ is kept here; Assign is what resets it.
void ScriptBatch::Clear() {
    fileNames_.clear();
    items_.clear();
    itemFiles_.clear();
    readErrors_.clear();
    readFailureFile_.clear();
    readFailureError_ = 0;
    readFailureNotAFile_ = false;
}

// The commands point into items_, so they must not be used after the next Assign, ReadFiles or
// Clear.
std::vector<ScriptCommand> ScriptBatch::GetCommands() const {
    std::vector<ScriptCommand> commands;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->GetType() != PDF_KEYWORD) {
            continue;
        }
        ScriptCommand command;
        command.keyword = static_cast<const CPdfKeyword*>(items_[i].get());
        if (i < itemFiles_.size() && itemFiles_[i] < fileNames_.size()) {
            command.fileName = fileNames_[itemFiles_[i]];
        }
        // The first command of the sequence has no object before it and serves as its own.
        command.parameters = i == 0 ? items_[i].get() : items_[i - 1].get();
        // The dictionary is set only if the preceding object is one. A keyword directly after
        // another keyword gets that keyword as its parameters.
        if (command.parameters->GetType() == PDF_DICTIONARY) {
            command.dictionary = static_cast<const CPdfDictionary*>(command.parameters);
        }
        commands.push_back(command);
    }
    return commands;
}

// "ocr" gives "SearchableImage.command"; an unlisted "Print" gives "Print.command", with its
// letters as written.
std::string ScriptBatch::MapCommandName(const std::string& scriptName) {
    for (const NameMapping& mapping : kCommandNames) {
        if (SameAsciiNoCase(scriptName, mapping.script)) {
            return mapping.command;
        }
    }
    return scriptName + ".command";
}
