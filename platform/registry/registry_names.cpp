/*
 * Folds UTF-8 names to lower case so that two spellings of one name can be compared byte for byte.
 * FoldName walks the bytes, hands each ASCII byte and each well-formed two-byte sequence to Lower,
 * and copies whatever else it meets. SameName compares two folded results. No locale is consulted,
 * so the result does not depend on the user's settings.
 */
#include "platform/registry/registry_names.h"

#include "platform/base/utf16.h"

#include <cstdint>

namespace platform::detail {

namespace {

char32_t Lower(char32_t c) {
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    // Latin Extended-A pairs: even upper and odd lower, except the stretch 0x139-0x148 and
    // 0x179-0x17E where the upper case is odd.
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        if (c == 0x178)
            return 0xFF;
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // 0x100 is even and outside the odd stretch, so it becomes 0x101; 0x139 is odd and inside
        // it, so it becomes 0x13A, which itself stays.
        return (c % 2 == 1) == oddUpper ? c + 1 : c;
    }
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF))
        return c % 2 == 0 ? c + 1 : c;
    return c;
}

}  // namespace

std::string FoldName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto b0 = static_cast<std::uint8_t>(name[i]);
        if (b0 < 0x80) {
            out += static_cast<char>(Lower(b0));
            ++i;
            continue;
        }
        // Only two-byte sequences hold letters we fold; everything else is copied unchanged.
        if ((b0 & 0xE0) == 0xC0 && i + 1 < name.size() &&
            (static_cast<std::uint8_t>(name[i + 1]) & 0xC0) == 0x80) {
            const char32_t c = (char32_t(b0 & 0x1F) << 6) | (static_cast<std::uint8_t>(name[i + 1]) & 0x3F);
            // A two-byte form of an ASCII character (0xC1 0x81 gives 0x41) is not valid UTF-8, so
            // its bytes are copied, not folded.
            if (c >= 0x80) {
                AppendUtf8(out, Lower(c));
                i += 2;
                continue;
            }
        }
        out += name[i];
        ++i;
    }
    return out;
}

bool SameName(std::string_view a, std::string_view b) {
    return FoldName(a) == FoldName(b);
}

}  // namespace platform::detail
