#pragma once
// A script's error lines for the user: the trace keeps each line's fixed English text, standard
// error says it in the interface language.

#include "app/command_line/command_script.h"

#include <wx/string.h>

// The user's words for a trace line of a script batch; a line the table does not know is given
// back as it is.
wxString ScriptMessageForUser(const wxString& traceLine);
// What stopped a batch, in one line for the user: the command, its line and script, and why (line
// 0: the batch did not get as far as a command). The same words at a start of its own and after a
// hand-over.
wxString ScriptFailureForUser(const wxString& command, int line, const wxString& fileName,
                              const wxString& reason);
// The same for a batch's failure; one a close stopped says which commands were not run.
wxString ScriptFailureForUser(const ScriptBatch::Failure& failure);
