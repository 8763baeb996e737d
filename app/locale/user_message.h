#pragma once
// Texts for the user outside any window (standard error of a start or of a script), in the
// interface language.

#include <wx/string.h>

#include <vector>

// The catalog's text of `key` with "{1}", "{2}"... taken by `args`; `english` (filled the same
// way) when no locale manager or catalog has the key.
wxString UserMessage(const wchar_t* key, const wxString& english, const std::vector<wxString>& args = {});
// Writes "<program>: <text>" and a line feed to standard error.
void WriteUserMessage(const wxString& text);
