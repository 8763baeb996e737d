#pragma once
// Reading and writing compiled message catalogs (the gettext .mo format).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvo::locale {

// One message: the original text and its translation, both as stored (UTF-8; plural forms and
// contexts keep their NUL and EOT separators). The header is the message with an empty original.
using MoMessages = std::vector<std::pair<std::string, std::string>>;

// Parses a catalog of either byte order. False, with `messages` unchanged, when the data is not
// a catalog, a length or offset points outside it, or it has no header entry (damaged).
bool ParseMo(std::string_view data, MoMessages& messages);

// Encodes messages as a little-endian catalog without a hash table, sorted by original text as
// the format requires.
std::string EncodeMo(MoMessages messages);

}  // namespace tarvo::locale
