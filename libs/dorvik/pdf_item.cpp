/*
 * Looks up dictionary values by linear search; the dictionary keeps ownership.
 */
#include "libs/dorvik/pdf_item.h"

const CPdfItem* CPdfDictionary::Find(std::string_view key) const {
    for (const auto& [name, value] : entries_) {
        if (name == key) {
            return value.get();
        }
    }
    return nullptr;
}
