#pragma once
// The interface languages as resources/lang/languages.txt lists them, one row each; CMake writes
// the table into the build, so the program, the set-up program and the tests read the same rows.

#include <cstdint>
#include <span>

namespace shared::languages {

struct LanguageRow {
    int number;                   // as options.ini and the document engine store it
    const char* canonical;        // language code, underscore, region code; the toolkit's language
    const char* description;      // English name, as language names are stored
    std::uint16_t winPrimary;     // Windows primary language id
    std::uint16_t winSub;         // Windows sub-language id
    bool plain;                   // the row a bare language name or primary id stands for
    const char* catalogue;        // below the "lang" folder beside the program
    bool alwaysOffered;           // else offered when its catalogue is there
    const char* source;           // the catalogue's source below resources/lang; empty: none built
    const char* help;             // folder below "docs"; empty: the English help
    std::uint16_t setupLanguage;  // Windows language id of the set-up program's strings; 0: none
    const char* setupToolkit;     // the toolkit language the set-up program gives with them
};

// Ascending by number.
std::span<const LanguageRow> LanguageRows();

}  // namespace shared::languages
