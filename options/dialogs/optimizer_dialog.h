#pragma once
// The optimizer dialog: the custom image settings (grey and monochrome conversion, resolution,
// compression, quality) and font settings (fonts always and never embedded, embed all or none,
// subsetting, what happens when a font cannot be embedded). It edits a copy of the settings and
// stores the controls into it on OK only.

#include "options/dialogs/model/optimizer_rules.h"
#include "options/dialogs/panels/xrc_panel.h"

#include <array>
#include <memory>

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

namespace tarvo::ui::dialogs {

class wxPDFOptimizerDlgBasePrinter : public CXRCDialog {
public:
    wxPDFOptimizerDlgBasePrinter(wxWindow* parent, const wxString& module);
    // Title, position and the pages from the settings; the bound class calls it once its
    // settings are in place.
    void Initialise();

    // The settings shown when the dialog opened.
    virtual OptimizerSettings GetSettings() const = 0;
    // OK: the controls into the settings.
    virtual void StoreSettings(const OptimizerSettings& settings) = 0;
    // The settings the controls describe now.
    OptimizerSettings ReadControls() const;

    // The installed font families listed (tests give their own; empty: fontconfig's).
    static void Tests_SetInstalledFonts(const FontNameSet* fonts);

    wxListCtrl* GetFontList(optimizer::FontList list) const;
    wxButton* GetMoveButton(int number) const { return moveButtons_[number - 1]; }

protected:
    void FillImagePage();
    void FillFontPage();
    void UpdateImageEnabling();
    void OnEmbedAllToggled();
    void OnEmbedNoneToggled();
    void MoveSelected(optimizer::FontList from, optimizer::FontList to);
    void OnListSelection(wxListEvent& event, optimizer::FontList list);
    void UpdateListButtons();
    void ShowList(optimizer::FontList list, const FontNameSet& select = {});
    FontNameSet SelectedNames(optimizer::FontList list) const;
    void OnOk(wxCommandEvent&);

    std::unique_ptr<optimizer::FontLists> fonts_;
    wxCheckBox* colorToGray_ = nullptr;
    wxComboBox* colorDpi_ = nullptr;
    wxComboBox* colorCompression_ = nullptr;
    wxComboBox* colorQuality_ = nullptr;
    wxCheckBox* grayToMono_ = nullptr;
    wxComboBox* grayCompression_ = nullptr;
    wxComboBox* grayQuality_ = nullptr;
    wxComboBox* grayDpi_ = nullptr;
    wxComboBox* monoDpi_ = nullptr;
    wxComboBox* monoCompression_ = nullptr;
    std::array<wxListCtrl*, 3> lists_{};  // available, always, never
    std::array<wxButton*, 4> moveButtons_{};
    wxCheckBox* embedAll_ = nullptr;
    wxCheckBox* embedNone_ = nullptr;
    wxCheckBox* subset_ = nullptr;
    wxTextCtrl* subsetPercent_ = nullptr;
    wxComboBox* embeddingError_ = nullptr;
    bool clearingSelections_ = false;
};

class wxOptimizerDlgKestrel final : public wxPDFOptimizerDlgBasePrinter {
public:
    wxOptimizerDlgKestrel(wxWindow* parent, const wxString& module, const OptimizerSettings& settings);
    OptimizerSettings GetSettings() const override { return settings_; }
    void StoreSettings(const OptimizerSettings& settings) override { settings_ = settings; }
    wxString GetMessageCaption() override;

private:
    OptimizerSettings settings_;
};

}  // namespace tarvo::ui::dialogs
