#pragma once
// Font family name lists of the PDF options: the "<a><b>" joined form stored in the registry,
// the installed families and the standard ones (Times, Courier, Arial, Helvetica, ...).

#include <set>
#include <string>
#include <string_view>

using FontNameSet = std::set<std::u16string>;  // ascending by UTF-16 code units

// "<" + name + ">" for each name, in set order.
std::u16string JoinFontNames(const FontNameSet& names);
// The names between matching brackets; stops at the first broken pair, keeping what came before.
FontNameSet SplitFontNames(std::u16string_view text);
// The installed font families (fontconfig), without vertical-writing "@" variants.
FontNameSet EnumFontFamilyNames();
// The installed families that count as standard fonts.
FontNameSet GetStandardFontNames();
// Whether a family counts as standard: lower-cased without blanks it contains "times", "courier",
// "zapfdingbats", "arial" or "tahoma", or begins with "helv" or "symbol".
bool IsStandardFontName(std::u16string_view family);
