#pragma once
// The customise dialog of "Customize.command": its Toolbars page shows, hides, creates, renames,
// deletes and resets toolbars; its Commands page gives commands keyboard shortcuts. Changes take
// effect at once. Made on the stack for one run. GUI thread only.

#include "ui/commands/dialogs/embedded_resource_dialog.h"
#include "ui/commands/core/shortcut.h"
#include "ui/commands/model/shortcut_assignment.h"

#include <memory>
#include <set>

class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxKeyEvent;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

namespace tarvo::ui::widgets {
class CheckList;
}

namespace tarvo::ui::dialogs {

class CustomizeDlg : public EmbeddedResourceDialog {
public:
    explicit CustomizeDlg(wxWindow* parent);
    ~CustomizeDlg() override;

    // Lists the toolbars, selects the first category and runs the dialog.
    int ShowModal() override;

    // When a customise dialog is open, its toolbar rows' checks follow their toolbars' shown
    // state again; toolbars call it when they are shown or hidden.
    static void RefreshToolbarChecks();
    // The open dialog, null when none.
    static CustomizeDlg* GetOpen();

    bool IsLoaded() const { return loaded_; }

private:
    void UpdateToolbarButtons();
    void FillCommandList(const wxString& category);
    void OnCommandSelected();
    void ShowNewShortcut(const commands::Shortcut& shortcut);
    void UpdateShortcutButtons();
    // The toolbar of the selected row, null when none.
    wxWindow* SelectedToolbar(int* row) const;

    void OnToolbarToggled(wxCommandEvent& event);
    void OnToolbarSelected(wxCommandEvent& event);
    void OnNewToolbar(wxCommandEvent& event);
    void OnRenameToolbar(wxCommandEvent& event);
    void OnDeleteToolbar(wxCommandEvent& event);
    void OnResetToolbar(wxCommandEvent& event);
    void OnShowTips(wxCommandEvent& event);
    void OnCategorySelected(wxCommandEvent& event);
    void OnCommandListSelected(wxCommandEvent& event);
    void OnAssign(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnResetAll(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnShortcutKey(wxKeyEvent& event);
    void OnShortcutChar(wxKeyEvent& event);

    widgets::CheckList* toolbars_ = nullptr;
    wxCheckBox* showTips_ = nullptr;
    wxButton* newToolbar_ = nullptr;
    wxButton* renameToolbar_ = nullptr;
    wxButton* deleteToolbar_ = nullptr;
    wxButton* resetToolbar_ = nullptr;
    wxListBox* categories_ = nullptr;
    wxListBox* commands_ = nullptr;
    wxTextCtrl* currentShortcut_ = nullptr;
    wxTextCtrl* newShortcut_ = nullptr;
    wxStaticText* assignedToPrompt_ = nullptr;
    wxStaticText* assignedTo_ = nullptr;
    wxButton* assign_ = nullptr;
    wxButton* remove_ = nullptr;
    wxButton* resetAll_ = nullptr;

    std::set<wxString> categoryKeys_;
    std::unique_ptr<commands::ShortcutBook> book_;
    std::unique_ptr<commands::ShortcutAssignment> assignment_;
    bool loaded_ = false;
};

// Makes "Customize.command" open the dialog over the application's top window.
void InstallCustomizeDialog();

}  // namespace tarvo::ui::dialogs
