#pragma once
// What the command layer needs of the program that it cannot link: the tracer and the document
// engine's session. The program connects them at start-up; until then a trace line goes nowhere
// and there is no session. Message boxes go through platform/desktop/message_box.h.
// Texts are translated through the framework's translation seam (tarvo::ui::res::Translate).

#include <wx/string.h>

class ITarvoSessionExt;

namespace tarvo::ui::commands {

// Writes one trace line at a level of 1 to 6 (3 warnings).
using TraceFunction = void (*)(int level, const wxString& text);
void SetTraceFunction(TraceFunction function);
void TraceLine(int level, const wxString& text);

// The session the engine's commands run through, borrowed; read at each use. Null before
// start-up reached it and after the engine is gone.
using SessionProvider = ITarvoSessionExt* (*)();
void SetSessionProvider(SessionProvider provider);
ITarvoSessionExt* GetCommandSession();

// Puts the keyboard focus into a shown field (a toolbar's text field or combo box) of the named
// command, its text selected; false when none is shown. The toolbar items connect it.
using CommandFieldFocuser = bool (*)(const wxString& commandName);
void SetCommandFieldFocuser(CommandFieldFocuser focuser);
bool FocusCommandField(const wxString& commandName);

}  // namespace tarvo::ui::commands
