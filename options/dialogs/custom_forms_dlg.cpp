// The paper-forms dialogs.
#include "options/dialogs/custom_forms_dlg.h"

#include "options/dialogs/dialog_support.h"
#include "options/dialogs/measurement_validator.h"
#include "platform/storage/storage_paths.h"
#include "platform/desktop/message_box.h"
#include "ui/framework/controls/list_columns.h"
#include "ui/framework/controls/translation.h"
#include "ui/framework/controls/framework_utils.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <cerrno>
#include <cstring>
#include <cwctype>

using tarvo::ui::dialogs::CustomFormsHost;
using tarvo::ui::dialogs::LengthInEveryLanguage;
using tarvo::ui::dialogs::LocalNumber;
using tarvo::ui::dialogs::LocalNumberUpTo;
using tarvo::ui::dialogs::MillimetreUnit;
using tarvo::ui::res::Translate;
namespace forms = tarvo::ui::dialogs::forms;
namespace measurement = tarvo::ui::dialogs::measurement;

namespace {}  // namespace

// Each early return leaves the window without its handlers, and without list_ when the control is
// not found. The list is filled before the selection handlers are bound, so the first
// UpdateButtons call is made by hand.
wxCustomFormsDlg::wxCustomFormsDlg(wxWindow* parent, CustomFormsHost* host) : host_(host) {
    if (!LoadResource(this, "CUSTOMFORM.XRC", "ID_CUSTOM_FORM", parent))
        return;
    list_ = XRCCTRL(*this, "ID_FORMS_LIST", wxListCtrl);
    if (!list_)
        return;
    list_->InsertColumn(0, Translate("Form_Name"), wxLIST_FORMAT_LEFT, 130);
    list_->InsertColumn(1, Translate("_Width_x_Height"), wxLIST_FORMAT_LEFT, 100);
    list_->InsertColumn(2, Translate("_Units"), wxLIST_FORMAT_LEFT, 80);
    FillList();
    UpdateButtons();
    // The forms as they stood at opening. Add, Edit and Remove write to the store at once, so
    // OnCancel needs this copy to work out what to undo.
    atOpening_ = current_;

    Bind(wxEVT_BUTTON, &wxCustomFormsDlg::OnAdd, this, XRCID("ID_BUTTON_ADD"));
    Bind(wxEVT_BUTTON, &wxCustomFormsDlg::OnEdit, this, XRCID("ID_BUTTON_EDIT"));
    Bind(wxEVT_BUTTON, &wxCustomFormsDlg::OnRemove, this, XRCID("ID_BUTTON_REMOVE"));
    Bind(wxEVT_BUTTON, &wxCustomFormsDlg::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &wxCustomFormsDlg::OnCancel, this, wxID_CANCEL);
    list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { UpdateButtons(), e.Skip(); });
    list_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) { UpdateButtons(), e.Skip(); });
    Fit();
    tarvo::ui::CentreOnOwner(this, parent ? wxGetTopLevelParent(parent) : nullptr);
}

// Compares with the rows on screen, ignoring case, so "Label" and "LABEL" count as one form.
// CheckInput of the add and edit dialog asks this before it accepts a new name.
bool wxCustomFormsDlg::FormExists(const wxString& name) const {
    if (!list_)
        return false;
    for (long i = 0; i < list_->GetItemCount(); ++i) {
        if (list_->GetItemText(i).CmpNoCase(name) == 0)
            return true;
    }
    return false;
}

// Reads the forms afresh from the store and rebuilds the rows, so the list shows what was really
// stored even after a refused change. current_ keeps the exact sizes that the rows show only
// rounded. Selection moves to the first row.
void wxCustomFormsDlg::FillList() {
    list_->DeleteAllItems();
    current_ = forms::LoadUserForms(host_->GetFormsPrinterName());
    const bool metric = host_->GetPageGeometry()->IsMetric();
    const wxString units = Translate(metric ? "millimeters" : "inches");
    long row = 0;
    for (const auto& form : current_) {
        // Stored sizes are thousandths of a millimetre: 215900 gives 215.9 mm, and divided by 25.4
        // that is 8.5 inches.
        const double w = form.width / 1000.0;
        const double h = form.height / 1000.0;
        // Fine enough that two forms that differ are told apart: 0.1 mm, or 0.01 inch.
        const wxString size = metric ? LocalNumberUpTo(w, 1) + " x " + LocalNumberUpTo(h, 1)
                                     : LocalNumberUpTo(w / 25.4, 2) + " x " + LocalNumberUpTo(h / 25.4, 2);
        const long item = list_->InsertItem(row++, form.name);
        list_->SetItem(item, 1, size);
        list_->SetItem(item, 2, units);
    }
    // The unit's name is longer in some languages than the column the resources give it.
    tarvo::ui::WidenColumnsToTexts(list_);
    // Only a window already on screen grows here, and it never shrinks; during construction the
    // constructor calls Fit itself after the fill.
    if (IsShown() && GetSize().x < GetBestSize().x)
        Fit();
    list_->SetFocus();
    if (list_->GetItemCount() > 0)
        list_->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

// Both buttons need at least one selected row. With several selected, OnEdit takes the first and
// OnRemove takes them all.
void wxCustomFormsDlg::UpdateButtons() {
    const bool selected = list_->GetItemCount() > 0 && list_->GetSelectedItemCount() > 0;
    if (auto* edit = FindWindow(XRCID("ID_BUTTON_EDIT")))
        edit->Enable(selected);
    if (auto* remove = FindWindow(XRCID("ID_BUTTON_REMOVE")))
        remove->Enable(selected);
}

// Turns the store's error code into a cause and sets that into the general "not stored" text.
// Codes without a case of their own appear as a number.
void wxCustomFormsDlg::ReportFailure(DWORD error) {
    // The box names the spooler's reason, as far as a user can act on it.
    wxString cause;
    switch (error) {
        case ERROR_INVALID_PRINTER_NAME:
            cause = Translate("Form_Cause_No_Printer");
            ReplacePlaceholder(cause, 1, host_->GetFormsPrinterName());
            break;
        // The forms live in the machine's settings file: the cause names it.
        case ERROR_ACCESS_DENIED:
        case ERROR_DISK_FULL:
        case ERROR_CANTWRITE:
        case ERROR_CANTOPEN:
        case ERROR_PATH_NOT_FOUND:
            cause = Translate("Form_Cause_Store");
            ReplacePlaceholder(cause, 1,
                               wxString::FromUTF8(platform::storage_paths::MachineRegistryFile().string()));
            // The system's own wording is borrowed by mapping the code to an errno value: a full
            // disk becomes ENOSPC, for example, while ERROR_CANTWRITE and ERROR_CANTOPEN share
            // EIO.
            ReplacePlaceholder(cause, 2,
                               wxString::FromUTF8(std::strerror(error == ERROR_ACCESS_DENIED    ? EACCES
                                                                : error == ERROR_DISK_FULL      ? ENOSPC
                                                                : error == ERROR_PATH_NOT_FOUND ? ENOENT
                                                                                                : EIO)));
            break;
        case ERROR_FILE_EXISTS:
            cause = Translate("_Already_exists");
            break;
        default:
            cause = Translate("Form_Cause_Spooler");
            ReplacePlaceholder(cause, 1, wxString::Format("%lu", static_cast<unsigned long>(error)));
            break;
    }
    // The cause is placed inside another text, so its own full stop is dropped first.
    if (cause.EndsWith("."))
        cause.RemoveLast();
    wxString text = Translate("Form_Not_Stored");
    ReplacePlaceholder(text, 1, cause);
    platform::ShowMessageBox(text, GetMessageCaption(), wxOK | wxCENTRE);
}

// The child dialog only checks and holds the input; the form is stored here, after its OK. The
// list is refilled whether or not storing worked.
void wxCustomFormsDlg::OnAdd(wxCommandEvent&) {
    wxAddEditCustomFormsDlg dialog(this, this, false);
    if (!dialog.IsLoaded() || dialog.ShowModal() != wxID_OK)
        return;
    DWORD error = ERROR_SUCCESS;
    if (!forms::AddUserForm(host_->GetFormsPrinterName(),
                            FormEntry{dialog.GetFormName(), dialog.GetFormWidth(), dialog.GetFormHeight()},
                            &error))
        ReportFailure(error);
    FillList();
    UpdateButtons();
}

void wxCustomFormsDlg::OnEdit(wxCommandEvent&) {
    const long item = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0)
        return;
    const wxString name = list_->GetItemText(item);
    if (name.empty())
        return;
    FormEntry form;
    // The row has only the rounded size as text, so the exact one is looked up by name in
    // current_.
    for (const auto& entry : current_) {
        if (entry.name.CmpNoCase(name) == 0) {
            form = entry;
            break;
        }
    }
    wxAddEditCustomFormsDlg dialog(this, this, true);
    if (!dialog.IsLoaded())
        return;
    // If the lookup found nothing, the row's text still serves as the name. SetForm takes a size
    // only when both sides are above 0 and otherwise keeps the dialog's default paper.
    dialog.SetForm(form.name.empty() ? name : form.name, form.width, form.height);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The old form goes only once the new one is stored, so a refused edit loses nothing.
    DWORD error = ERROR_SUCCESS;
    // The old name goes along separately, because the dialog may have changed it.
    if (!forms::ReplaceUserForm(
            host_->GetFormsPrinterName(), name,
            FormEntry{dialog.GetFormName(), dialog.GetFormWidth(), dialog.GetFormHeight()}, &error))
        ReportFailure(error);
    FillList();
    UpdateButtons();
}

void wxCustomFormsDlg::OnRemove(wxCommandEvent&) {
    long item;
    DWORD failed = ERROR_SUCCESS;
    // Searches from the top each time, since deleting a row shifts the ones below it. The row goes
    // even when the store refuses the deletion; otherwise the same row would be found again and
    // the loop would not end.
    while ((item = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) >= 0) {
        DWORD error = ERROR_SUCCESS;
        // The deletion stands first in the condition, so it runs for each selected form even after
        // a failure; only the first error is kept for the report.
        if (!forms::DeleteUserForm(host_->GetFormsPrinterName(), list_->GetItemText(item), &error) && !failed)
            failed = error;
        list_->DeleteItem(item);
    }
    // The rows were removed one by one without FillList, so current_ is brought level with the
    // store here; OnEdit looks sizes up in it.
    current_ = forms::LoadUserForms(host_->GetFormsPrinterName());
    if (failed != ERROR_SUCCESS) {
        ReportFailure(failed);
        // Brings back the rows of forms that the store refused to delete.
        FillList();
    }
    UpdateButtons();
}

// The form changes are already stored by now, so OK only notes the chosen name, which is empty
// when no row is selected.
void wxCustomFormsDlg::OnOk(wxCommandEvent&) {
    const long item = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    chosen_ = item >= 0 ? list_->GetItemText(item) : wxString();
    EndDialog(wxID_OK);
}

// Undoes the stored changes by comparing the opening copy with a fresh reading of the store, then
// leaves no form chosen.
void wxCustomFormsDlg::OnCancel(wxCommandEvent&) {
    const wxString printer = host_->GetFormsPrinterName();
    current_ = forms::LoadUserForms(printer);
    const auto plan = forms::PlanCancelUndo(atOpening_, current_);
    // Removal comes before restoring: if a name were in both lists, the opposite order would
    // delete the form just put back.
    for (const auto& name : plan.remove)
        forms::DeleteUserForm(printer, name);
    for (const auto& form : plan.restore)
        forms::AddUserForm(printer, form);
    chosen_.clear();
    EndDialog(wxID_CANCEL);
}

// owner is the list dialog, asked later whether a name is taken; editMode lets a form keep its own
// name. The fields start with a default paper size, which SetForm replaces for an edit.
wxAddEditCustomFormsDlg::wxAddEditCustomFormsDlg(wxWindow* parent, wxCustomFormsDlg* owner, bool editMode)
    : owner_(owner), editMode_(editMode) {
    SetOwnerWindow(owner);
    if (!LoadResource(this, "ADDEDITCUSTOMFORM.XRC", "ID_ADD_EDIT_CUSTOM_FORM", parent))
        return;
    auto* name = XRCCTRL(*this, "ID_FORM_NAME", wxTextCtrl);
    widthField_ = XRCCTRL(*this, "ID_TEXTCTRL_W", wxTextCtrl);
    heightField_ = XRCCTRL(*this, "ID_TEXTCTRL_H", wxTextCtrl);
    if (!name || !widthField_ || !heightField_)
        return;
    preview_ = tarvo::ui::dialogs::AttachPagePreview(this, "ID_STATIC_PREVIEW_ADD", wxSize(150, 150), this);
    if (!preview_)
        return;
    widthField_->SetValidator(wxMeasurementValidator());
    heightField_->SetValidator(wxMeasurementValidator());
    name->Clear();
    // Set only after the controls and the preview have been found, so SetForm and GetFormName,
    // which test name_, do nothing on a half-built dialog.
    name_ = name;

    // The default paper in thousandths of a millimetre: A4, 210 x 297 mm, or Letter, 215.9 x 279.4
    // mm, which is 8.5 x 11 inches.
    if (IsMetric()) {
        width_ = 210000;
        height_ = 297000;
    } else {
        width_ = 215900;
        height_ = 279400;
    }
    ShowSize();
    // Wide enough for a form of four digits in either measurement system, as the fields show it or
    // as a user types it with a language's word for inches ("10,5 дюйм"), in every language: the
    // dialog keeps its size when the language changes.
    std::vector<wxString> widest = LengthInEveryLanguage(9999.9, 1, measurement::kMillimetre);
    for (const wxString& inches : LengthInEveryLanguage(999.9, 1, measurement::kInch))
        widest.push_back(inches);
    // ShowSize writes inches with two decimals and a quotation mark, so that form is measured too.
    widest.push_back(LocalNumber(999.99, 2) + " \"");
    for (wxTextCtrl* field : {widthField_, heightField_})
        for (const wxString& text : widest)
            tarvo::ui::WidenFieldToText(field, text);
    name_->SetValue(Translate("_Form_Name"));
    Bind(wxEVT_REFRESH, &wxAddEditCustomFormsDlg::OnRefresh, this);
    Bind(wxEVT_BUTTON, &wxAddEditCustomFormsDlg::OnOk, this, wxID_OK);
    Fit();
    tarvo::ui::CentreOnOwner(this, parent ? wxGetTopLevelParent(parent) : nullptr);
}

// Call after construction and before ShowModal. The name is remembered so that CheckInput can tell
// a rename from an unchanged name; a size with a side of 0 or less is ignored.
void wxAddEditCustomFormsDlg::SetForm(const wxString& name, int width, int height) {
    if (!name_)
        return;
    editedName_ = name;
    name_->SetValue(name);
    if (width > 0 && height > 0) {
        width_ = width;
        height_ = height;
    }
    ShowSize();
}

wxString wxAddEditCustomFormsDlg::GetFormName() const {
    return name_ ? name_->GetValue() : wxString();
}

// Writes width_ and height_ into the fields in the display unit. The stored values stay in
// thousandths of a millimetre in both systems.
void wxAddEditCustomFormsDlg::ShowSize() {
    auto text = [this](int value) {
        if (IsMetric())
            return LocalNumberUpTo(value / 1000.0, 1) + " " + MillimetreUnit();
        return LocalNumberUpTo(value / 25.4 / 1000.0, 2) + " \"";
    };
    // The texts are kept so that an untouched field can be recognised later. A width of 101700 is
    // about 4.004 inches and shows as 4 inches; reading that text back would shrink the form to
    // 101600.
    shownWidth_ = text(width_);
    shownHeight_ = text(height_);
    // ChangeValue, unlike SetValue, sends no text event, so filling the fields does not look like
    // typing.
    widthField_->ChangeValue(shownWidth_);
    heightField_->ChangeValue(shownHeight_);
    if (preview_)
        preview_->Refresh();
}

// Landscape swaps the sides only in the answer; width_ and height_ stay as entered.
wxRect wxAddEditCustomFormsDlg::GetPaperRect() {
    const int w = tarvo::ui::dialogs::page::PaperToInches(width_);
    const int h = tarvo::ui::dialogs::page::PaperToInches(height_);
    return IsLandscape() ? wxRect(0, 0, h, w) : wxRect(0, 0, w, h);
}

// Takes the fields' present texts over into width_ and height_ and redraws the preview.
void wxAddEditCustomFormsDlg::OnRefresh(wxCommandEvent&) {
    auto read = [](wxTextCtrl* field, const wxString& shown, int exact) {
        // Untouched, the field stands for the size it was shown for, not its rounded text.
        if (field->GetValue() == shown)
            return exact;
        int value = 0;
        auto* validator = dynamic_cast<wxMeasurementValidator*>(field->GetValidator());
        // Text that does not convert gives 0 for that side. CheckInput converts both fields again
        // itself instead of relying on this value.
        if (!validator || !validator->ConvertToUnits(&value, measurement::kMillimetre))
            return 0;
        return value;
    };
    width_ = read(widthField_, shownWidth_, width_);
    height_ = read(heightField_, shownHeight_, height_);
    // The text just read now counts as the shown one, so a later refresh or CheckInput keeps the
    // value already taken from it until the field changes again.
    shownWidth_ = widthField_->GetValue();
    shownHeight_ = heightField_->GetValue();
    if (preview_)
        preview_->Refresh();
}

// Checks the name first, then the measurements, and stops at the first failure with its message
// and the field to return to. An empty key means success; only then are changed fields written to
// width_ and height_.
wxAddEditCustomFormsDlg::CheckResult wxAddEditCustomFormsDlg::CheckInput() {
    CheckResult result;
    const wxString name = GetFormName();
    // Fills the shared result as well as returning a copy, which lets the size check below go on
    // editing the message.
    auto fail = [&](const char* key, wxWindow* field) {
        result.key = key;
        result.field = field;
        result.message = Translate(key);
        return result;
    };
    // The test for an empty name has to come first, since name[0] needs a character to read.
    if (name.empty() || !std::iswalnum(static_cast<wint_t>(name[0].GetValue())))
        return fail("_Invalid_Form_name", name_);
    // An edit that changes nothing but upper and lower case is no rename; without this, FormExists
    // would find the form's own row and refuse it.
    const bool renamed = !editMode_ || name.CmpNoCase(editedName_) != 0;
    if (renamed && owner_->FormExists(name))
        return fail("_Already_exists", name_);
    // At most 31 characters pass.
    if (name.length() >= 32)
        return fail("_Invalid_Form_name_lenght", name_);

    auto* heightValidator = dynamic_cast<wxMeasurementValidator*>(heightField_->GetValidator());
    auto* widthValidator = dynamic_cast<wxMeasurementValidator*>(widthField_->GetValidator());
    // The check converts to the display unit so that the limits are round numbers there: 8.5
    // inches becomes 8500 and is compared with 1000 and 200000.
    const int target = IsMetric() ? measurement::kMillimetre : measurement::kInch;
    int height = 0;
    int width = 0;
    if (!heightValidator || !heightValidator->ConvertToUnits(&height, target))
        return fail("Measurement_Invalid_Parameter", heightField_);
    if (!widthValidator || !widthValidator->ConvertToUnits(&width, target))
        return fail("Measurement_Invalid_Parameter", widthField_);

    // Limits in thousandths of the display unit: 26 to 5080 mm, or 1 to 200 inches.
    const int lower = IsMetric() ? 26000 : 1000;
    const int upper = IsMetric() ? 5080000 : 200000;
    // Both limits are themselves allowed: 26 mm passes and 25.9 mm does not.
    auto outside = [&](int v) { return v < lower || v > upper; };
    if (outside(height) || outside(width)) {
        // When both sides are out of range, the height field is the one pointed to.
        fail("Invalid_Form_Size", outside(height) ? heightField_ : widthField_);
        // The limits name their unit, as the fields do.
        const int decimals = IsMetric() ? 0 : 1;
        const wxString unit = IsMetric() ? " " + MillimetreUnit() : wxString("\"");
        // 26000 is shown as 26 with the millimetre unit, and 1000 as 1.0 with the inch mark, using
        // the language's decimal sign.
        ReplacePlaceholder(result.message, 1, LocalNumber(lower / 1000.0, decimals) + unit);
        ReplacePlaceholder(result.message, 2, LocalNumber(upper / 1000.0, decimals) + unit);
        return result;
    }
    // What is stored is what the fields say now, also when OK came without leaving a field; a
    // field left as it was shown keeps its exact size.
    if (widthField_->GetValue() != shownWidth_)
        widthValidator->ConvertToUnits(&width_, measurement::kMillimetre);
    if (heightField_->GetValue() != shownHeight_)
        heightValidator->ConvertToUnits(&height_, measurement::kMillimetre);
    return result;
}

// A failed check keeps the dialog open with everything typed still in place. After success the
// caller reads the name and size through the getters and stores them.
void wxAddEditCustomFormsDlg::OnOk(wxCommandEvent&) {
    const CheckResult check = CheckInput();
    if (!check.key.empty()) {
        platform::ShowMessageBox(check.message, GetMessageCaption(), wxOK | wxCENTRE);
        if (check.field) {
            check.field->SetFocus();
            // Selecting the whole text lets the user type straight over the refused entry.
            if (auto* text = dynamic_cast<wxTextCtrl*>(check.field))
                text->SelectAll();
        }
        return;
    }
    EndDialog(wxID_OK);
}
