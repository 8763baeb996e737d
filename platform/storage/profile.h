#pragma once
// INI files with the original profile API's semantics: sections and keys compare without regard
// to case, the first match wins, values are trimmed of blanks (and of one pair of enclosing
// quotes), a line ends at LF, CR LF or a lone CR, "=value" is an entry with an empty key, and
// every other line (comments, blank lines, lines that are not "key=value") is
// kept as it was when the file is rewritten, byte for byte with its own line ending; a UTF-8
// byte order mark is kept and ignored for matching. Lines starting with ';' or '#' are comments;
// key lines before the first section header belong to the section named "". A write goes to a
// temporary file in the same folder that is renamed into place, so a failed write leaves the
// previous file whole. Names and values that would change the file's structure (a line break in
// any of them, a NUL, '=' in a key, ']' in a section name, a key that starts with the byte order
// mark's bytes...) are refused rather than written. New files take LF line ends. Every change is
// read-modify-write under an advisory lock (flock) on "<file>.lock" beside the file, so writers
// in several processes lose none of each other's keys.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// An INI text held in memory; the file functions below work through it.
class IniDocument {
public:
    static IniDocument Parse(std::string_view text);
    // The text with every line that was read kept as it was, and changes applied.
    std::string Text() const;

    bool Get(std::string_view section, std::string_view key, std::string& value) const;
    // Sets a value, adding the key at the end of its section or the section at the end. New
    // lines take the file's line ending. False, changing nothing, for a name or value that
    // cannot be stored (see IsStorable).
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    static bool IsStorable(std::string_view section, std::string_view key, std::string_view value);
    // Remove the key from the first section of that name / every section of that name.
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);
    std::vector<std::string> SectionNames() const;
    // Keys of a section (lines with "="), in file order, each once.
    std::vector<std::string> KeyNames(std::string_view section) const;
    // Key and value pairs of a section, in file order (first occurrence of each key).
    std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;
    // GetPrivateProfileSection: every line of the section but blank lines and comments, entries
    // as "key=value" (trimmed, unquoted), other lines trimmed.
    std::vector<std::string> Section(std::string_view section) const;
    // Every named section (the first of each name) with its Entries, read in one pass.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> AllSections() const;

private:
    struct Line {
        std::string text;     // the line as read (without its line break)
        std::string eol;      // its line break as read: "\n", "\r\n", or none on a last line
        std::string section;  // for a section header: its name
        std::string key;      // for a key line: its key (trimmed)
        std::string value;    // for a key line: its value (trimmed, unquoted)
        enum Kind { Other, Header, Entry } kind = Other;
    };
    std::size_t SectionEnd(std::size_t begin) const;
    // [begin, end) of the first section named `section`; begin is its header, or 0 for "".
    bool FindSection(std::string_view section, std::size_t& begin, std::size_t& end) const;
    Line& Insert(std::size_t at, std::string text, Line::Kind kind);

    std::vector<Line> lines_;
    std::string newline_ = "\n";
    bool bom_ = false;
};

namespace profile {

// GetPrivateProfileString: the value, or `def` without its trailing blanks when the file, section
// or key is missing.
std::string GetString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                      std::string_view def = {});
// GetPrivateProfileInt: `def` when the key is missing, else the leading decimal digits of the
// value with their sign, wrapped to 32 bits; 0 for a value that does not start with a number.
int GetInt(const std::filesystem::path& file, std::string_view section, std::string_view key, int def);
// WritePrivateProfileString: creates the file (not its folder) when missing. False on failure,
// with errno telling why (EINVAL for a name or value IniDocument::IsStorable refuses). Writes
// from threads and processes are serialized.
bool WriteString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view value);
// True when the key (section) is gone afterwards, also when there was none; a missing file is
// then created empty, as the original does.
bool DeleteKey(const std::filesystem::path& file, std::string_view section, std::string_view key);
bool DeleteSection(const std::filesystem::path& file, std::string_view section);
std::vector<std::string> SectionNames(const std::filesystem::path& file);
std::vector<std::string> Section(const std::filesystem::path& file, std::string_view section);
// Every section with its entries, the file read once (see IniDocument::AllSections).
std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> AllSections(
    const std::filesystem::path& file);
// Reads a whole file into a document; an empty one when it is missing or cannot be read.
IniDocument Load(const std::filesystem::path& file);
// Writes a document through a temporary file renamed into place (through a symbolic link to
// its target); an existing file keeps its permissions. False with errno on failure.
bool Save(const std::filesystem::path& file, const IniDocument& doc);

}  // namespace profile
}  // namespace platform
