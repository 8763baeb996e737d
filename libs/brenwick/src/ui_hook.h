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
// The text with every line longer than 320 characters cut to its two ends around an ellipsis;
// the whole text goes to the trace when anything was cut.
wxString ShortenedForDisplay(const wxString& text);
}  // namespace brenwick
