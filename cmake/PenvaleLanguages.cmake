# Reads the language table (resources/lang/languages.txt) for the whole build. Sets, for the
# folders' CMakeLists:
#   PENVALE_LANGUAGE_CATALOGUES  "source|catalogue" of every row whose catalogue is built
#   PENVALE_LANGUAGE_HELP        the help folders
#   PENVALE_LANGUAGE_SETUP       "setup id|code" of every row the set-up program carries
#   PENVALE_LANGUAGE_ROWS_CPP    the table as C++ (shared::languages::LanguageRows), for `resources`
#   PENVALE_SETUP_TABLES_CPP     the set-up program's string tables by language, for quenby_core
#   PENVALE_CATALOGUE_UNITS_CPP  the catalogues' unit abbreviations, for options_dialogs_model
# The source tree: the program's build, or the fuzz targets' own build, which names it PENVALE_ROOT.
if(DEFINED PENVALE_ROOT)
    set(penvale_language_root ${PENVALE_ROOT})
else()
    set(penvale_language_root ${CMAKE_SOURCE_DIR})
endif()
set(penvale_language_file ${penvale_language_root}/resources/lang/languages.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${penvale_language_file})
file(STRINGS ${penvale_language_file} penvale_language_lines REGEX "^[0-9]")

set(PENVALE_LANGUAGE_CATALOGUES "")
set(PENVALE_LANGUAGE_HELP "")
set(PENVALE_LANGUAGE_SETUP "")
set(rows_text "")
set(setup_declarations "")
set(setup_rows "")
foreach(line IN LISTS penvale_language_lines)
    string(REPLACE "|" ";" fields "${line}")
    set(values "")
    foreach(field IN LISTS fields)
        string(STRIP "${field}" field)
        list(APPEND values "${field}")
    endforeach()
    list(LENGTH values count)
    if(NOT count EQUAL 11)
        message(FATAL_ERROR "${penvale_language_file}: a row needs 11 columns: ${line}")
    endif()
    list(GET values 0 number)
    list(GET values 1 canonical)
    list(GET values 2 name)
    list(GET values 3 windows)
    list(GET values 4 plain)
    list(GET values 5 catalogue)
    list(GET values 6 offered)
    list(GET values 7 source)
    list(GET values 8 help)
    list(GET values 9 setup)
    list(GET values 10 toolkit)
    string(REGEX MATCH "^([^_]+)" code "${canonical}")
    if(NOT windows MATCHES "^([0-9A-Fa-f]+)/([0-9A-Fa-f]+)$")
        message(FATAL_ERROR "${penvale_language_file}: windows ids are \"primary/sub\" in hex: ${line}")
    endif()
    set(primary "0x${CMAKE_MATCH_1}")
    set(sub "0x${CMAKE_MATCH_2}")
    if(NOT offered MATCHES "^(always|found)$" OR NOT plain MATCHES "^(yes|no)$" OR catalogue STREQUAL "-")
        message(FATAL_ERROR "${penvale_language_file}: a row needs a catalogue, offered always|found and "
                            "plain yes|no: ${line}")
    endif()
    # "<file> partial": the catalogue may lack entries, which then show in English; the tests
    # list them instead of failing on them. The build takes it as any other source.
    if(source MATCHES "^([^ ]+) +(.+)$")
        if(NOT CMAKE_MATCH_2 STREQUAL "partial")
            message(FATAL_ERROR "${penvale_language_file}: a source is a file, or a file and \"partial\": ${line}")
        endif()
        set(source ${CMAKE_MATCH_1})
    endif()
    if(NOT source STREQUAL "-")
        if(NOT EXISTS ${penvale_language_root}/resources/lang/${source})
            message(FATAL_ERROR "${penvale_language_file}: resources/lang/${source} is missing: ${line}")
        endif()
        list(APPEND PENVALE_LANGUAGE_CATALOGUES "${source}|${catalogue}")
    endif()
    if(NOT help STREQUAL "-")
        list(APPEND PENVALE_LANGUAGE_HELP ${help})
    endif()
    if(NOT setup MATCHES "^(yes|-)$")
        message(FATAL_ERROR "${penvale_language_file}: the setup column is yes or -: ${line}")
    endif()
    set(setup_id 0)
    set(setup_toolkit "")
    if(setup STREQUAL "yes")
        # The primary language with SUBLANG_DEFAULT, as resources of a language are tagged.
        math(EXPR setup_id "(1 << 10) | ${primary}")
        set(setup ${setup_id})
        set(setup_toolkit ${toolkit})
        list(APPEND PENVALE_LANGUAGE_SETUP "${setup}|${code}")
        string(APPEND setup_declarations "extern const char* const kStrings_${code}[kLastStringId + 1];\n")
        string(APPEND setup_rows "    {${setup}, kStrings_${code}},\n")
    endif()
    set(is_plain false)
    if(plain STREQUAL "yes")
        set(is_plain true)
    endif()
    set(always false)
    if(offered STREQUAL "always")
        set(always true)
    endif()
    set(source_text "")
    if(NOT source STREQUAL "-")
        set(source_text ${source})
    endif()
    set(help_text "")
    if(NOT help STREQUAL "-")
        set(help_text ${help})
    endif()
    string(APPEND rows_text "    {${number}, \"${canonical}\", \"${name}\", ${primary}, ${sub}, ${is_plain}, "
                            "\"${catalogue}\", ${always}, \"${source_text}\", \"${help_text}\", ${setup_id}, \"${setup_toolkit}\"},\n")
endforeach()

# Every catalogue source has its row, so none is built where the program does not look.
file(GLOB penvale_po_files RELATIVE ${penvale_language_root}/resources/lang CONFIGURE_DEPENDS
     ${penvale_language_root}/resources/lang/*.po)
foreach(po IN LISTS penvale_po_files)
    if(NOT PENVALE_LANGUAGE_CATALOGUES MATCHES "(^|;)${po}\\|")
        message(FATAL_ERROR "resources/lang/${po} has no row in ${penvale_language_file}")
    endif()
endforeach()

set(PENVALE_LANGUAGE_ROWS_CPP ${CMAKE_BINARY_DIR}/generated/language_rows.cpp)
file(CONFIGURE OUTPUT ${PENVALE_LANGUAGE_ROWS_CPP} @ONLY CONTENT
"// Written by CMake from resources/lang/languages.txt; edit that table instead.
#include \"resources/lang/language_rows.h\"

namespace shared::languages {

namespace {
const LanguageRow kRows[] = {
@rows_text@};
}  // namespace

std::span<const LanguageRow> LanguageRows() {
    return kRows;
}

}  // namespace shared::languages
")

set(PENVALE_SETUP_TABLES_CPP ${CMAKE_BINARY_DIR}/generated/setup_string_tables.cpp)
file(CONFIGURE OUTPUT ${PENVALE_SETUP_TABLES_CPP} @ONLY CONTENT
"// Written by CMake from resources/lang/languages.txt; edit that table instead.
#include \"resources/installer/installer_resources.h\"

namespace quenby::res {

@setup_declarations@
namespace {
constexpr StringTable kStringTables[] = {
@setup_rows@};
}  // namespace

std::span<const StringTable> StringTables() {
    return kStringTables;
}

}  // namespace quenby::res
")

# The first word of each catalogue's "Unit.Words.<unit>" (its abbreviation, "мм") is built into
# the length parser, so lengths read without a catalogue loaded (the model's own tests, the
# options before the locale manager exists); the further words come from the installed catalogues
# at run time. The words live in the catalogues only.
set(unit_rows "")
foreach(pair IN LISTS PENVALE_LANGUAGE_CATALOGUES)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 source)
    set(po ${penvale_language_root}/resources/lang/${source})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${po})
    file(STRINGS ${po} po_lines REGEX "^msg(id|str) \"" ENCODING UTF-8)
    set(unit "")
    foreach(po_line IN LISTS po_lines)
        if(po_line MATCHES "^msgid \"Unit\\.Words\\.([A-Za-z]+)\"$")
            set(unit ${CMAKE_MATCH_1})
        elseif(unit AND po_line MATCHES "^msgstr \"([^,\"]*)")
            string(STRIP "${CMAKE_MATCH_1}" word)
            if(word)
                string(APPEND unit_rows "    {L\"${word}\", k${unit}},  // ${source}\n")
            endif()
            set(unit "")
        else()
            set(unit "")
        endif()
    endforeach()
endforeach()
set(PENVALE_CATALOGUE_UNITS_CPP ${CMAKE_BINARY_DIR}/generated/catalogue_unit_words.cpp)
file(CONFIGURE OUTPUT ${PENVALE_CATALOGUE_UNITS_CPP} @ONLY CONTENT
"// Written by CMake from the catalogues of resources/lang/languages.txt; edit those instead.
#include \"options/dialogs/model/measurement.h\"

namespace tarvo::ui::dialogs::measurement {

std::span<const BuiltInUnitName> CatalogueAbbreviations() {
    static const BuiltInUnitName names[] = {
@unit_rows@    };
    return names;
}

}  // namespace tarvo::ui::dialogs::measurement
")
