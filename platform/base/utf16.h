#pragma once
// UTF-8 <-> UTF-16: stored layouts (DEVMODE, stream forms, XcvData) hold UTF-16 text, the
// platform layers take UTF-8. Invalid sequences and lone surrogates become U+FFFD.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string Utf16ToUtf8(std::u16string_view text);
// Appends one code point as UTF-8; a surrogate or a value past U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);
std::u16string Utf8ToUtf16(std::string_view text);
// The one UTF-8 decoder: the code point of the sequence at text[at] and its length in bytes. False
// (length 1) for a byte that starts no valid sequence: a stray continuation byte, a cut sequence,
// an overlong form, a surrogate or a value past U+10FFFF.
bool DecodeUtf8(std::string_view text, std::size_t at, char32_t& codePoint, std::size_t& length);
// Nothing for text that is not valid UTF-8, instead of replacement characters.
std::optional<std::u16string> Utf8ToUtf16Strict(std::string_view text);
// UTF-16LE bytes up to the first terminator or the end (an odd last byte is ignored).
std::string Utf16LeToUtf8(const void* data, std::size_t size);

}  // namespace platform
