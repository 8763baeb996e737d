#pragma once
// The program's language numbers. options.ini and the document engine store and pass the
// numbers of the toolkit generation the program was first written for (1 unknown, 56 English,
// 156 Russian, ...); the language table (resources/lang/languages.txt) keeps them with their
// canonical names, descriptions, Windows language ids and catalogues, and they are mapped to
// today's toolkit languages by canonical name.

#include "resources/lang/language_rows.h"

#include <cstdint>
#include <string_view>

namespace tarvo::locale {

constexpr int kLanguageUnknown = 1;
constexpr int kLanguageEnglish = 56;
constexpr int kLanguageRussian = 156;

using LanguageEntry = shared::languages::LanguageRow;

// Every language the program knows, ascending by number. All are written left to right (the
// application tells the toolkit so without asking it).
const LanguageEntry* Languages(std::size_t& count);
const LanguageEntry* FindLanguage(int number);
// By canonical name ("ru_RU"), language code ("ru"), or description ("Russian"), ignoring case;
// a code alone gives the plain entry of that language.
const LanguageEntry* FindLanguageByName(std::string_view name);
// By a Windows language id (the primary language decides).
const LanguageEntry* FindLanguageByLcid(std::uint16_t lcid);
// The language code: the canonical name before its underscore.
std::string_view LanguageCode(const LanguageEntry& entry);
// The entry of a locale name as the system gives it ("de_AT.UTF-8", "pt_BR", "C"): an exact
// canonical match first, else the plain entry of its language code; null when none.
const LanguageEntry* FindLanguageOfLocaleName(std::string_view localeName);

}  // namespace tarvo::locale
