#pragma once
// The replaceable hook in front of the engine's dialogs and message boxes.

#include "brenwick/session_info.h"

namespace brenwick {
// Empty unless a test installed one.
const TarvoUiHook& UiHook();
}  // namespace brenwick

class wxString;
namespace brenwick {
// Shows an error message (through the hook when a test set one), owned by the client's main
// window; its long lines shortened (ShortenedForDisplay).
void ShowEngineMessage(const wxString& text, wxString& answer);
// Tells the user what was done (kind "note" for the hook), as ShowEngineMessage tells an error.
void ShowEngineNote(const wxString& text);
// The text with every line longer than 320 characters cut to its two ends around an ellipsis;
// the whole text goes to the trace when anything was cut.
wxString ShortenedForDisplay(const wxString& text);
// Whether a question the hook did not answer may be put in a dialog: not while the engine runs
// headless (no window of the program's to show it over, as when a script drives it), where a
// modal box would wait for nobody. Then the trace names the question and the answer taken in the
// user's stead, which the caller applies.
bool MayAskUser(const char* kind, const wxString& text, const char* answer);
// Whether the user lets the existing file at `path` be replaced (through the hook when a test set
// one, else a question over the main window); no when nobody can be asked.
bool MayReplaceFile(const wxString& path);
// Whether the user answers yes to the question (kind "question" for the hook, else a box over the
// main window); no when nobody can be asked, which the trace names with `unasked`, what is done then.
bool UserAgrees(const wxString& question, const char* unasked);
}  // namespace brenwick
