/*
 * Builds one RTF string from page texts: a fixed header, each page decoded one code point at a
 * time and written as ASCII, then the closing brace. The decoder reports damaged UTF-8 with a
 * value no character has, so bad bytes become question marks and the conversion goes on.
 */
#include "layout/rtf_writer.h"

#include <cstdint>

namespace brenwick {
namespace {

constexpr char32_t kBad = 0x110000;  // beyond every code point

// The next code point of UTF-8 text at i (moved past it); kBad for a bad sequence.
char32_t NextCodePoint(const std::string& text, size_t& i) {
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80)
        return lead;
    int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    // The chain above gives 2 for 0xF5 and higher, which start no UTF-8 sequence.
    if (lead >= 0xF5)
        extra = -1;
    if (extra < 0 || i + extra > text.size())
        return kBad;
    // The mask keeps the lead's payload bits: 0xC3 0xA9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    char32_t cp = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence stays unread and starts the next one, so 0xC3 before "A"
        // gives "?A".
        if ((byte(i) & 0xC0) != 0x80)
            return kBad;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    // Refuses values written with more bytes than they need, such as 0xE0 0x80 0x80 for 0.
    static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kBad;
    return cp;
}

// RTF takes the unit as a signed 16-bit number: 0xFF01 is written as -255.
void AppendUnit(std::string& out, uint16_t unit) {
    out += "\\u" + std::to_string(static_cast<int16_t>(unit)) + "?";
}

}  // namespace

std::string RtfFromPages(const std::vector<std::string>& pages) {
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24\n";
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            out += "\\page\n";
        const std::string& text = pages[p];
        for (size_t i = 0; i < text.size();) {
            const char32_t cp = NextCodePoint(text, i);
            switch (cp) {
                case '\\':
                case '{':
                case '}':
                    out += '\\';
                    out += static_cast<char>(cp);
                    break;
                case '\r':
                    if (i < text.size() && text[i] == '\n')
                        ++i;
                    [[fallthrough]];
                case '\n':
                    out += "\\par\n";
                    break;
                case '\t':
                    out += "\\tab ";
                    break;
                case '\f':
                    break;  // pages are broken by the writer
                default:
                    if (cp == kBad) {
                        out += '?';
                    } else if (cp < 0x20) {
                        // other control characters carry nothing readable
                    } else if (cp < 0x80) {
                        out += static_cast<char>(cp);
                    } else if (cp < 0x10000) {
                        AppendUnit(out, static_cast<uint16_t>(cp));
                    } else {
                        // Splits into a surrogate pair: U+1F600 leaves v = 0xF600, hence 0xD83D
                        // and 0xDE00.
                        const char32_t v = cp - 0x10000;
                        AppendUnit(out, static_cast<uint16_t>(0xD800 + (v >> 10)));
                        AppendUnit(out, static_cast<uint16_t>(0xDC00 + (v & 0x3FF)));
                    }
            }
        }
    }
    out += "}\n";
    return out;
}

}  // namespace brenwick
