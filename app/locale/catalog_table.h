#pragma once
// A language's catalog texts as one lookup table: each message's key (its original without a
// context, in the singular) with the first form of its translation. Both are kept once, as the
// catalogs store them (UTF-8), in one block: a few hundred messages take a few tens of KB where a
// tree of wide strings took several times that.

#include "app/locale/mo_catalog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::locale {

class CatalogTable {
public:
    // Adds the messages of one catalog (not its header, nor a message with no text); for a key
    // already there, a later
    // catalog's text, and a later message's within one catalog, wins. Call Finish when done.
    void Add(const MoMessages& messages);
    // Makes the table ready for lookups and gives back what adding left spare.
    void Finish();

    // The text of `key` (UTF-8), if a catalog has it. Only after Finish.
    std::optional<std::string_view> Find(std::string_view key) const;
    bool Empty() const { return entries_.empty(); }
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::uint32_t key, keyLength, text, textLength;
    };
    std::string_view KeyOf(const Entry& entry) const { return {texts_.data() + entry.key, entry.keyLength}; }

    std::string texts_;
    std::vector<Entry> entries_;
};

}  // namespace tarvo::locale
