#pragma once
// Resources built into the set-up program: the string tables by language and the configuration
// text. All texts are UTF-8.

#include <cstdint>
#include <span>
#include <string_view>

namespace quenby::res {

// Highest string id of the tables; an array index is the string id, null (or "") where a language
// has no text for an id: the English one is shown then.
constexpr int kLastStringId = 175;

struct StringTable {
    std::uint16_t language;  // Windows language id: 1033 English, 1049 Russian
    std::span<const char* const> strings;
};

// Every language the program carries (the language table's rows with set-up strings); each
// resources/installer/strings_<code>.cpp defines kStrings_<code>.
std::span<const StringTable> StringTables();

// A resource other than strings: type name ("RCDATA", "License", ...), id and language (0 for a
// resource without a language).
struct Resource {
    std::string_view type;
    std::uint16_t id;
    std::uint16_t language;
    std::string_view data;
};

std::span<const Resource> Resources();

// Id of the built-in configuration text (type "RCDATA").
constexpr std::uint16_t kConfigurationId = 138;

// The configuration text of this program, entered in the table under that id. Each program links
// exactly one definition: the product's comes from the library quenby_configuration.
std::string_view BuiltInConfiguration();

}  // namespace quenby::res
