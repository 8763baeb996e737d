#pragma once
// The words the engine shows are made as a catalogue key with its arguments and put into the
// interface language only where they are shown, on the main thread; so the PDF module and the
// workers make them without the locale manager, and no English text of the engine's own reaches
// a message box.

#include <wx/string.h>

#include <initializer_list>

namespace brenwick {

// Marks of a text still to be put into words: start, argument separator, end.
inline constexpr wxChar kTextStart = 0x02;
inline constexpr wxChar kTextArgument = 0x1f;
inline constexpr wxChar kTextEnd = 0x03;

// The catalogue text `key` with its {1}, {2}... taken from `args`, as a mark that InWords turns
// into words; it may stand inside a longer text and inside another's arguments.
inline wxString EngineText(const char* key, std::initializer_list<wxString> args = {}) {
    wxString text(kTextStart);
    text += wxString::FromUTF8(key);
    for (const wxString& arg : args) {
        text += kTextArgument;
        text += arg;
    }
    text += kTextEnd;
    return text;
}

// The text with every mark made by EngineText replaced by its words in the interface language
// (the key and its arguments while the program has handed over no locale manager). Engine only.
wxString InWords(const wxString& text);

}  // namespace brenwick
