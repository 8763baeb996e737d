#pragma once
// INI files with the original profile API's semantics: sections and keys compare without regard
// to case, the first match wins, values are trimmed of blanks (and of one pair of enclosing
// quotes), and every other line (comments, blank lines, lines that are not "key=value") is
// kept as it was when the file is rewritten. A write goes to a temporary file that is renamed
// into place, so a failed write leaves the previous file whole.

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
    // Sets a value, adding the key at the end of its section or the section at the end.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;
    // Key and value pairs of a section, in file order (first occurrence of each key).
    std::vector<std::pair<std::string, std::string>> Section(std::string_view section) const;

private:
    struct Line {
        std::string text;     // the line as read (without its line break)
        std::string section;  // for a section header: its name
        std::string key;      // for a key line: its key (trimmed)
        std::string value;    // for a key line: its value (trimmed, unquoted)
        enum Kind { Other, Header, Entry } kind = Other;
    };
    std::vector<Line> lines_;
    std::string newline_ = "\n";
};

namespace profile {

// GetPrivateProfileString: the value, or `def` when the file, section or key is missing.
std::string GetString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                      std::string_view def = {});
// GetPrivateProfileInt: the leading decimal digits of the value (with a sign), else `def`.
int GetInt(const std::filesystem::path& file, std::string_view section, std::string_view key, int def);
// WritePrivateProfileString: creates the file (not its folder) when missing. False on failure,
// with errno telling why.
bool WriteString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view value);
bool DeleteKey(const std::filesystem::path& file, std::string_view section, std::string_view key);
bool DeleteSection(const std::filesystem::path& file, std::string_view section);
std::vector<std::string> SectionNames(const std::filesystem::path& file);
std::vector<std::pair<std::string, std::string>> Section(const std::filesystem::path& file,
                                                         std::string_view section);
// Reads a whole file into a document; an empty one when it is missing.
IniDocument Load(const std::filesystem::path& file);
// Writes a document through a temporary file renamed into place.
bool Save(const std::filesystem::path& file, const IniDocument& doc);

}  // namespace profile
}  // namespace platform
