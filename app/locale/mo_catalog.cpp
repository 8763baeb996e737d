/*
 * Converts between the bytes of a compiled message catalog and a list of original and translated
 * strings. Reading checks the magic number, the place of both tables and the range of each string
 * before copying it, and hands the list over only at the end. Writing computes the offsets first
 * and then joins header, tables and strings in that order.
 */
#include "app/locale/mo_catalog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tarvo::locale {

namespace {
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;

// Copies the bytes because the offset need not be aligned. The caller must have checked that four
// bytes are there.
std::uint32_t Read32(std::string_view data, std::size_t offset, bool swap) {
    std::uint32_t v;
    std::memcpy(&v, data.data() + offset, 4);
    return swap ? __builtin_bswap32(v) : v;
}

// Shifts put the lowest byte first whatever the byte order of the machine.
void Append32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}  // namespace

bool ParseMo(std::string_view data, MoMessages& messages) {
    // The header takes 28 bytes, so the fixed reads below stay inside the data.
    if (data.size() < 28)
        return false;
    std::uint32_t magic;
    std::memcpy(&magic, data.data(), 4);
    if (magic != kMagic && magic != kMagicSwapped)
        return false;
    const bool swap = magic == kMagicSwapped;
    const std::uint64_t count = Read32(data, 8, swap);
    const std::uint64_t origTable = Read32(data, 12, swap);
    const std::uint64_t transTable = Read32(data, 16, swap);
    // The sums are made in 64 bits and cannot wrap. This also bounds the count by the data size
    // before memory is reserved for it.
    if (origTable + count * 8 > data.size() || transTable + count * 8 > data.size())
        return false;
    auto text = [&](std::uint64_t table, std::uint64_t index, std::string& out) {
        const std::uint64_t length = Read32(data, table + index * 8, swap);
        const std::uint64_t offset = Read32(data, table + index * 8 + 4, swap);
        // The offset is tested first so that the subtraction cannot go below zero.
        if (offset > data.size() || length > data.size() - offset)
            return false;
        out.assign(data.substr(offset, length));
        return true;
    };
    MoMessages parsed;
    parsed.reserve(count);
    bool hasHeader = false;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string original, translation;
        if (!text(origTable, i, original) || !text(transTable, i, translation))
            return false;
        hasHeader = hasHeader || original.empty();
        parsed.emplace_back(std::move(original), std::move(translation));
    }
    // Every catalog the tools make has one; the toolkit takes its plural rule from it and fails
    // badly without.
    if (!hasHeader)
        return false;
    messages = std::move(parsed);
    return true;
}

std::string EncodeMo(MoMessages messages) {
    std::sort(messages.begin(), messages.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::uint32_t count = static_cast<std::uint32_t>(messages.size());
    const std::uint32_t origTable = 28;
    const std::uint32_t transTable = origTable + count * 8;
    // With two messages the tables start at 28 and 44 and the strings at 60.
    std::uint32_t offset = transTable + count * 8;
    std::string out;
    Append32(out, kMagic);
    Append32(out, 0);  // revision
    Append32(out, count);
    Append32(out, origTable);
    Append32(out, transTable);
    Append32(out, 0);  // hash table size
    Append32(out, offset);
    std::string strings;
    std::string tables[2];
    for (int which = 0; which < 2; ++which) {
        for (const auto& m : messages) {
            const std::string& s = which == 0 ? m.first : m.second;
            Append32(tables[which], static_cast<std::uint32_t>(s.size()));
            Append32(tables[which], offset);
            strings += s;
            strings.push_back('\0');
            // The stored length leaves out the closing NUL but the offset counts it: "ab" is
            // stored as 2 and moves the offset by 3. The offset runs on from the originals into
            // the translations.
            offset += static_cast<std::uint32_t>(s.size()) + 1;
        }
    }
    return out + tables[0] + tables[1] + strings;
}

}  // namespace tarvo::locale
