// The security page.
#include "options/dialogs/panels/security_panel.h"

#include "options/dialogs/dialog_support.h"
#include "options/dialogs/panels/pdf_panels.h"
#include "options/model/pdf_options.h"
#include "platform/base/utf16.h"

#include "brenwick/session_info.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <stdexcept>

namespace tarvo::ui::dialogs {

namespace {

// Moves encryption settings between the PDF options and the page, and keeps the controls
// consistent in between. init() fills the page through the virtual getters. From then on a
// requirement toggle or level change makes one round trip: ReadControls merges the typed texts
// into a copy of state_, a rule method changes the copy, and ShowState stores it and updates the
// controls. CheckInput judges the same merged copy, while ApplyHook reads the controls directly,
// so the two must stay in step. The permission boxes' ticks are not part of the state.
const wchar_t* const kLevelKeys[] = {L"EncryptionNone", L"40bit", L"128bit", L"AES 128bit"};

// Gives null both when no window has the name and when it has another type, so the constructor's
// single null test covers both cases.
template <typename T>
T* Find(wxWindow* panel, const char* name) {
    return dynamic_cast<T*>(panel->FindWindow(name));
}

CPDFOptions* Pdf() {
    return CCommonPanelBase::GetPDFOptions();
}

wxString ToWx(const std::u16string& text) {
    return wxString::FromUTF8(platform::Utf16ToUtf8(text));
}

std::u16string FromWx(const wxString& text) {
    return platform::Utf8ToUtf16(text.utf8_string());
}

}  // namespace

// Throws instead of leaving a half-built page, because the other methods use these pointers
// untested. Filling waits for init(): the getters are pure virtual in this class and cannot be
// called during its construction.
SecurityPanel::SecurityPanel(wxWindow* parent, const wxString& module) {
    if (!LoadOptionPage(this, "SECURITY.XRC", "ID_PANEL_SECURITY", parent, module))
        throw std::runtime_error("the Security page's layout is missing");
    userPassword_ = Find<wxTextCtrl>(this, "ID_USERPWD_TEXTCTRL");
    userRepeat_ = Find<wxTextCtrl>(this, "ID_USERPWD2_TEXTCTRL");
    ownerPassword_ = Find<wxTextCtrl>(this, "ID_OWNERPWD_TEXTCTRL");
    ownerRepeat_ = Find<wxTextCtrl>(this, "ID_OWNERPWD2_TEXTCTRL");
    level_ = Find<wxComboBox>(this, "ID_ENCRIPTIONLEVEL_COMBOBOX");
    requireUser_ = Find<wxCheckBox>(this, "ID_REQ_USERPWD_CHECKBOX");
    requireOwner_ = Find<wxCheckBox>(this, "ID_REQ_OWNERPWD_CHECKBOX");
    allowPrinting_ = Find<wxCheckBox>(this, "ID_ALLOWPRINTING_CHECKBOX");
    allowEdit_ = Find<wxCheckBox>(this, "ID_ALLOWEDIT_CHECKBOX");
    allowCopy_ = Find<wxCheckBox>(this, "ID_ALLOWCOPY_CHECKBOX");
    allowComment_ = Find<wxCheckBox>(this, "ID_ALLOWCOMMENT_CHECKBOX");
    if (!userPassword_ || !userRepeat_ || !ownerPassword_ || !ownerRepeat_ || !level_ || !requireUser_ ||
        !requireOwner_ || !allowPrinting_ || !allowEdit_ || !allowCopy_ || !allowComment_)
        throw std::runtime_error("the Security page lacks a control");
    requireUser_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUserPasswordToggled(); });
    requireOwner_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnOwnerPasswordToggled(); });
    level_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnLevelSelected(); });
}

// Texts typed since the last ShowState exist only in the controls, so rules and checks start from
// this copy. Level and requirements still come from state_, which is why each handler passes the
// new control value to its rule.
security::SecurityState SecurityPanel::ReadControls() const {
    security::SecurityState state = state_;
    state.UserFields() = {userPassword_->GetValue(), userRepeat_->GetValue()};
    state.OwnerFields() = {ownerPassword_->GetValue(), ownerRepeat_->GetValue()};
    return state;
}

// None of the setters used here sends a command event, so updating the controls cannot re-enter
// the handlers. ChangeValue is used for the texts because SetValue would send one.
void SecurityPanel::ShowState(const security::SecurityState& state) {
    state_ = state;
    level_->SetSelection(state.level());
    const security::Requirement& user = state.user();
    const security::Requirement& owner = state.owner();
    requireUser_->SetValue(user.checked);
    requireOwner_->SetValue(owner.checked);
    userPassword_->ChangeValue(user.fields.password);
    userRepeat_->ChangeValue(user.fields.repeat);
    ownerPassword_->ChangeValue(owner.fields.password);
    ownerRepeat_->ChangeValue(owner.fields.repeat);
    for (wxWindow* w : {static_cast<wxWindow*>(userPassword_), static_cast<wxWindow*>(userRepeat_),
                        FindWindow("wxID_USERPWD_STATIC"), FindWindow("wxID_USERPWD2_STATIC")})
        if (w)
            w->Enable(user.checked);
    // Unchecking the owner requirement greys the permission boxes but keeps their ticks.
    for (wxWindow* w : {static_cast<wxWindow*>(ownerPassword_), static_cast<wxWindow*>(ownerRepeat_),
                        FindWindow("wxID_OWNERPWD_STATIC"), FindWindow("wxID_OWNERPWD2_STATIC"),
                        static_cast<wxWindow*>(allowPrinting_), static_cast<wxWindow*>(allowEdit_),
                        static_cast<wxWindow*>(allowCopy_), static_cast<wxWindow*>(allowComment_)})
        if (w)
            w->Enable(owner.checked);
}

void SecurityPanel::OnUserPasswordToggled() {
    security::SecurityState state = ReadControls();
    state.SetUser(requireUser_->GetValue());
    ShowState(state);
}

void SecurityPanel::OnOwnerPasswordToggled() {
    security::SecurityState state = ReadControls();
    state.SetOwner(requireOwner_->GetValue());
    ShowState(state);
}

void SecurityPanel::OnLevelSelected() {
    security::SecurityState state = ReadControls();
    state.SelectLevel(level_->GetSelection());
    ShowState(state);
}

void SecurityPanel::FillControls() {
    level_->Clear();
    // An entry's position is its level number, passed as a bare index to SelectLevel: choosing
    // "128bit" passes 2. The list must be complete before ShowState selects from it.
    for (const wchar_t* key : kLevelKeys)
        level_->Append(TarvoGetTranslation(key));
    allowPrinting_->SetValue(PrintingAllowed());
    allowEdit_->SetValue(EditingAllowed());
    allowCopy_->SetValue(CopyingAllowed());
    allowComment_->SetValue(CommentsAllowed());
    const long algorithm = GetAlgorithm();
    security::SecurityState state;
    // Algorithm 0 stands for no encryption, so requirements and passwords still held by the
    // options are not passed on.
    if (algorithm != 0)
        state.Fill(algorithm, RequiresOpenPassword(), RequiresPermissionPassword(), GetOpenPassword(),
                   GetPermissionPassword());
    else
        state.Fill(0, false, false, wxString(), wxString());
    ShowState(state);
}

// On success control and message stay untouched; on failure both are set for Validate to keep.
bool SecurityPanel::CheckInput(wxWindow*& control, wxString& message) {
    const security::CheckResult result = ReadControls().Check();
    switch (result.control) {
        case security::Blame::None:
            return true;
        case security::Blame::UserPassword:
            control = userPassword_;
            break;
        case security::Blame::OwnerPassword:
            control = ownerPassword_;
            break;
        case security::Blame::Level:
            control = level_;
            break;
    }
    message = TarvoGetTranslation(result.messageKey);
    return false;
}

void SecurityPanel::FocusLevel() {
    level_->SetFocus();
}

// --- bound to the options ---

long SecurityPanelKestrel::GetAlgorithm() {
    return Pdf() ? Pdf()->GetAlgorithm() : 0;
}
bool SecurityPanelKestrel::PrintingAllowed() {
    return Pdf() && Pdf()->GetPrinting() == 1;
}
bool SecurityPanelKestrel::EditingAllowed() {
    return Pdf() && Pdf()->GetEditing() == 1;
}
// Copying is stored as Access and commenting as Forms. ApplyHook writes the same pairs, so both
// sides must change together.
bool SecurityPanelKestrel::CopyingAllowed() {
    return Pdf() && Pdf()->GetAccess() == 1;
}
bool SecurityPanelKestrel::CommentsAllowed() {
    return Pdf() && Pdf()->GetForms() == 1;
}
bool SecurityPanelKestrel::RequiresOpenPassword() {
    return Pdf() && Pdf()->GetOpen() == 1;
}
bool SecurityPanelKestrel::RequiresPermissionPassword() {
    return Pdf() && Pdf()->GetPermission() == 1;
}
wxString SecurityPanelKestrel::GetOpenPassword() {
    return Pdf() ? ToWx(Pdf()->GetOpenPassword()) : wxString();
}
wxString SecurityPanelKestrel::GetPermissionPassword() {
    return Pdf() ? ToWx(Pdf()->GetPermissionPassword()) : wxString();
}
wxString SecurityPanelKestrel::GetMessageCaption() {
    return kProductName;
}
HRESULT SecurityPanelKestrel::init() {
    FillControls();
    return S_OK;
}

// SetSelection sends no event, so the handler is called by hand to update the requirements and
// fields. The options themselves keep their values until apply.
void SecurityPanelKestrel::ResetHook() {
    level_->SetSelection(security::kNone);
    OnLevelSelected();
}

// Reports the level selected now, applied or not, and only ever sets the flag, so a value already
// there survives.
void SecurityPanelKestrel::ComplianceHook(PaneComplianceState* state) {
    if (level_->GetSelection() != security::kNone)
        state->encrypts = 1;
}

// Runs once the dialog has shown its message and selected this page.
void SecurityPanelKestrel::FocusConflictHook() {
    CallAfter([this] { FocusLevel(); });
}

bool SecurityPanelKestrel::ApplyHook() {
    CPDFOptions* pdf = Pdf();
    if (!pdf)
        return false;
    long algorithm = 0, keyBits = 0;
    // A selection that maps to no algorithm leaves the stored algorithm and key length alone,
    // while the remaining settings are still written.
    if (security::AlgorithmForLevel(level_->GetSelection(), algorithm, keyBits)) {
        pdf->SetAlgorithm(algorithm);
        pdf->SetKeyBits(keyBits);
    }
    // A requirement that is off has empty fields.
    pdf->SetPermissionPassword(FromWx(ownerPassword_->GetValue()));
    pdf->SetOpenPassword(FromWx(userPassword_->GetValue()));
    pdf->SetPermission(requireOwner_->GetValue() ? 1 : 0);
    pdf->SetOpen(requireUser_->GetValue() ? 1 : 0);
    pdf->SetForms(allowComment_->GetValue() ? 1 : 0);
    pdf->SetEditing(allowEdit_->GetValue() ? 1 : 0);
    pdf->SetPrinting(allowPrinting_->GetValue() ? 1 : 0);
    pdf->SetAccess(allowCopy_->GetValue() ? 1 : 0);
    return true;
}

namespace panelCreators {
// The pane starts with a count of 0, so the receiver must take a reference; the last release
// deletes it.
ITarvoOptionsPane* MakeSecurityPane(wxWindow* parent) {
    return new SecurityPanelKestrel(parent);
}
}  // namespace panelCreators

}  // namespace tarvo::ui::dialogs
