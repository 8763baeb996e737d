#pragma once
// UTF-8 <-> UTF-16: stored layouts (DEVMODE, stream forms, XcvData) hold UTF-16 text, the
// platform layers take UTF-8. Invalid sequences and lone surrogates become U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

std::string Utf16ToUtf8(std::u16string_view text);
// Appends one code point as UTF-8; a surrogate or a value past U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16LE bytes up to the first terminator or the end (an odd last byte is ignored).
std::string Utf16LeToUtf8(const void* data, std::size_t size);

}  // namespace platform
