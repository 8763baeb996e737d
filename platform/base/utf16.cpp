/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. DecodeUtf8 does all checking of
 * UTF-8 input, and its two callers differ only in what they do when it fails: one puts in a
 * replacement character, the other gives up the whole text. In the other direction surrogate pairs
 * are joined first and AppendUtf8 writes the bytes. No state is shared between calls.
 */
#include "platform/base/utf16.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects a valid code point; DecodeUtf8 or kReplacement supplies it, so nothing is checked here.
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // The 20 bits left are split into two halves of ten: U+1F600 leaves 0xF600, which gives
        // 0xD83D and 0xDE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
    // Replaced before the length is chosen, so U+FFFD takes the three-byte branch.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC becomes E2 82 AC: the top four bits, then two groups of six.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The bound is tested before text[i + 1] is read, so a high surrogate at the very end
        // falls to the next branch and is replaced.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Skips the low half, which would otherwise be read again as a lone surrogate.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

bool DecodeUtf8(std::string_view text, std::size_t at, char32_t& codePoint, std::size_t& length) {
    // The smallest code point that needs 0, 1, 2 or 3 further bytes. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Set before any check, so a caller that goes on after a failure still advances by one byte.
    // The index `at` must lie inside the text.
    length = 1;
    const auto b = static_cast<unsigned char>(text[at]);
    const int extra = b < 0x80             ? 0
                      : (b & 0xE0) == 0xC0 ? 1
                      : (b & 0xF0) == 0xE0 ? 2
                      : (b & 0xF8) == 0xF0 ? 3
                                           : -1;
    // Proves that the last byte of the sequence exists before the loop reads it.
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size())
        return false;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) {
        const auto cb = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
        if ((cb & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (cb & 0x3F);
    }
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    codePoint = c;
    length = static_cast<std::size_t>(extra) + 1;
    return true;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for the whole result: no sequence gives more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = kReplacement;
        std::size_t length = 1;
        // Each refused byte gives its own U+FFFD: E2 82 at the end of the text becomes two of
        // them.
        if (!DecodeUtf8(text, i, c, length))
            c = kReplacement;
        AppendUtf16(out, c);
        i += length;
    }
    return out;
}

std::optional<std::u16string> Utf8ToUtf16Strict(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        std::size_t length = 1;
        if (!DecodeUtf8(text, i, c, length))
            return std::nullopt;
        AppendUtf16(out, c);
        i += length;
    }
    return out;
}

std::string Utf16LeToUtf8(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::u16string text;
    // Testing i + 1 also keeps a size of 0 or 1 from reading anything.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        // Built from single bytes, so neither the host's byte order nor the alignment of the data
        // matters.
        const auto c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c == 0) {
            break;
        }
        text += c;
    }
    return Utf16ToUtf8(text);
}

}  // namespace platform
