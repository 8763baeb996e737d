#pragma once
// The set-up program's texts in the user's interface language. The language is read from the
// locale environment (LC_ALL, LC_MESSAGES, LANG) on every lookup and mapped to a Windows language
// id; what the program has no resource or text for in that language comes in English (1033).
// Stateless: any thread may call it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quenby::res {
struct StringTable;
}

namespace quenby {

using LANGID = std::uint16_t;
constexpr LANGID kLangEnglish = 1033;
constexpr LANGID kLangRussian = 1049;

// A locale name such as "ru_RU.UTF-8", "de_AT@euro" or "C" as a Windows language id, from the
// language table: the id of the strings the program carries for the language, else the row of the
// locale's language and region, else the language's plain row; English for "C", "POSIX", an empty
// name and languages not in the table.
LANGID LanguageIdFromLocale(std::string_view locale);

class Translation {
public:
    virtual ~Translation() = default;

    // The interface language of the current user.
    static LANGID GetUiLanguage();
    // A resource of the given type ("RCDATA", "License", ...) in the UI language, else in English,
    // else none.
    static std::optional<std::string_view> LoadResourceInUiLanguage(std::string_view type, std::uint16_t id);
    // A resource in any language (the first one carried).
    static std::optional<std::string_view> FindResource(std::string_view type, std::uint16_t id);
    // A string in UTF-8: the language's text, else the English one where the language's table
    // has none for the id or an empty one (a translation under way), a standard button or title
    // in the toolkit's word for it in the language when there is one (SetToolkitWords); empty when
    // English has none.
    static std::string LoadString(unsigned id);
    static std::string LoadString(unsigned id, LANGID language);
    // The language the toolkit is given for its own texts: the language table's for the UI
    // language when the program carries that language's strings, else the UI language's row
    // (the toolkit's own catalogue speaks it), else English's.
    static std::string ToolkitLanguage();
    // Appends the decimal UI language id to `buffer` when the result stays shorter than `size`;
    // returns the number's length plus one either way.
    static std::size_t AppendUiLanguageId(std::string& buffer, std::size_t size);
};

// The toolkit's word for a standard button or title (resources/lang/standard_texts.h, its English
// text) in a toolkit language (as ToolkitLanguage names it); empty when it has none. Set by the wizard once
// the toolkit runs, before any other thread looks a text up; empty: none.
using ToolkitWords = std::function<std::string(std::string_view toolkitLanguage, std::string_view english)>;
void SetToolkitWords(ToolkitWords words);

// Tests: string tables looked up before the built ones, as if the language table carried them (a
// translation under way); an empty span removes them. The tables must outlive their use. Set while
// no other thread looks a text up.
void Tests_SetExtraStringTables(std::span<const res::StringTable> tables);

}  // namespace quenby
