#pragma once
// The rows of the language table whose catalogue the build compiles (a source below
// resources/lang), for the tests that check every such language.
#include "resources/lang/language_rows.h"

#include <string>
#include <vector>

namespace penvale::test {

inline std::vector<shared::languages::LanguageRow> BuiltLanguages() {
    std::vector<shared::languages::LanguageRow> rows;
    for (const auto& row : shared::languages::LanguageRows())
        if (*row.source)
            rows.push_back(row);
    return rows;
}

// The name of a row's catalogue source without ".po" ("ru").
inline std::string SourceName(const shared::languages::LanguageRow& row) {
    const std::string source = row.source;
    return source.substr(0, source.rfind('.'));
}

}  // namespace penvale::test
