// The optimisation page.
#include "options/dialogs/panels/optimization_panel.h"

#include "options/dialogs/dialog_support.h"
#include "options/dialogs/optimizer_dialog.h"
#include "options/dialogs/panels/panel_widgets.h"
#include "options/dialogs/panels/pdf_panels.h"
#include "options/model/pdf_options.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <stdexcept>

namespace tarvo::ui::dialogs {

namespace {

// The control names and the picture resource of one preset. A row's position in kRows is its
// preset value and also its index in radios_, pictures_ and images_, so the rows must stay in the
// order of OptimizationPreset.
struct PresetRow {
    const char* radio;
    const char* picture;
    const char* resource;
    const char* description;
};
// By preset value.
const PresetRow kRows[] = {
    {"ID_RADIOBUTTON", "wxID_STATIC_NONE", "NONE_OPT", "wxID_STATIC_1"},
    {"ID_RADIOBUTTON3", "wxID_STATIC_WEB", "WEB_OPT", "wxID_STATIC_2"},
    {"ID_RADIOBUTTON4", "wxID_STATIC_DRAFT", "DRAFT_OPT", "wxID_STATIC_3"},
    {"ID_RADIOBUTTON5", "wxID_STATIC_PRO", "PRO_OPT", "wxID_STATIC_4"},
    {"ID_RADIOBUTTON6", "wxID_STATIC_CUSTOM", "CUSTOM_OPT", "wxID_STATIC_5"},
};

// Asked for anew at each use and not kept; the answer can be null, and both callers check for it.
CPDFOptions* Pdf() {
    return CCommonPanelBase::GetPDFOptions();
}

}  // namespace

// Binds the controls of the loaded layout. A missing radio button or Settings button throws, so
// the other methods use those pointers unchecked, while missing pictures and descriptions are
// tolerated.
OptimizationPanel::OptimizationPanel(wxWindow* parent, const wxString& module) {
    if (!LoadOptionPage(this, "OPTIMIZATION.XRC", "ID_PANEL_OPTIMIZATION", parent, module))
        throw std::runtime_error("the Optimization page's layout is missing");
    bool descriptions = true;
    for (int preset = 0; preset < 5; ++preset) {
        radios_[preset] = dynamic_cast<wxRadioButton*>(FindWindow(kRows[preset].radio));
        pictures_[preset] = dynamic_cast<wxStaticImage*>(FindWindow(kRows[preset].picture));
        // One missing description turns wrapping off for all five, which is what lets the loop
        // below use static_cast without a null check.
        descriptions = descriptions && dynamic_cast<wxStaticText*>(FindWindow(kRows[preset].description));
        if (!radios_[preset])
            throw std::runtime_error("the Optimization page lacks a choice");
        radios_[preset]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateSettingsButton(); });
    }
    settings_ = dynamic_cast<wxButton*>(FindWindow("ID_BUTTON2"));
    if (!settings_)
        throw std::runtime_error("the Optimization page lacks its Settings button");
    // EditCustomSettings is pure virtual in this class; it is called only when the button is
    // pressed, after the derived object is complete.
    settings_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditCustomSettings(); });
    if (descriptions)
        for (const PresetRow& row : kRows)
            static_cast<wxStaticText*>(FindWindow(row.description))->Wrap(350);
    // A picture that is missing or does not decode leaves its place empty.
    for (int preset = 0; preset < 5; ++preset) {
        if (!pictures_[preset])
            continue;
        // The images are members because the picture controls are given their addresses; a local
        // image would be gone after the constructor.
        images_[preset].LoadResource(module, kRows[preset].resource, "PNG", CXIMAGE_FORMAT_PNG);
        pictures_[preset]->SetImage(&images_[preset]);
    }
    Layout();
}

int OptimizationPanel::ChosenPreset() const {
    for (int preset : {kPresetNone, kPresetDraft, kPresetWeb, kPresetPro, kPresetCustom})
        if (radios_[preset]->GetValue())
            return preset;
    return kPresetNone;
}

// The custom settings can be edited only while "Custom" is on.
void OptimizationPanel::UpdateSettingsButton() {
    settings_->Enable(radios_[kPresetCustom]->GetValue());
}

// LoadSettings runs first because it supplies the preset and also refreshes the custom settings.
// SetValue sends no radio button event, so the Settings button has to be updated by hand at the
// end.
void OptimizationPanel::FillControls() {
    const long preset = LoadSettings();
    settings_->Disable();
    // The stored value is used as an array index, so it is checked first. A value such as 7
    // selects no preset.
    if (preset >= kPresetNone && preset <= kPresetCustom)
        radios_[preset]->SetValue(true);
    else
        for (wxRadioButton* radio : radios_)
            radio->SetValue(false);
    UpdateSettingsButton();
}

// Without PDF options the page falls back to "None" and custom_ keeps what it had.
long OptimizationPanelKestrel::LoadSettings() {
    CPDFOptions* pdf = Pdf();
    if (!pdf)
        return kPresetNone;
    custom_ = ReadOptimizerSettings(*pdf);
    return pdf->GetCompression();
}

void OptimizationPanelKestrel::EditCustomSettings() {
    auto* dialog = new wxOptimizerDlgKestrel(this, module_, custom_);
    // Only OK replaces custom_; after a cancel the earlier settings stand.
    if (dialog->ShowModal() == wxID_OK)
        custom_ = dialog->GetSettings();
    dialog->Destroy();
}

wxString OptimizationPanelKestrel::GetMessageCaption() {
    return kProductName;
}

HRESULT OptimizationPanelKestrel::init() {
    FillControls();
    return S_OK;
}

// The custom settings stay for a later choice of "Custom".
void OptimizationPanelKestrel::ResetHook() {
    // SetValue sends no event, so the Settings button is disabled directly below. The options
    // themselves change only when the page is applied.
    for (int preset = 0; preset < 5; ++preset)
        radios_[preset]->SetValue(preset == kPresetPro);
    settings_->Disable();
}

// Fails when there are no PDF options to write to. The preset is always stored, but the custom
// settings are written only with "Custom", so choosing another preset leaves the stored ones as
// they were.
bool OptimizationPanelKestrel::ApplyHook() {
    CPDFOptions* pdf = Pdf();
    if (!pdf)
        return false;
    const int preset = ChosenPreset();
    pdf->SetCompression(preset);
    if (preset == kPresetCustom)
        WriteOptimizerSettings(*pdf, custom_);
    return true;
}

namespace panelCreators {
// The constructor throws when the layout is missing or incomplete, so this can throw instead of
// answering a pane.
ITarvoOptionsPane* MakeOptimizationPane(wxWindow* parent) {
    return new OptimizationPanelKestrel(parent);
}
}  // namespace panelCreators

}  // namespace tarvo::ui::dialogs
