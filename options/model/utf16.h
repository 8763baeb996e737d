#pragma once
// UTF-8 <-> UTF-16 for the option model: the tree, the DEVMODE and the stream hold UTF-16 text,
// the registry and the spooler layer take UTF-8. Invalid sequences become U+FFFD.

#include <string>
#include <string_view>

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
