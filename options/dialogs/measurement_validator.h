#pragma once
// The validator of length fields and the text field that tells its parent when a length was
// typed: the field posts wxEVT_REFRESH (id 0) to its parent when it loses the focus with a text
// that parses, so previews and dependent values are recomputed. Also the placeholder helpers of
// translated messages ("{1}", "{2}", ...).

#include "options/dialogs/model/measurement.h"

#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/validate.h>

// A length field's text, parsed as "number [unit]" (see measurement.h). Windows with this
// validator are read through ConvertToUnits, never through the dialog's own validation.
class wxMeasurementValidator : public wxValidator {
public:
    // Starts at 0 mm and reads the user's measurement system (ReadMetricSetting).
    wxMeasurementValidator();

    // A fresh validator, not a copy: every window starts from the constructor's state.
    wxObject* Clone() const override { return new wxMeasurementValidator(); }
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override { return true; }
    // Parses the text field's text; true (reading nothing) for a window that is not a text field.
    bool TransferFromWindow() override;

    // Parses, then writes whole thousandths of a millimetre (target 1) or of an inch (any other
    // target) to `out`. False, with `out` untouched, when the text does not parse or the length
    // does not fit.
    bool ConvertToUnits(int* out, int target);

    bool IsMetric() const { return metric_; }
    double GetValue() const { return value_; }
    int GetUnit() const { return unit_; }

private:
    double value_ = 0.0;
    int unit_ = tarvo::ui::dialogs::measurement::kMillimetre;
    bool metric_ = false;
};

// The user's measurement system: HKCU "Control Panel\International" "iMeasure" beginning with
// "0" means metric, any other value inches; without the value, the locale's measurement system.
bool ReadMetricSetting();

wxDECLARE_EVENT(wxEVT_REFRESH, wxCommandEvent);

// A text field that posts wxEVT_REFRESH to its parent when it loses the focus with a text its
// validator accepts. XRC creates it as the subclass "wxFocusTextCtrl" of a text control.
class wxFocusTextCtrl : public wxTextCtrl {
public:
    wxFocusTextCtrl() = default;

private:
    void OnKillFocus(wxFocusEvent& event);

    wxDECLARE_DYNAMIC_CLASS(wxFocusTextCtrl);
    wxDECLARE_EVENT_TABLE();
};

// Replaces the first "{n}" of `text` by `value`; false, with `text` unchanged, when absent.
bool ReplacePlaceholder(wxString& text, long n, const wxString& value);
// The same with `value` written with `decimals` digits after the point.
bool ReplacePlaceholder(wxString& text, long n, double value, long decimals);
