// The length validator and the focus text field.
#include "options/dialogs/measurement_validator.h"

#include "options/dialogs/dialog_support.h"
#include "platform/registry/registry.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>

namespace measurement = tarvo::ui::dialogs::measurement;

wxDEFINE_EVENT(wxEVT_REFRESH, wxCommandEvent);

namespace {

// LC_MEASUREMENT of the user's locale: 1 metric, 2 US.
bool LocaleIsMetric() {
    // The empty name takes the locale from the environment. A separate locale object is used, so
    // the program's current locale stays as it is.
    locale_t locale = ::newlocale(LC_MEASUREMENT_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale)
        return true;
    const char* system = ::nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
    // The item is a single byte holding a number, not a digit character, hence 2 and not '2'.
    // Anything but 2 counts as metric.
    const bool metric = !system || system[0] != 2;
    ::freelocale(locale);
    return metric;
}

}  // namespace

bool ReadMetricSetting() {
    platform::RegKey key;
    std::string value;
    // A value that is present but empty is still an answer: it means inches, and the locale is not
    // asked.
    if (platform::RegKey::Open(platform::RegHive::CurrentUser, "Control Panel\\International", key) ==
            ERROR_SUCCESS &&
        key.GetString("iMeasure", value) == ERROR_SUCCESS)
        return !value.empty() && value[0] == '0';
    return LocaleIsMetric();
}

wxMeasurementValidator::wxMeasurementValidator() : metric_(ReadMetricSetting()) {}

bool wxMeasurementValidator::TransferFromWindow() {
    auto* text = dynamic_cast<wxTextCtrl*>(GetWindow());
    if (!text)
        return true;
    wxString typed = text->GetValue();
    // The millimetre as the interface language writes it reads as one.
    if (const wxString unit = tarvo::ui::dialogs::MillimetreUnit(); unit != "mm")
        typed.Replace(unit, "mm");
    const auto parsed = measurement::Parse(typed.ToStdWstring(), metric_);
    // The members are set only after a successful parse, so a text that does not parse leaves the
    // last good length in place.
    if (!parsed)
        return false;
    value_ = parsed->value;
    unit_ = parsed->unit;
    return true;
}

// Reads the field anew on each call, so the result matches its present text. The normalised length
// replaces the parsed one in value_ and unit_, even when the conversion after it fails.
bool wxMeasurementValidator::ConvertToUnits(int* out, int target) {
    if (!TransferFromWindow())
        return false;
    measurement::Measurement m{value_, unit_};
    measurement::Normalise(m);
    value_ = m.value;
    unit_ = m.unit;
    const auto converted = measurement::ConvertToUnits(m, target);
    if (!converted)
        return false;
    // A null `out` is allowed and turns the call into a mere check that the length parses and
    // fits.
    if (out)
        *out = *converted;
    return true;
}

wxIMPLEMENT_DYNAMIC_CLASS(wxFocusTextCtrl, wxTextCtrl);

wxBEGIN_EVENT_TABLE(wxFocusTextCtrl, wxTextCtrl) EVT_KILL_FOCUS(wxFocusTextCtrl::OnKillFocus)
    wxEND_EVENT_TABLE()

        void wxFocusTextCtrl::OnKillFocus(wxFocusEvent& event) {
    // GTK needs its own handling of focus loss (caret, selection), so the event goes on.
    event.Skip();
    wxValidator* validator = GetValidator();
    wxWindow* parent = GetParent();
    // A text that does not parse posts nothing, so the parent is not made to recompute from a
    // half-typed length.
    if (!validator || !parent || !validator->TransferFromWindow())
        return;
    // The queue takes ownership of the event and deletes it. Queued, it reaches the parent after
    // this focus change has been handled; the event object tells which field sent it.
    auto* refresh = new wxCommandEvent(wxEVT_REFRESH, 0);
    refresh->SetEventObject(this);
    parent->GetEventHandler()->QueueEvent(refresh);
}

// Works on one occurrence per call: "{1} x {2}" with n = 2 and "297" becomes "{1} x 297". A value
// that itself contains "{2}" would be hit by a later call for 2.
bool ReplacePlaceholder(wxString& text, long n, const wxString& value) {
    const wxString placeholder = wxString::Format("{%ld}", n);
    const int at = text.Find(placeholder);
    if (at == wxNOT_FOUND)
        return false;
    text.replace(static_cast<size_t>(at), placeholder.length(), value);
    return true;
}

bool ReplacePlaceholder(wxString& text, long n, double value, long decimals) {
    // The number gets the interface language's decimal point: 210 with 1 decimal is inserted as
    // "210.0" or "210,0".
    return ReplacePlaceholder(text, n, tarvo::ui::dialogs::LocalNumber(value, static_cast<int>(decimals)));
}
