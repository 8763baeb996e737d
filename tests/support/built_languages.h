#pragma once
// The language table as a translator edits it (resources/lang/languages.txt), read here rather
// than taken from the program's build of it, so that what the tests expect of each language
// comes from the table itself: a row the program knows and the table does not fails them.
#include "tests/support/test_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace penvale::test {

struct TableRow {
    int number = 0;
    std::string canonical, name, windows, plain, catalogue, offered;
    std::string source;    // below resources/lang, without its marker; empty: none built
    bool partial = false;  // the source is marked "partial": it may lack entries
    std::string help;      // below docs; empty: none
    std::string setup, toolkit;
};

// A failure names the row by its canonical name, not by its bytes.
inline void PrintTo(const TableRow& row, std::ostream* out) {
    *out << row.canonical;
}

inline std::string TableField(std::string field) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    field.erase(field.begin(), std::find_if_not(field.begin(), field.end(), blank));
    field.erase(std::find_if_not(field.rbegin(), field.rend(), blank).base(), field.end());
    return field == "-" ? std::string() : field;
}

// Every row of the table, in its order; empty when the table cannot be read.
inline std::vector<TableRow> LanguageTable() {
    std::ifstream in(SourceDir() / "resources/lang/languages.txt");
    std::vector<TableRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])))
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '|');)
            fields.push_back(TableField(field));
        if (fields.size() != 11)
            return {};
        TableRow row{std::stoi(fields[0]),
                     fields[1],
                     fields[2],
                     fields[3],
                     fields[4],
                     fields[5],
                     fields[6],
                     fields[7],
                     false,
                     fields[8],
                     fields[9],
                     fields[10]};
        if (const auto blank = row.source.find(' '); blank != std::string::npos) {
            row.partial = TableField(row.source.substr(blank)) == "partial";
            row.source.resize(blank);
        }
        rows.push_back(row);
    }
    return rows;
}

// The rows whose catalogue the build compiles (a source below resources/lang), for the tests that
// check every such language.
inline std::vector<TableRow> BuiltLanguages() {
    std::vector<TableRow> rows;
    for (const TableRow& row : LanguageTable())
        if (!row.source.empty())
            rows.push_back(row);
    return rows;
}

// The name of a row's catalogue source without ".po" ("ru").
inline std::string SourceName(const TableRow& row) {
    return row.source.substr(0, row.source.rfind('.'));
}

// The language code of a row: its canonical name before the underscore ("ru").
inline std::string LanguageCode(const TableRow& row) {
    return row.canonical.substr(0, row.canonical.find('_'));
}

// The locale a user of the row's language sets ("ru_RU.UTF-8").
inline std::string UserLocale(const TableRow& row) {
    return row.canonical + ".UTF-8";
}

// A suite that walks every built language is instantiated as
//     INSTANTIATE_TEST_SUITE_P(BuiltLanguages, Suite, ::testing::ValuesIn(BuiltLanguages()),
//                              BuiltLanguageName);
// each test then carries its row's source name ("Suite.Test/ru"), and ctest runs each language
// as a test of its own ("<program>.Suite.ru", support/suite_tests.cmake), so a walk's time does
// not grow with the rows of the table.
inline std::string BuiltLanguageName(const ::testing::TestParamInfo<TableRow>& info) {
    return SourceName(info.param);
}

}  // namespace penvale::test
