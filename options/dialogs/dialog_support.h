#pragma once
// What the option dialogs and their pages share: the message boxes (which tests answer through a
// hook) and the one program event that tells a page the system's fonts or colours changed.

#include <wx/event.h>
#include <wx/string.h>

#include <functional>

class wxWindow;

namespace tarvo::ui::dialogs {

// Sent to every page window of an open option dialog when the system's look changed; pages
// give their controls the menu font and refit.
wxDECLARE_EVENT(EVT_OPTION_PAGE_SETTINGS_CHANGED, wxCommandEvent);

// The product name, the caption of the option dialogs' message boxes.
extern const wxString kProductName;  // "Penvale"

// The millimetre's symbol in the interface language; "mm" while nothing translates.
wxString MillimetreUnit();

// The decimal point of the interface language's locale ("," in Russian); "." without one.
wchar_t DecimalPoint();
// `value` with `decimals` digits after that decimal point.
wxString LocalNumber(double value, int decimals);

// A message box of the option dialogs (the answer is the button's id).
int ShowOptionsMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent = nullptr);

// Answers message boxes instead of showing them; null shows them again.
using OptionsMessageHook =
    std::function<int(const wxString& text, const wxString& caption, long style, wxWindow* parent)>;
void Tests_SetOptionsMessageHook(OptionsMessageHook hook);

}  // namespace tarvo::ui::dialogs
