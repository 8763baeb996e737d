/*
 * Runs one form with a name field and a caption field in two modes. RunNew leaves the name
 * editable and makes the toolbar from the two values once the dialog has closed; RunRename locks
 * the name and writes back the caption. Each sets creating_ before the modal run, because OnOk
 * reads it while the dialog is open to decide whether a name in use is refused.
 */
#include "ui/commands/dialogs/new_toolbar_dialog.h"

#include "platform/desktop/message_box.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/model/toolbar_name_rules.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/controls/translation.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

namespace tarvo::ui::dialogs {

NewToolBarDlg::NewToolBarDlg(wxWindow* parent) {
    loaded_ = LoadFromResource("IDD_NEW_TOOLBAR", "XML", "new_toolbar_dialog", parent);
    if (!loaded_)
        return;
    name_ = XRCCTRL(*this, "name_text", wxTextCtrl);
    title_ = XRCCTRL(*this, "title_text", wxTextCtrl);
    auto* ok = XRCCTRL(*this, "ok_button", wxButton);
    // With loaded_ false RunNew and RunRename return before they touch the fields, so neither ever
    // works with a null control.
    if (!name_ || !title_ || !ok) {
        loaded_ = false;
        return;
    }
    ok->Bind(wxEVT_BUTTON, &NewToolBarDlg::OnOk, this);
    Fit();
    CentreOnOwner(this, parent);
}

layout::ToolBar* NewToolBarDlg::RunNew() {
    if (!loaded_)
        return nullptr;
    creating_ = true;
    SetTitle(res::Translate("New Toolbar"));
    name_->SetFocus();
    if (ShowModal() != wxID_OK)
        return nullptr;
    return layout::CreateCustomToolbar(name_->GetValue(), title_->GetValue());
}

bool NewToolBarDlg::RunRename(layout::ToolBar* toolbar) {
    if (!loaded_ || !toolbar)
        return false;
    creating_ = false;
    SetTitle(res::Translate("Rename Toolbar"));
    name_->Disable();
    name_->ChangeValue(res::Translate(toolbar->GetToolbarName()));
    title_->ChangeValue(toolbar->GetDisplayTitle());
    title_->SetFocus();
    if (ShowModal() != wxID_OK)
        return false;
    toolbar->SetTitle(title_->GetValue());
    return true;
}

void NewToolBarDlg::ShowError(const wxString& messageKey) {
    platform::ShowMessageBox(res::Translate(messageKey), wxString(), wxOK | wxICON_ERROR);
}

void NewToolBarDlg::OnOk(wxCommandEvent&) {
    // A rename shows the name of a toolbar that already exists, so the search for a duplicate is
    // made for a new toolbar alone.
    const bool taken = creating_ && layout::FindToolBar(name_->GetValue()) != nullptr;
    const wxString refusal = commands::CheckToolbarEntries(name_->GetValue(), title_->GetValue(), taken);
    if (!refusal.empty()) {
        ShowError(refusal);
        return;
    }
    EndModal(wxID_OK);
}

}  // namespace tarvo::ui::dialogs
