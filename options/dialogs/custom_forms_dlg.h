#pragma once
// The paper-forms dialogs: wxCustomFormsDlg lists the virtual printer's user forms with Add, Edit
// and Remove, each stored in the spooler at once, and undoes additions and removals on Cancel;
// wxAddEditCustomFormsDlg edits one form's name and size and previews it with the page's
// orientation and margins.

#include "options/dialogs/model/custom_forms_store.h"
#include "options/dialogs/panels/panel_widgets.h"
#include "options/dialogs/panels/xrc_panel.h"

#include <vector>

class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

namespace tarvo::ui::dialogs {

// What the forms dialogs take from the page they are opened from.
class CustomFormsHost {
public:
    virtual ~CustomFormsHost() = default;
    // The printer whose forms are listed.
    virtual wxString GetFormsPrinterName() = 0;
    // Caption of the dialogs' message boxes.
    virtual wxString GetFormsMessageCaption() = 0;
    // Display unit, orientation and margins of the page (never null).
    virtual CPreviewFunctions* GetPageGeometry() = 0;
};

}  // namespace tarvo::ui::dialogs

class wxCustomFormsDlg : public tarvo::ui::dialogs::CXRCDialog {
public:
    using FormEntry = tarvo::ui::dialogs::forms::FormEntry;

    wxCustomFormsDlg(wxWindow* parent, tarvo::ui::dialogs::CustomFormsHost* host);

    bool IsLoaded() const { return list_ != nullptr; }
    // The form chosen with OK, or empty.
    const wxString& GetChosenForm() const { return chosen_; }
    wxString GetMessageCaption() override { return host_->GetFormsMessageCaption(); }
    tarvo::ui::dialogs::CustomFormsHost* GetHost() const { return host_; }
    // Whether the list shows a form of this name, ignoring case.
    bool FormExists(const wxString& name) const;

    wxListCtrl* GetList() const { return list_; }
    const std::vector<FormEntry>& GetCurrentForms() const { return current_; }

private:
    void FillList();
    void UpdateButtons();
    void OnAdd(wxCommandEvent&);
    void OnEdit(wxCommandEvent&);
    void OnRemove(wxCommandEvent&);
    void OnOk(wxCommandEvent&);
    void OnCancel(wxCommandEvent&);
    // Tells the user that the spooler did not store the change, and why (its answer).
    void ReportFailure(DWORD error);

    tarvo::ui::dialogs::CustomFormsHost* host_;
    wxListCtrl* list_ = nullptr;
    std::vector<FormEntry> current_;
    std::vector<FormEntry> atOpening_;
    wxString chosen_;
};

class wxAddEditCustomFormsDlg : public tarvo::ui::dialogs::CXRCDialog,
                                public tarvo::ui::dialogs::CPreviewFunctions {
public:
    wxAddEditCustomFormsDlg(wxWindow* parent, wxCustomFormsDlg* owner, bool editMode);

    bool IsLoaded() const { return name_ != nullptr; }
    // Before showing: the form to edit.
    void SetForm(const wxString& name, int width, int height);
    // After OK: the name and the size (thousandths of a millimetre) as the fields hold them; a
    // field the user left as it was shown keeps the exact size it showed.
    wxString GetFormName() const;
    int GetFormWidth() const { return width_; }
    int GetFormHeight() const { return height_; }
    wxString GetMessageCaption() override { return owner_->GetMessageCaption(); }

    // The check behind OK: the message key shown and the field that gets the focus, or an empty
    // key when the form may be stored (its size is then taken from the fields).
    struct CheckResult {
        wxString key;
        wxWindow* field = nullptr;
        wxString message;
    };
    CheckResult CheckInput();

    wxSize GetPaperSize() override { return wxSize(width_, height_); }
    bool IsLandscape() override { return owner_->GetHost()->GetPageGeometry()->IsLandscape(); }
    bool IsMetric() override { return owner_->GetHost()->GetPageGeometry()->IsMetric(); }
    wxRect GetPaperRect() override;
    tarvo::ui::dialogs::page::Margins GetMarginRect() override {
        return owner_->GetHost()->GetPageGeometry()->GetMarginRect();
    }

    tarvo::ui::dialogs::wxStaticBitmapPreviewEx* GetPreview() const { return preview_; }

private:
    void ShowSize();
    void OnRefresh(wxCommandEvent&);
    void OnOk(wxCommandEvent&);

    wxCustomFormsDlg* owner_;
    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* widthField_ = nullptr;
    wxTextCtrl* heightField_ = nullptr;
    tarvo::ui::dialogs::wxStaticBitmapPreviewEx* preview_ = nullptr;
    int width_ = -1;
    int height_ = -1;
    // The texts ShowSize put into the fields, for the exact sizes they stand for.
    wxString shownWidth_;
    wxString shownHeight_;
    bool editMode_;
    wxString editedName_;
};
