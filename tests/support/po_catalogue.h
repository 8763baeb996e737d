#pragma once
// A catalogue's source as a translator writes it (resources/lang/<name>.po): each entry's key with
// its text, read without the program's own catalogue code.
#include "tests/support/built_languages.h"
#include "tests/support/test_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace penvale::test {

// A quoted string of a .po line ("\"a\\nb\"" at `from`), its escapes undone.
inline std::string PoString(const std::string& line, std::size_t from) {
    std::string text;
    const std::size_t open = line.find('"', from);
    for (std::size_t i = open == std::string::npos ? line.size() : open + 1;
         i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            const char escaped = line[++i];
            text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        } else {
            text += line[i];
        }
    }
    return text;
}

// The entries of a .po file by key (the header, whose key is empty, left out), each with its
// text, empty where the translator left it so; continued lines are joined. Empty when the file
// cannot be read.
inline std::map<std::string, std::string> ReadPo(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::map<std::string, std::string> entries;
    std::string key, text, line;
    std::string* continued = nullptr;
    auto finish = [&] {
        if (!key.empty())
            entries[key] = text;
        key.clear();
        text.clear();
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgid ", 0) == 0) {
            finish();
            key = PoString(line, 5);
            continued = &key;
        } else if (line.rfind("msgstr ", 0) == 0) {
            text = PoString(line, 6);
            continued = &text;
        } else if (!line.empty() && line[0] == '"' && continued) {
            *continued += PoString(line, 0);
        } else {
            continued = nullptr;
        }
    }
    finish();
    return entries;
}

// A shipped catalogue's source by its name ("ru" for resources/lang/ru.po).
inline std::map<std::string, std::string> ReadCatalogueSource(const std::string& name) {
    return ReadPo(SourceDir() / "resources/lang" / (name + ".po"));
}

using Catalogue = std::map<std::string, std::string>;

// The placeholders of a text ("{1}", "{AppName}"; not a doubled "{{"), sorted.
inline std::vector<std::string> Placeholders(const std::string& text) {
    std::vector<std::string> found;
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        if (open + 1 < text.size() && text[open + 1] == '{') {
            ++open;
            continue;
        }
        const std::size_t close = text.find('}', open);
        if (close == std::string::npos)
            break;
        found.push_back(text.substr(open, close - open + 1));
    }
    std::sort(found.begin(), found.end());
    return found;
}

// How many mnemonics a text marks: each "&" but a doubled one.
inline int Mnemonics(const std::string& text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '&')
            ++i;
        else
            ++count;
    }
    return count;
}

// What a catalogue says wrongly in the entries it has a text for, against English, one line
// each: a key English lacks, other placeholders than English's, a mnemonic English has and it
// lacks or the other way round, more than one mnemonic, a "&" with nothing after it.
inline std::vector<std::string> CatalogueFaults(const Catalogue& catalogue, const Catalogue& english) {
    std::vector<std::string> faults;
    for (const auto& [key, text] : catalogue) {
        if (text.empty())
            continue;
        const auto original = english.find(key);
        if (original == english.end()) {
            faults.push_back(key + ": not in English");
            continue;
        }
        if (Placeholders(text) != Placeholders(original->second))
            faults.push_back(key + ": placeholders other than English's in \"" + text + "\"");
        const int marks = Mnemonics(text);
        if (marks > 1 || (marks == 1) != (Mnemonics(original->second) == 1) ||
            (!text.empty() && text.back() == '&' && marks > 0))
            faults.push_back(key + ": the mnemonics of \"" + text + "\" are not English's one or none");
    }
    return faults;
}

// The keys of `wanted` the catalogue lacks or leaves empty, in their order.
inline std::vector<std::string> Lacking(const Catalogue& catalogue, const std::vector<std::string>& wanted) {
    std::vector<std::string> lacking;
    for (const std::string& key : wanted) {
        const auto found = catalogue.find(key);
        if (found == catalogue.end() || found->second.empty())
            lacking.push_back(key);
    }
    return lacking;
}

inline std::string Listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

// The entries a row's catalogue lacks of those `what` needs: a complete catalogue fails naming
// each; a partial one shows them in English, so they are listed and the test goes on.
inline void ExpectNothingLacking(const TableRow& row, const std::vector<std::string>& lacking,
                                 const std::string& what) {
    if (row.partial) {
        if (!lacking.empty())
            std::cout << row.source << " (partial) lacks " << lacking.size() << " entries of " << what
                      << ", shown in English:" << Listed(lacking) << "\n";
        return;
    }
    EXPECT_TRUE(lacking.empty()) << row.source << " lacks these entries of " << what << ":"
                                 << Listed(lacking);
}

}  // namespace penvale::test
