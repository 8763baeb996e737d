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
// Whether the user answers yes to the question (kind "question" for the hook, else a box over the
// main window); no when nobody can be asked, which the trace names with `unasked`, what is done then.
bool UserAgrees(const wxString& question, const char* unasked);
// A question of three answers, its buttons named in its words (EngineText): wxID_YES, wxID_NO
// or wxID_CANCEL (also for any other answer of the hook or the box); 0 when nobody can be asked,
// which the trace names with `unasked`.
int AskUserOfThree(const wxString& question, const wxString& yes, const wxString& no, const wxString& cancel,
                   const char* unasked);
// What a write may do with the file already at its target. Every route that writes a file the
// user names asks this before writing.
enum class ExistingFile {
    Write,    // none there, the settings say it is replaced without a question, or the user said so
    Kept,     // the user said no
    Refused,  // nobody was asked (no one there, or the command asks nothing): `refusal` names it and
              // says which, untraced (the caller traces it once)
};
// None there: Write. Otherwise the Save page's file-exists choice "Overwrite", or the overwrite
// warning switched off, replaces it without a question; else the user is asked when `prompt` and
// someone can be (through the hook when a test set one, else over the main window); when not, the
// file is never replaced. Given `append` (a created document's first save, as the Save page's
// "ask whether to append or replace" says) the question is Append / Replace / Cancel, and Append
// answers Write with `append` set: the new pages go after the file's own. `aside`, when not empty,
// follows the question (another tab shows the file, say).
ExistingFile DecideExistingFile(const wxString& path, bool prompt, wxString& refusal, bool* append = nullptr,
                                const wxString& aside = wxString());
}  // namespace brenwick
