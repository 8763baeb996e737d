#pragma once
// The graphical toolkit starts only when the set-up program has something to show, so the steps
// before that need no display.

#include <wx/string.h>

class wxWindow;

namespace quenby {

// The program's text of that id, in its language, for a control.
wxString Text(unsigned id);
// Starts the toolkit on first use; false when no display can be reached.
bool EnsureGui();
// Gives the toolkit its own texts (stock buttons, the folder browser) in the language of the
// program's texts, from the system's catalogue (Debian's wx3.2-i18n); English where it is missing.
void LoadToolkitTexts();
// Whether the toolkit runs (without starting it).
bool IsGuiRunning();
// Ends the toolkit when EnsureGui started it.
void ShutdownGui();
// The window boxes are owned by, and that a second start asks to come forward; null when none.
wxWindow* GetMainWindow();
void SetMainWindow(wxWindow* window);
// Asks the main window for the user's attention (the original flashed it once).
void FlashMainWindow();
// How often the main window was asked for attention (tests).
unsigned Tests_FlashCount();
// From any thread: has the toolkit's thread flash the main window, when the toolkit runs.
void RequestComeForward();

}  // namespace quenby
