#pragma once
// Case-insensitive names for the registry and the profile files: what the original compares
// without regard to case, we compare through one folding of UTF-8 text.

#include <string>
#include <string_view>

namespace platform::detail {

// `name` with the letters of the Latin, Greek and Cyrillic scripts in lower case; other
// characters, and bytes that are not UTF-8, as they are.
std::string FoldName(std::string_view name);
bool SameName(std::string_view a, std::string_view b);

}  // namespace platform::detail
