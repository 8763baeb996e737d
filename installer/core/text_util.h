#pragma once
// Small text helpers of the set-up program; 8-bit texts are UTF-8, and only ASCII letters change
// case.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quenby {

std::string ToUpperAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Position of `needle` in `text` without regard to ASCII case; npos when absent.
std::size_t FindNoCase(std::string_view text, std::string_view needle);
std::string Trim(std::string_view text);
std::string RemoveChar(std::string_view text, char c);
bool Contains(std::string_view text, std::string_view needle);
// A configuration path in this system's form: backslashes become "/" and repeated separators
// fold into one.
std::string NativePath(std::string_view path);
// `pattern` with every "%1" and "%2" replaced by the values, in one pass: a value that holds "%2"
// itself stays as it is.
std::string WithInserts(std::string_view pattern, std::string_view first, std::string_view second = {});
// `pattern` with its first "%s" replaced by `value`; a value is never read as a format.
std::string WithPlaceholder(std::string_view pattern, std::string_view value);
// `text` in lines no wider than `width` as `measure` gives a line's width: broken at spaces (the
// space a line breaks at is left out), and a word wider than a line (a folder's path) after one of
// its "/" or, where none fits, between two characters. Line breaks of the text stay.
std::vector<std::string> WrapText(std::string_view text, int width,
                                  const std::function<int(std::string_view)>& measure);

}  // namespace quenby
