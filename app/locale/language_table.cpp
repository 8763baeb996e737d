/*
 * Looks up rows of the shared language table by number, name, Windows id or locale name. Each
 * lookup scans the rows in order and returns a pointer to the first match, or null, so callers
 * have nothing to free. Both name lookups try full names before falling back on the plain row of a
 * language code.
 */
#include "app/locale/language_table.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tarvo::locale {

namespace {

std::span<const LanguageEntry> AllLanguages() {
    return shared::languages::LanguageRows();
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters: tolower is undefined for negative chars, which UTF-8 bytes can
               // be.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

const LanguageEntry* PlainOfCode(std::string_view code) {
    for (const auto& e : AllLanguages())
        if (e.plain && EqualNoCase(LanguageCode(e), code))
            return &e;
    return nullptr;
}

}  // namespace

const LanguageEntry* Languages(std::size_t& count) {
    count = AllLanguages().size();
    return AllLanguages().data();
}

const LanguageEntry* FindLanguage(int number) {
    for (const auto& e : AllLanguages())
        if (e.number == number)
            return &e;
    return nullptr;
}

std::string_view LanguageCode(const LanguageEntry& entry) {
    std::string_view canonical = entry.canonical;
    // With no underscore, find gives npos and substr keeps the whole name.
    return canonical.substr(0, canonical.find('_'));
}

const LanguageEntry* FindLanguageByName(std::string_view name) {
    if (name.empty())
        return nullptr;
    for (const auto& e : AllLanguages())
        if (EqualNoCase(e.canonical, name) || EqualNoCase(e.description, name))
            return &e;
    return PlainOfCode(name);
}

const LanguageEntry* FindLanguageByLcid(std::uint16_t lcid) {
    // The low ten bits hold the primary language: 0x0C07 (Austrian German) gives 0x07.
    const std::uint16_t primary = lcid & 0x3FF;
    for (const auto& e : AllLanguages())
        if (e.plain && e.winPrimary == primary)
            return &e;
    return nullptr;
}

const LanguageEntry* FindLanguageOfLocaleName(std::string_view localeName) {
    std::string name(localeName.substr(0, localeName.find_first_of(".@")));
    if (name.empty() || name == "C" || name == "POSIX")
        return nullptr;
    for (const auto& e : AllLanguages())
        if (EqualNoCase(e.canonical, name))
            return &e;
    // A "de_AT.UTF-8" without its own row is sought here as "de".
    return PlainOfCode(std::string_view(name).substr(0, name.find('_')));
}

}  // namespace tarvo::locale
