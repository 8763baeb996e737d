#pragma once
// The set-up program's built-in configuration text, split into sections of keys.
//
// The text has rules of its own (unlike the profile functions used for the file beside the
// program): names compare case-sensitively, a line holding "[" anywhere is a header, values keep
// their quotes and blanks, the first of a repeated section or key wins, a header without keys
// leaves no section, and the text's last line counts only as a key line.

#include <map>
#include <string>
#include <string_view>

namespace quenby {

using IniSection = std::map<std::string, std::string>;  // ordered byte by byte
using IniContainer = std::map<std::string, IniSection>;

// Splits the text into sections; returns true.
bool ParseIniStream(std::string_view text, IniContainer& container);

}  // namespace quenby
