#pragma once
// What the option dialogs and their pages share: the product's name, numbers in the interface
// language and the one program event that tells a page the system's fonts or colours changed.
// Their message boxes go through platform/desktop/message_box.h.

#include <wx/event.h>
#include <wx/string.h>

#include <vector>

namespace tarvo::ui::dialogs {

// Sent to every page window of an open option dialog when the system's look changed; pages
// give their controls the menu font and refit.
wxDECLARE_EVENT(EVT_OPTION_PAGE_SETTINGS_CHANGED, wxCommandEvent);

// The product name, which the option dialogs put in their titles.
extern const wxString kProductName;  // "Penvale"

// The millimetre's symbol in the interface language; "mm" while nothing translates.
wxString MillimetreUnit();

// The decimal point of the interface language's locale ("," in Russian); "." without one.
wchar_t DecimalPoint();
// `value` with `decimals` digits after that decimal point.
wxString LocalNumber(double value, int decimals);
// The same without the zeros that end its fraction: "152.4", "210".
wxString LocalNumberUpTo(double value, int decimals);

// `value` with `decimals` digits, written as each shipped language writes a length of the unit
// (measurement::kMillimetre, kInch): its decimal point and its abbreviation ("9999.9 mm",
// "9999,9 мм"). A field wide enough for each fits the value whatever the language.
std::vector<wxString> LengthInEveryLanguage(double value, int decimals, int unit);

}  // namespace tarvo::ui::dialogs
