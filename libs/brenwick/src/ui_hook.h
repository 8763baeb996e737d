#pragma once
// The replaceable hook in front of the engine's dialogs and message boxes.

#include "brenwick/session_info.h"

namespace brenwick {
// Empty unless a test installed one.
const TarvoUiHook& UiHook();
}  // namespace brenwick

class wxString;
namespace brenwick {
// Shows an error message (through the hook when a test set one), owned by the client's main window.
void ShowEngineMessage(const wxString& text, wxString& answer);
}  // namespace brenwick
