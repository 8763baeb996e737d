#include "installer/core/translation.h"

#include "resources/installer/installer_resources.h"
#include "resources/lang/language_rows.h"

#include <cstdlib>

namespace quenby {

namespace {

struct LocaleLanguage {
    std::string_view name;  // language, or language_territory
    LANGID id;
};

// Territory entries come before their bare language, which stands for the language's main one.
constexpr LocaleLanguage kLocaleLanguages[] = {
    {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en", 1033},    {"ru", 1049}, {"uk", 1058},
    {"be", 1059},    {"kk", 1087},    {"de_AT", 3079}, {"de_CH", 2055}, {"de", 1031}, {"fr_CA", 3084},
    {"fr_BE", 2060}, {"fr_CH", 4108}, {"fr", 1036},    {"es_MX", 2058}, {"es", 3082}, {"it", 1040},
    {"pt_BR", 1046}, {"pt", 2070},    {"nl", 1043},    {"pl", 1045},    {"cs", 1029}, {"sk", 1051},
    {"hu", 1038},    {"ro", 1048},    {"bg", 1026},    {"sr", 3098},    {"hr", 1050}, {"sl", 1060},
    {"el", 1032},    {"tr", 1055},    {"fi", 1035},    {"sv", 1053},    {"da", 1030}, {"nb", 1044},
    {"no", 1044},    {"et", 1061},    {"lv", 1062},    {"lt", 1063},    {"he", 1037}, {"ar", 1025},
    {"ja", 1041},    {"ko", 1042},    {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh", 2052},
};

std::string_view LocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return {};
}

const res::StringTable* FindTable(LANGID language) {
    for (const res::StringTable& table : res::StringTables())
        if (table.language == language)
            return &table;
    return nullptr;
}

// Strings travel in blocks of 16; a language has a block when it has any string of it.
bool HasBlock(const res::StringTable& table, unsigned id) {
    const unsigned first = id / 16 * 16;
    for (unsigned i = first; i < first + 16 && i < table.strings.size(); ++i)
        if (table.strings[i])
            return true;
    return false;
}

std::optional<std::string_view> FindResourceIn(std::string_view type, std::uint16_t id,
                                               std::optional<LANGID> language) {
    for (const res::Resource& resource : res::Resources())
        if (resource.type == type && resource.id == id && (!language || resource.language == *language))
            return resource.data;
    return std::nullopt;
}

}  // namespace

LANGID LanguageIdFromLocale(std::string_view locale) {
    const std::size_t end = locale.find_first_of(".@");
    if (end != std::string_view::npos)
        locale = locale.substr(0, end);
    for (const LocaleLanguage& entry : kLocaleLanguages) {
        if (entry.name == locale)
            return entry.id;
    }
    const std::string_view language = locale.substr(0, locale.find('_'));
    for (const LocaleLanguage& entry : kLocaleLanguages) {
        if (entry.name == language)
            return entry.id;
    }
    return kLangEnglish;
}

LANGID Translation::GetUiLanguage() {
    return LanguageIdFromLocale(LocaleFromEnvironment());
}

std::optional<std::string_view> Translation::LoadResourceInUiLanguage(std::string_view type,
                                                                      std::uint16_t id) {
    if (auto found = FindResourceIn(type, id, GetUiLanguage()))
        return found;
    return FindResourceIn(type, id, kLangEnglish);
}

std::optional<std::string_view> Translation::FindResource(std::string_view type, std::uint16_t id) {
    return FindResourceIn(type, id, std::nullopt);
}

std::string Translation::LoadString(unsigned id) {
    return LoadString(id, GetUiLanguage());
}

std::string Translation::LoadString(unsigned id, LANGID language) {
    const res::StringTable* table = FindTable(language);
    if (!table || !HasBlock(*table, id))
        table = FindTable(kLangEnglish);
    if (!table || !HasBlock(*table, id) || id >= table->strings.size() || !table->strings[id])
        return {};
    return table->strings[id];
}

std::string Translation::ToolkitLanguage() {
    const LANGID ui = GetUiLanguage();
    std::string english;
    for (const auto& row : shared::languages::LanguageRows()) {
        if (row.setupLanguage != 0 && row.setupLanguage == ui)
            return row.setupToolkit;
        if (row.setupLanguage == kLangEnglish)
            english = row.setupToolkit;
    }
    return english;
}

std::size_t Translation::AppendUiLanguageId(std::string& buffer, std::size_t size) {
    const std::string number = std::to_string(GetUiLanguage());
    if (buffer.size() + number.size() < size)
        buffer += number;
    return number.size() + 1;
}

}  // namespace quenby
