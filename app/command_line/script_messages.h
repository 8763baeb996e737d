#pragma once
// A script's error lines for the user: the trace keeps each line's fixed English text, standard
// error says it in the interface language.

#include <wx/string.h>

// The user's words for a trace line of a script batch; a line the table does not know is given
// back as it is.
wxString ScriptMessageForUser(const wxString& traceLine);
