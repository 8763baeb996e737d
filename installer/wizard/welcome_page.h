#pragma once
// The welcome page (typical or custom installation, the licence check box) and the licence window.
// Creating the welcome page prepares the working folder.

#include "installer/wizard/wizard_frame.h"

class wxButton;
class wxCheckBox;
class wxHtmlWindow;
class wxRadioButton;
class wxStaticText;

namespace quenby {

class CBorderedStatic;

// Control ids, as the original numbered them.
constexpr int kIdTypical = 1048;
constexpr int kIdCustom = 1051;
constexpr int kIdInstallPathText = 1069;
constexpr int kIdViewLicense = 1042;
constexpr int kIdAcceptLicense = 1059;
constexpr int kIdLicenseText = 1065;

class CWelcomeDlg : public CHelpDlg {
public:
    explicit CWelcomeDlg(CSFXParentWindow* frame);

    void OnShown() override;
    void OnHidden() override;

private:
    void SelectType(bool custom);
    void ShowLicense();

    wxRadioButton* typical_;
    wxRadioButton* custom_;
    wxStaticText* installPath_;
    wxCheckBox* accept_;
};

// The licence text as HTML in the UI language (else English); empty when none is carried.
wxString LicenseHtml();

// The licence window: the wizard frame's window with one page and only a Close button.
class CLicenseDlgWrapper : public CSFXParentWindowUI {
public:
    CLicenseDlgWrapper(wxWindow* parent, Options& options);
    wxHtmlWindow* LicenseText() const { return text_; }

protected:
    void OnNext() override { EndModal(wxID_OK); }
    void OnCancelButton() override { EndModal(wxID_CANCEL); }

private:
    wxHtmlWindow* text_;
};

}  // namespace quenby
