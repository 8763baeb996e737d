#pragma once
// The "Page" option page: the virtual printer's paper form, the orientation and the margins of
// the PDF pages, with a preview. Margins are held relative to the portrait page and shown turned
// with the paper; the paper-forms dialog manages the printer's user forms and the printer list
// offers another printer's unprintable margins. PagePanel holds the behaviour; PagePanelKestrel
// binds it to the "Page" and "Margins" options of the program's run.

#include "options/dialogs/custom_forms_dlg.h"
#include "options/dialogs/model/page_geometry.h"
#include "options/dialogs/panels/panel_widgets.h"
#include "options/dialogs/printer_list_dlg.h"
#include "options/dialogs/panels/xrc_panel.h"

#include <wx/arrstr.h>

class wxComboBox;
class wxRadioButton;
class wxTextCtrl;

namespace tarvo::ui::dialogs {

class PagePanel : public CXRCPanel, public CPreviewFunctions, public CustomFormsHost {
public:
    // Throws std::runtime_error when the layout cannot be built, so no page without controls
    // is ever shown.
    explicit PagePanel(wxWindow* parent);

    void FillControls() override;
    bool CheckInput(wxWindow*& control, wxString& message) override;

    virtual page::Margins ShownToHeldMargins(const page::Margins& shown);
    virtual wxString GetPrinterName() = 0;
    virtual wxString GetSavedForm() = 0;
    virtual bool IsSavedLandscape() = 0;
    // Top, left, right, bottom as stored, thousandths of an inch.
    virtual page::Margins GetSavedMargins() = 0;

    // CPreviewFunctions
    wxSize GetPaperSize() override { return wxSize(paperWidth_, paperHeight_); }
    bool IsLandscape() override;
    bool IsMetric() override { return metric_; }
    wxRect GetPaperRect() override;
    page::Margins GetMarginRect() override;

    // CustomFormsHost
    wxString GetFormsPrinterName() override { return GetPrinterName(); }
    wxString GetFormsMessageCaption() override { return GetMessageCaption(); }
    CPreviewFunctions* GetPageGeometry() override { return this; }

    const page::Margins& GetHeldMargins() const { return held_; }
    wxStaticBitmapPreviewEx* GetPreview() const { return preview_; }
    const PrinterLists& GetPrinterLists() const { return printers_; }

protected:
    // The form to store: the list's choice, or the saved form when the list has no choice.
    wxString GetChosenForm() const;
    void ResetToDefaults();

private:
    void FillFormList();
    wxSize GetFormSize(const wxString& form);
    void SelectForm(const wxString& form);
    void ShowMargins();
    void ReadMarginFields();
    void RepaintPreview();
    void OnCustomForms(wxCommandEvent&);
    void OnMarginsFromPrinter();

    wxComboBox* forms_ = nullptr;
    wxRadioButton* portrait_ = nullptr;
    wxRadioButton* landscape_ = nullptr;
    wxTextCtrl* left_ = nullptr;
    wxTextCtrl* right_ = nullptr;
    wxTextCtrl* top_ = nullptr;
    wxTextCtrl* bottom_ = nullptr;
    wxStaticBitmapPreviewEx* preview_ = nullptr;
    bool metric_ = true;
    page::Margins held_;
    // The orientation the margin fields show their values in; a turn changes IsLandscape() first.
    bool fieldsLandscape_ = false;
    int paperWidth_ = 100000;
    int paperHeight_ = 100000;
    wxString savedForm_;
    PrinterLists printers_;
};

class PagePanelKestrel final : public PagePanel, public CCommonPanelBase {
public:
    explicit PagePanelKestrel(wxWindow* parent) : PagePanel(parent) {}

    HRESULT init() override;
    wxString GetMessageCaption() override;
    wxString GetPrinterName() override;
    wxString GetSavedForm() override;
    bool IsSavedLandscape() override;
    page::Margins GetSavedMargins() override;

protected:
    wxWindow* GetWindowHook() override { return this; }
    bool ValidateHook() override { return Validate(); }
    void ResetHook() override { ResetToDefaults(); }
    bool ApplyHook() override;
};

}  // namespace tarvo::ui::dialogs
