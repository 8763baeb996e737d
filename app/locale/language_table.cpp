#include "app/locale/language_table.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tarvo::locale {

namespace {

// Ascending by number: the closest-language search walks installed languages in this order.
const LanguageEntry kLanguages[] = {
    {43, "zh_TW", "Chinese", 0x04, 0x01, true},
    {44, "zh_CN", "Chinese (Simplified)", 0x04, 0x02, false},
    {52, "cs_CZ", "Czech", 0x05, 0x01, true},
    {53, "da_DK", "Danish", 0x06, 0x01, true},
    {54, "nl_NL", "Dutch", 0x13, 0x01, true},
    {56, "en_GB", "English", 0x09, 0x02, true},
    {78, "fr_FR", "French", 0x0C, 0x01, true},
    {87, "de_DE", "German", 0x07, 0x01, true},
    {108, "it_IT", "Italian", 0x10, 0x01, true},
    {110, "ja_JP", "Japanese", 0x11, 0x01, true},
    {121, "ko_KR", "Korean", 0x12, 0x01, true},
    {143, "nb_NO", "Norwegian (Bokmal)", 0x14, 0x01, true},
    {149, "pl_PL", "Polish", 0x15, 0x01, true},
    {150, "pt_PT", "Portuguese", 0x16, 0x02, true},
    {151, "pt_BR", "Portuguese (Brazilian)", 0x16, 0x01, false},
    {156, "ru_RU", "Russian", 0x19, 0x01, true},
    {175, "es_ES", "Spanish", 0x0A, 0x01, true},
    {198, "sv_SE", "Swedish", 0x1D, 0x01, true},
};

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

const LanguageEntry* PlainOfCode(std::string_view code) {
    for (const auto& e : kLanguages)
        if (e.plain && EqualNoCase(LanguageCode(e), code))
            return &e;
    return nullptr;
}

}  // namespace

const LanguageEntry* Languages(std::size_t& count) {
    count = std::size(kLanguages);
    return kLanguages;
}

const LanguageEntry* FindLanguage(int number) {
    for (const auto& e : kLanguages)
        if (e.number == number)
            return &e;
    return nullptr;
}

std::string_view LanguageCode(const LanguageEntry& entry) {
    std::string_view canonical = entry.canonical;
    return canonical.substr(0, canonical.find('_'));
}

const LanguageEntry* FindLanguageByName(std::string_view name) {
    if (name.empty())
        return nullptr;
    for (const auto& e : kLanguages)
        if (EqualNoCase(e.canonical, name) || EqualNoCase(e.description, name))
            return &e;
    return PlainOfCode(name);
}

const LanguageEntry* FindLanguageByLcid(std::uint16_t lcid) {
    const std::uint16_t primary = lcid & 0x3FF;
    for (const auto& e : kLanguages)
        if (e.plain && e.winPrimary == primary)
            return &e;
    return nullptr;
}

const LanguageEntry* FindLanguageOfLocaleName(std::string_view localeName) {
    std::string name(localeName.substr(0, localeName.find_first_of(".@")));
    if (name.empty() || name == "C" || name == "POSIX")
        return nullptr;
    for (const auto& e : kLanguages)
        if (EqualNoCase(e.canonical, name))
            return &e;
    return PlainOfCode(std::string_view(name).substr(0, name.find('_')));
}

}  // namespace tarvo::locale
