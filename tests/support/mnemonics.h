#pragma once
// Mnemonics as a user presses them: the letter each label marks, and the labels of one menu bar,
// menu or dialog that mark the same one (Alt and that letter then goes to the first of them, and
// only a second press reaches the other).
#include <wx/string.h>

#include <map>
#include <vector>

namespace penvale::test {

// The letter a label marks with "&", in lower case; empty when it marks none. "&&" is a plain
// "&", and what follows a tab (a menu item's shortcut) is no part of the label.
inline wxString MnemonicOf(const wxString& label) {
    const wxString text = label.BeforeFirst('\t');
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return wxString(text[i + 1]).Lower();
    }
    return {};
}

// One line for each letter two or more of the labels mark: where, the letter and the labels.
inline std::vector<wxString> MnemonicClashes(const std::vector<wxString>& labels, const wxString& where) {
    std::map<wxString, std::vector<wxString>> byLetter;
    for (const wxString& label : labels)
        if (const wxString letter = MnemonicOf(label); !letter.empty())
            byLetter[letter].push_back(label.BeforeFirst('\t'));
    std::vector<wxString> clashes;
    for (const auto& [letter, marked] : byLetter) {
        if (marked.size() < 2)
            continue;
        wxString line = where + ": \"" + letter + "\" marks";
        for (const wxString& label : marked)
            line += " \"" + label + "\"";
        clashes.push_back(line);
    }
    return clashes;
}

}  // namespace penvale::test
