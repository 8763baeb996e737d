#pragma once
// The PDF option page for optimisation: one of four presets or custom settings, each with its
// picture and description. The custom settings are edited in the optimizer dialog on a copy and
// reach the options only when the page is applied with "Custom" chosen.

#include "libs/fennic/ximage.h"
#include "options/dialogs/model/optimizer_rules.h"
#include "options/dialogs/panels/xrc_panel.h"

#include <array>

class wxButton;
class wxRadioButton;

namespace tarvo::ui::dialogs {

class wxStaticImage;

// Presets by their stored "Compression" value.
enum OptimizationPreset : int {
    kPresetNone = 0,
    kPresetWeb = 1,
    kPresetDraft = 2,
    kPresetPro = 3,
    kPresetCustom = 4
};

class OptimizationPanel : public CXRCPanel {
public:
    OptimizationPanel(wxWindow* parent, const wxString& module);
    void FillControls() override;
    bool CheckInput(wxWindow*&, wxString&) override { return true; }
    // Reads the custom settings and answers the stored preset.
    virtual long LoadSettings() = 0;
    virtual void EditCustomSettings() = 0;

    // By preset value.
    wxRadioButton* GetPresetButton(int preset) const { return radios_[preset]; }
    wxStaticImage* GetPicture(int preset) const { return pictures_[preset]; }
    wxButton* GetSettingsButton() const { return settings_; }
    // The first chosen preset in the order None, Draft, Web, Professional, Custom; None when
    // nothing is chosen.
    int ChosenPreset() const;

protected:
    void UpdateSettingsButton();

    std::array<wxRadioButton*, 5> radios_{};
    wxButton* settings_ = nullptr;
    std::array<wxStaticImage*, 5> pictures_{};
    std::array<CxImage, 5> images_;
};

class OptimizationPanelKestrel final : public OptimizationPanel, public CCommonPanelBase {
public:
    explicit OptimizationPanelKestrel(wxWindow* parent) : OptimizationPanel(parent, wxString()) {}
    long LoadSettings() override;
    void EditCustomSettings() override;
    wxString GetMessageCaption() override;
    HRESULT init() override;

    const OptimizerSettings& GetCustomSettings() const { return custom_; }

protected:
    wxWindow* GetWindowHook() override { return this; }
    bool ValidateHook() override { return true; }
    void ResetHook() override;
    bool ApplyHook() override;

private:
    wxString module_;
    OptimizerSettings custom_;
};

}  // namespace tarvo::ui::dialogs
