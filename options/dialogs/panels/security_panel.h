#pragma once
// The PDF option page for encryption: the level, the password that opens the document, the
// owner password that restricts it and the four permissions that password grants. The level
// and the two requirements keep each other consistent (model/security_rules.h); the passwords
// reach the options only on apply, and the option model keeps them sealed.

#include "options/dialogs/model/security_rules.h"
#include "options/dialogs/panels/xrc_panel.h"

#include <array>

class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

namespace tarvo::ui::dialogs {

class SecurityPanel : public CXRCPanel {
public:
    SecurityPanel(wxWindow* parent, const wxString& module);
    void FillControls() override;
    bool CheckInput(wxWindow*& control, wxString& message) override;

    virtual long GetAlgorithm() = 0;
    virtual bool PrintingAllowed() = 0;
    virtual bool EditingAllowed() = 0;
    virtual bool CopyingAllowed() = 0;
    virtual bool CommentsAllowed() = 0;
    virtual bool RequiresOpenPassword() = 0;
    virtual bool RequiresPermissionPassword() = 0;
    virtual wxString GetOpenPassword() = 0;
    virtual wxString GetPermissionPassword() = 0;

    wxComboBox* GetLevelBox() const { return level_; }

protected:
    void OnUserPasswordToggled();
    void OnOwnerPasswordToggled();
    void OnLevelSelected();
    // The rules' state from the controls, and the controls from the state.
    security::SecurityState ReadControls() const;
    void ShowState(const security::SecurityState& state);
    void FocusLevel();

    security::SecurityState state_;  // the held texts live here between toggles
    wxTextCtrl* userPassword_ = nullptr;
    wxTextCtrl* userRepeat_ = nullptr;
    wxTextCtrl* ownerPassword_ = nullptr;
    wxTextCtrl* ownerRepeat_ = nullptr;
    wxComboBox* level_ = nullptr;
    wxCheckBox* requireUser_ = nullptr;
    wxCheckBox* requireOwner_ = nullptr;
    wxCheckBox* allowPrinting_ = nullptr;
    wxCheckBox* allowEdit_ = nullptr;
    wxCheckBox* allowCopy_ = nullptr;
    wxCheckBox* allowComment_ = nullptr;
};

class SecurityPanelKestrel final : public SecurityPanel, public CCommonPanelBase {
public:
    explicit SecurityPanelKestrel(wxWindow* parent) : SecurityPanel(parent, wxString()) {}
    long GetAlgorithm() override;
    bool PrintingAllowed() override;
    bool EditingAllowed() override;
    bool CopyingAllowed() override;
    bool CommentsAllowed() override;
    bool RequiresOpenPassword() override;
    bool RequiresPermissionPassword() override;
    wxString GetOpenPassword() override;
    wxString GetPermissionPassword() override;
    wxString GetMessageCaption() override;
    HRESULT init() override;

protected:
    wxWindow* GetWindowHook() override { return this; }
    bool ValidateHook() override { return Validate(); }
    void ResetHook() override;
    void ComplianceHook(PaneComplianceState* state) override;
    void FocusConflictHook() override;
    bool ApplyHook() override;
};

}  // namespace tarvo::ui::dialogs
