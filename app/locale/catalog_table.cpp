#include "app/locale/catalog_table.h"

#include <algorithm>

namespace tarvo::locale {

namespace {

// A message's key: the original after its context (the part up to the last EOT), in the
// singular (up to the NUL before a plural form).
std::string_view KeyOfOriginal(std::string_view original) {
    const std::size_t context = original.rfind('\x04');
    if (context != std::string_view::npos)
        original.remove_prefix(context + 1);
    return original.substr(0, original.find('\0'));
}

// The first of a translation's forms.
std::string_view FirstForm(std::string_view translation) {
    return translation.substr(0, translation.find('\0'));
}

}  // namespace

void CatalogTable::Add(const MoMessages& messages) {
    for (const auto& [original, translation] : messages) {
        const std::string_view text = FirstForm(translation);
        // The header, and a message not translated yet (as gettext, no text is no translation).
        if (original.empty() || text.empty())
            continue;
        const std::string_view key = KeyOfOriginal(original);
        const Entry entry{static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(key.size()),
                          static_cast<std::uint32_t>(texts_.size() + key.size()),
                          static_cast<std::uint32_t>(text.size())};
        texts_.append(key).append(text);
        entries_.push_back(entry);
    }
}

void CatalogTable::Finish() {
    // Added later sorts later among equal keys, and the last of them is the one kept.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [this](const Entry& a, const Entry& b) { return KeyOf(a) < KeyOf(b); });
    const auto kept = std::unique(entries_.rbegin(), entries_.rend(),
                                  [this](const Entry& a, const Entry& b) { return KeyOf(a) == KeyOf(b); });
    entries_.erase(entries_.begin(), kept.base());
    entries_.shrink_to_fit();
    texts_.shrink_to_fit();
}

std::optional<std::string_view> CatalogTable::Find(std::string_view key) const {
    const auto found =
        std::lower_bound(entries_.begin(), entries_.end(), key,
                         [this](const Entry& entry, std::string_view k) { return KeyOf(entry) < k; });
    if (found == entries_.end() || KeyOf(*found) != key)
        return std::nullopt;
    return std::string_view(texts_.data() + found->text, found->textLength);
}

}  // namespace tarvo::locale
