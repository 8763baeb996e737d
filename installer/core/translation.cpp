#include "installer/core/translation.h"

#include "resources/installer/installer_resources.h"
#include "resources/lang/language_rows.h"
#include "resources/lang/standard_texts.h"

#include <cstdlib>

namespace quenby {

namespace {

using shared::languages::LanguageRow;

LANGID WindowsId(const LanguageRow& row) {
    return static_cast<LANGID>(row.winSub << 10 | row.winPrimary);
}

std::string_view LocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return {};
}

std::span<const res::StringTable> extraTables;
ToolkitWords toolkitWords;

// The row of a language id: the one whose set-up strings carry it, else the one of its Windows id.
const LanguageRow* RowOfId(LANGID language) {
    const LanguageRow* found = nullptr;
    for (const LanguageRow& row : shared::languages::LanguageRows()) {
        if (row.setupLanguage == language)
            return &row;
        if (!found && WindowsId(row) == language)
            found = &row;
    }
    return found;
}

// The toolkit's language for a row: the one given with the row's set-up strings, else its own.
std::string_view ToolkitLanguageOf(const LanguageRow& row) {
    return row.setupLanguage != 0 ? row.setupToolkit : row.canonical;
}

const res::StringTable* FindTable(LANGID language) {
    for (const auto tables : {extraTables, res::StringTables()})
        for (const res::StringTable& table : tables)
            if (table.language == language)
                return &table;
    return nullptr;
}

// A table's text for the id; null where it has none, or an empty one.
const char* TextIn(const res::StringTable* table, unsigned id) {
    if (!table || id >= table->strings.size() || !table->strings[id] || !*table->strings[id])
        return nullptr;
    return table->strings[id];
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
    const std::string_view code = locale.substr(0, locale.find('_'));
    const LanguageRow* exact = nullptr;
    const LanguageRow* plain = nullptr;
    const LanguageRow* carried = nullptr;
    for (const LanguageRow& row : shared::languages::LanguageRows()) {
        const std::string_view canonical = row.canonical;
        if (canonical.substr(0, canonical.find('_')) != code)
            continue;
        if (canonical == locale)
            exact = &row;
        if (row.plain)
            plain = &row;
        if (row.setupLanguage != 0)
            carried = &row;
    }
    // A language whose texts the program carries is shown in them, whatever the region.
    if (carried)
        return carried->setupLanguage;
    if (exact)
        return WindowsId(*exact);
    if (plain)
        return WindowsId(*plain);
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
    // Per text, not per block of texts: a table that is partly translated shows English for the
    // rest, never a blank title or button.
    if (const char* text = TextIn(FindTable(language), id))
        return text;
    const char* english = TextIn(FindTable(kLangEnglish), id);
    if (!english)
        return {};
    // A standard button or title reads as the toolkit's own buttons in the language beside it.
    if (language != kLangEnglish && toolkitWords && shared::languages::IsStandardText(english))
        if (const LanguageRow* row = RowOfId(language))
            if (std::string word = toolkitWords(ToolkitLanguageOf(*row), english); !word.empty())
                return word;
    return english;
}

std::string Translation::ToolkitLanguage() {
    const LANGID ui = GetUiLanguage();
    std::string english;
    for (const auto& row : shared::languages::LanguageRows())
        if (row.setupLanguage == kLangEnglish)
            english = row.setupToolkit;
    if (ui == kLangEnglish)
        return english;
    const LanguageRow* row = RowOfId(ui);
    return row ? std::string(ToolkitLanguageOf(*row)) : english;
}

std::size_t Translation::AppendUiLanguageId(std::string& buffer, std::size_t size) {
    const std::string number = std::to_string(GetUiLanguage());
    if (buffer.size() + number.size() < size)
        buffer += number;
    return number.size() + 1;
}

void SetToolkitWords(ToolkitWords words) {
    toolkitWords = std::move(words);
}

void Tests_SetExtraStringTables(std::span<const res::StringTable> tables) {
    extraTables = tables;
}

}  // namespace quenby
