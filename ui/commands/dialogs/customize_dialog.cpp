/*
 * Runs the dialog in which the user manages toolbars and gives commands shortcuts. The constructor
 * loads the controls from the resource, binds the handlers and sizes the command list; ShowModal
 * then fills the lists and runs the loop. Toolbar rows and command rows hold plain pointers as
 * item data, so handlers check that the object still exists before they use it. Shortcut edits go
 * from the key field to ShortcutAssignment, which works on the command registry through
 * RegistryShortcutBook. InstallCustomizeDialog hooks the dialog into the command services and
 * rebuilds menu accelerators and the accelerator table after each run.
 */
#include "ui/commands/dialogs/customize_dialog.h"

#include "platform/desktop/message_box.h"
#include "ui/commands/core/accelerator_table.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/menus/menu_item.h"
#include "ui/commands/dialogs/new_toolbar_dialog.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/framework/controls/check_list.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/controls/translation.h"

#include "brenwick/session.h"
#include "platform/desktop/keys.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <vector>

namespace tarvo::ui::dialogs {

using commands::Command;
using commands::Shortcut;
using layout::ToolBar;

namespace {

// Not owned: the constructor sets it and the destructor clears it. The static methods reach the
// dialog through it.
CustomizeDlg* g_open = nullptr;

// The registry's commands, by id.
class RegistryShortcutBook : public commands::ShortcutBook {
public:
    // Id 0 stands for "no command" here and in the dialog's calls to the assignment.
    int FindHolder(const Shortcut& shortcut) const override {
        Command* command = commands::FindCommandByShortcut(shortcut);
        return command ? command->GetId() : 0;
    }
    // The command is looked up by id on each call and no pointer is kept, so an id that is no
    // longer registered simply gives the empty shortcut.
    Shortcut GetShortcut(int id) const override {
        Command* command = commands::FindCommandById(id);
        return command ? command->GetShortcut() : Shortcut();
    }
    void SetCustomShortcut(int id, const Shortcut& shortcut) override {
        if (Command* command = commands::FindCommandById(id))
            command->SetCustomShortcut(shortcut);
    }
    void ResetCustomShortcuts() override { commands::ResetCustomShortcuts(); }
    bool HasCustomShortcuts() const override { return commands::HasCustomShortcuts(); }
};

// The pointer is only compared with the toolbars found by name, never dereferenced, so a row whose
// toolbar has been destroyed can be tested too.
bool IsLiveToolbar(const ToolBar* toolbar) {
    if (!toolbar)
        return false;
    for (const wxString& name : layout::GetToolBarNames())
        if (layout::FindToolBar(name) == toolbar)
            return true;
    return false;
}

// The translation of a key with "{1}" taken by the argument, through the engine's session when
// there is one.
wxString TranslateWithArgument(const wxString& key, const wxString& argument) {
    if (ITarvoSessionExt* session = commands::GetCommandSession()) {
        wxString out;
        const std::vector<wxString> args{argument};
        // A failed call or an empty result falls through to the plain translation below, where
        // "{1}" is replaced by hand: with the argument Main, "{1}" in quotes becomes "Main" in
        // quotes.
        if (SUCCEEDED(session->translateWithArguments(out, key.wc_str(), &args)) && !out.empty())
            return out;
    }
    wxString text = res::Translate(key);
    text.Replace("{1}", argument);
    return text;
}

// Keys the dialog's navigation keeps: they move the focus, press the default button or close.
bool IsNavigationKey(int code) {
    return code == WXK_TAB || code == WXK_ESCAPE || code == WXK_RETURN || code == WXK_NUMPAD_ENTER;
}

}  // namespace

// The assignment is built on a reference to the book, so the book must exist first and outlive it.
// The members are declared in that order, which settles both construction and destruction.
CustomizeDlg::CustomizeDlg(wxWindow* parent)
    : book_(std::make_unique<RegistryShortcutBook>()),
      assignment_(std::make_unique<commands::ShortcutAssignment>(*book_)) {
    // Set before loading, so the dialog can be found while its control pointers are still null.
    // RefreshToolbarChecks tests toolbars_ for that reason.
    g_open = this;
    loaded_ = LoadFromResource("IDD_CUSTOMIZE", "XML", "customize_dialog", parent);
    if (!loaded_)
        return;

    toolbars_ = XRCCTRL(*this, "windows_listctrl", widgets::CheckList);
    showTips_ = XRCCTRL(*this, "show_tips_check", wxCheckBox);
    newToolbar_ = XRCCTRL(*this, "new_toolbar_button", wxButton);
    renameToolbar_ = XRCCTRL(*this, "rename_toolbar_button", wxButton);
    deleteToolbar_ = XRCCTRL(*this, "delete_toolbar_button", wxButton);
    resetToolbar_ = XRCCTRL(*this, "reset_toolbar_button", wxButton);
    categories_ = XRCCTRL(*this, "commandCategoriesList", wxListBox);
    commands_ = XRCCTRL(*this, "commandList", wxListBox);
    currentShortcut_ = XRCCTRL(*this, "currentShortcutText", wxTextCtrl);
    newShortcut_ = XRCCTRL(*this, "newShortcutText", wxTextCtrl);
    assignedToPrompt_ = XRCCTRL(*this, "shortcutAssignedToPrompt", wxStaticText);
    assignedTo_ = XRCCTRL(*this, "shortcutAssignedToText", wxStaticText);
    assign_ = XRCCTRL(*this, "assignKeySequenceButton", wxButton);
    remove_ = XRCCTRL(*this, "removeKeySequenceButton", wxButton);
    resetAll_ = XRCCTRL(*this, "resetKeySequencesButton", wxButton);
    // One missing control makes the whole dialog unusable: no handler is bound, and ShowModal
    // returns at once with wxID_CANCEL. The handlers can therefore use the controls without null
    // checks.
    if (!toolbars_ || !showTips_ || !newToolbar_ || !renameToolbar_ || !deleteToolbar_ || !resetToolbar_ ||
        !categories_ || !commands_ || !currentShortcut_ || !newShortcut_ || !assignedToPrompt_ ||
        !assignedTo_ || !assign_ || !remove_ || !resetAll_) {
        loaded_ = false;
        return;
    }

    toolbars_->Bind(wxEVT_CHECKLISTBOX, &CustomizeDlg::OnToolbarToggled, this);
    toolbars_->Bind(wxEVT_LISTBOX, &CustomizeDlg::OnToolbarSelected, this);
    newToolbar_->Bind(wxEVT_BUTTON, &CustomizeDlg::OnNewToolbar, this);
    renameToolbar_->Bind(wxEVT_BUTTON, &CustomizeDlg::OnRenameToolbar, this);
    deleteToolbar_->Bind(wxEVT_BUTTON, &CustomizeDlg::OnDeleteToolbar, this);
    resetToolbar_->Bind(wxEVT_BUTTON, &CustomizeDlg::OnResetToolbar, this);
    showTips_->Bind(wxEVT_CHECKBOX, &CustomizeDlg::OnShowTips, this);
    categories_->Bind(wxEVT_LISTBOX, &CustomizeDlg::OnCategorySelected, this);
    commands_->Bind(wxEVT_LISTBOX, &CustomizeDlg::OnCommandListSelected, this);
    assign_->Bind(wxEVT_BUTTON, &CustomizeDlg::OnAssign, this);
    remove_->Bind(wxEVT_BUTTON, &CustomizeDlg::OnRemove, this);
    resetAll_->Bind(wxEVT_BUTTON, &CustomizeDlg::OnResetAll, this);
    Bind(wxEVT_BUTTON, &CustomizeDlg::OnClose, this, wxID_OK);
    // The new-shortcut field takes keys as a shortcut, not as text.
    newShortcut_->Bind(wxEVT_KEY_DOWN, &CustomizeDlg::OnShortcutKey, this);
    newShortcut_->Bind(wxEVT_CHAR, &CustomizeDlg::OnShortcutChar, this);

    // The list has no rows yet, so this disables Rename, Delete and Reset.
    UpdateToolbarButtons();

    // The set drops duplicate categories, and the test drops commands' empty category.
    for (const wxString& key : commands::GetCommandCategories())
        if (!key.empty())
            categoryKeys_.insert(key);
    // The list sorts the translations itself.
    for (const wxString& key : categoryKeys_)
        categories_->Append(res::Translate(key), new wxStringClientData(key));

    // The command list is as large as the largest category needs.
    wxSize size = commands_->GetSize();
    // A measuring pass: each category is put into the list in turn and the size grows to the
    // larger width and height separately. Best sizes of 200x300 and 250x180 give 250x300.
    for (const wxString& key : categoryKeys_) {
        FillCommandList(key);
        // The best size is cached; without this the list could go on reporting that of an earlier
        // category.
        commands_->InvalidateBestSize();
        Layout();
        size.IncTo(commands_->GetBestSize());
    }
    commands_->SetInitialSize(size);
    commands_->Clear();

    resetAll_->Enable(assignment_->CanResetAll());
    // Applies the menu font to all controls. It comes before Fit, so that the dialog is measured
    // with the font it will show.
    OnSystemSettingsChanged();
    Fit();
    CentreOnOwner(this, parent);
}

CustomizeDlg::~CustomizeDlg() {
    // Guards the pointer when another dialog has registered itself since.
    if (g_open == this)
        g_open = nullptr;
}

CustomizeDlg* CustomizeDlg::GetOpen() {
    return g_open;
}

int CustomizeDlg::ShowModal() {
    if (!loaded_)
        return wxID_CANCEL;
    // Each row keeps its toolbar as a plain pointer that the list does not own. The toolbar can
    // disappear while the dialog is open, hence the IsLiveToolbar checks wherever it is read back.
    for (const wxString& name : layout::GetToolBarNames())
        if (ToolBar* toolbar = layout::FindToolBar(name))
            toolbars_->Append(toolbar->GetDisplayTitle(), toolbar->IsShown(), toolbar);
    showTips_->SetValue(layout::GetShowTooltips());
    commands_->Clear();
    if (categories_->GetCount() > 0) {
        categories_->SetSelection(0);
        // SetSelection sends no event, so the first category's commands are filled in directly.
        // The row's client object holds the untranslated key, as the label is only its
        // translation.
        if (auto* key = dynamic_cast<wxStringClientData*>(categories_->GetClientObject(0)))
            FillCommandList(key->GetData());
    }
    toolbars_->SetFocus();
    // Never below what its texts need (a language with longer words asks for more): a dialog
    // smaller than its sizer's least size squeezes its lists below their scroll bars' least size,
    // and the window manager widens it again after it was centred.
    wxSize size = FromDIP(wxSize(500, 600));
    // Each dimension takes the larger value: a best size of 620x580 against 500x600 gives 620x600.
    size.IncTo(GetBestSize());
    SetSize(size);
    Layout();
    // The notebook sizes its pages only once it is shown; until then their lists keep the sizes
    // of the first layout, made before the dialog had its size, and GTK allocates those.
    if (auto* book = XRCCTRL(*this, "customize_notebook", wxNotebook))
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            book->GetPage(i)->SetSize(book->GetClientSize());
            book->GetPage(i)->Layout();
        }
    return EmbeddedResourceDialog::ShowModal();
}

void CustomizeDlg::RefreshToolbarChecks() {
    CustomizeDlg* dialog = g_open;
    if (!dialog || !dialog->toolbars_)
        return;
    for (unsigned n = 0; n < dialog->toolbars_->GetCount(); ++n) {
        auto* toolbar = static_cast<ToolBar*>(dialog->toolbars_->GetItemData(n));
        // Rows of destroyed toolbars are left as they are.
        if (IsLiveToolbar(toolbar))
            dialog->toolbars_->Check(n, toolbar->IsShown());
    }
}

// The row is reported even when its toolbar is gone and the result is null, so callers can tell
// "nothing selected" from "toolbar no longer there". The header only knows wxWindow here; callers
// cast back to ToolBar.
wxWindow* CustomizeDlg::SelectedToolbar(int* row) const {
    const int n = toolbars_->GetSelection();
    if (row)
        *row = n;
    if (n == wxNOT_FOUND)
        return nullptr;
    auto* toolbar = static_cast<ToolBar*>(toolbars_->GetItemData(static_cast<unsigned>(n)));
    return IsLiveToolbar(toolbar) ? toolbar : nullptr;
}

void CustomizeDlg::UpdateToolbarButtons() {
    int row = wxNOT_FOUND;
    auto* toolbar = static_cast<ToolBar*>(SelectedToolbar(&row));
    renameToolbar_->Enable(row != wxNOT_FOUND);
    // Delete is for custom toolbars and Reset for the others, so at most one of the two is
    // enabled, and neither without a live toolbar.
    deleteToolbar_->Enable(toolbar && toolbar->IsCustom());
    resetToolbar_->Enable(toolbar && !toolbar->IsCustom());
}

void CustomizeDlg::OnToolbarToggled(wxCommandEvent& event) {
    const int n = event.GetInt();
    if (n < 0 || static_cast<unsigned>(n) >= toolbars_->GetCount())
        return;
    auto* toolbar = static_cast<ToolBar*>(toolbars_->GetItemData(static_cast<unsigned>(n)));
    if (!IsLiveToolbar(toolbar))
        return;
    // The new state comes from the toolbar, not from the row's check. The refresh afterwards
    // brings the check into line with what the toolbar really did.
    toolbar->Show(!toolbar->IsShown());
    RefreshToolbarChecks();
}

void CustomizeDlg::OnToolbarSelected(wxCommandEvent&) {
    UpdateToolbarButtons();
}

void CustomizeDlg::OnNewToolbar(wxCommandEvent&) {
    NewToolBarDlg dialog(this);
    ToolBar* toolbar = dialog.RunNew();
    if (!toolbar)
        return;
    // The list may already have a row for this toolbar; a second one would show it twice.
    for (unsigned n = 0; n < toolbars_->GetCount(); ++n)
        if (toolbars_->GetItemData(n) == toolbar)
            return;
    toolbars_->Append(toolbar->GetDisplayTitle(), toolbar->IsShown(), toolbar);
}

void CustomizeDlg::OnRenameToolbar(wxCommandEvent&) {
    int row = wxNOT_FOUND;
    auto* toolbar = static_cast<ToolBar*>(SelectedToolbar(&row));
    if (!toolbar)
        return;
    NewToolBarDlg dialog(this);
    if (dialog.RunRename(toolbar))
        toolbars_->SetItemText(static_cast<unsigned>(row), toolbar->GetDisplayTitle());
}

void CustomizeDlg::OnDeleteToolbar(wxCommandEvent&) {
    int row = wxNOT_FOUND;
    auto* toolbar = static_cast<ToolBar*>(SelectedToolbar(&row));
    if (!toolbar)
        return;
    // The title is read while the toolbar still exists; one without a title is named by its
    // internal name in the question.
    wxString title = toolbar->GetDisplayTitle();
    if (title.empty())
        title = toolbar->GetToolbarName();
    const wxString text =
        TranslateWithArgument("Are you sure you want to delete the \"{1}\" toolbar?", title);
    if (platform::ShowMessageBox(text, wxString(), wxYES_NO | wxICON_WARNING) != wxYES)
        return;
    // From here on the toolbar pointer must not be used. The row is removed by its index, and the
    // buttons are updated last because the selection went with it.
    layout::DestroyToolBar(toolbar);
    toolbars_->DeleteItem(static_cast<unsigned>(row));
    UpdateToolbarButtons();
}

void CustomizeDlg::OnResetToolbar(wxCommandEvent&) {
    int row = wxNOT_FOUND;
    auto* toolbar = static_cast<ToolBar*>(SelectedToolbar(&row));
    if (!toolbar)
        return;
    // The restoring function is a hook that may be unset; then nothing is restored.
    const auto& restore = commands::GetInternalCommandServices().restoreToolBarDefault;
    if (restore)
        restore(toolbar->GetToolbarName());
    // The reset may have made the toolbar anew.
    if (ToolBar* now = layout::FindToolBar(toolbar->GetToolbarName()); now && now == toolbar)
        toolbars_->SetItemText(static_cast<unsigned>(row), now->GetDisplayTitle());
}

void CustomizeDlg::OnShowTips(wxCommandEvent&) {
    layout::SetShowTooltips(showTips_->GetValue());
}

void CustomizeDlg::OnCategorySelected(wxCommandEvent&) {
    // Cleared before the selection is checked, so with no category selected the list stays empty.
    commands_->Clear();
    const int n = categories_->GetSelection();
    if (n == wxNOT_FOUND)
        return;
    if (auto* key = dynamic_cast<wxStringClientData*>(categories_->GetClientObject(static_cast<unsigned>(n))))
        FillCommandList(key->GetData());
}

// Also selects the first command and loads its shortcut, by a direct call because SetSelection
// sends no event. The constructor's measuring pass goes through here too, so the assignment must
// exist by then.
void CustomizeDlg::FillCommandList(const wxString& category) {
    commands_->Clear();
    for (Command* command : commands::GetCommandsOfCategory(category))
        commands_->Append(command->GetTranslatedName(), static_cast<void*>(command));
    if (commands_->GetCount() > 0) {
        commands_->SetSelection(0);
        OnCommandSelected();
    }
}

void CustomizeDlg::OnCommandListSelected(wxCommandEvent&) {
    OnCommandSelected();
}

void CustomizeDlg::OnCommandSelected() {
    Command* command = nullptr;
    const int n = commands_->GetSelection();
    if (n != wxNOT_FOUND)
        command = static_cast<Command*>(commands_->GetClientData(static_cast<unsigned>(n)));
    // The row's pointer may outlive its command, so it is checked against the registry before
    // anything is read through it. A command that is gone counts as no selection, id 0.
    if (command && !commands::IsCommandRegistered(command))
        command = nullptr;
    assignment_->Select(command ? command->GetId() : 0);
    // ChangeValue, unlike SetValue, sends no text event.
    currentShortcut_->ChangeValue(commands::ShortcutToText(assignment_->CurrentShortcut()));
    UpdateShortcutButtons();
}

// Makes the shortcut the pending one and shows which command holds it now. The empty shortcut
// clears both the pending record and the display. The field's own text is left to the callers.
void CustomizeDlg::ShowNewShortcut(const Shortcut& shortcut) {
    assignment_->SetNewShortcut(shortcut);
    if (shortcut.IsEmpty()) {
        assignedToPrompt_->Hide();
        assignedTo_->SetLabel(wxString());
    } else {
        assignedToPrompt_->Show();
        assignedTo_->Show();
        Command* holder = commands::FindCommandById(assignment_->NewShortcutHolder());
        if (assignment_->NewShortcutHolder() != 0 && holder)
            assignedTo_->SetLabel(res::Translate(holder->GetCategory()) + ": " +
                                  commands::CommandHint(holder));
        else
            assignedTo_->SetLabel(res::Translate("[shortcut.unassigned]"));
        // The prompt may just have been unhidden, and sizers give hidden windows no room, so the
        // dialog is laid out again.
        Layout();
    }
    UpdateShortcutButtons();
}

// The assignment decides what is possible; this must run after each change to the selection, the
// pending shortcut or the stored ones.
void CustomizeDlg::UpdateShortcutButtons() {
    assign_->Enable(assignment_->CanAssign());
    remove_->Enable(assignment_->CanRemove());
    resetAll_->Enable(assignment_->CanResetAll());
}

void CustomizeDlg::OnAssign(wxCommandEvent&) {
    if (assignment_->Selected() == 0)
        return;
    // The current shortcut is read only after the assignment is made, so the field shows the new
    // state. Emptying the text field does not touch the pending shortcut, which is why
    // ShowNewShortcut follows with an empty one.
    assignment_->Assign();
    currentShortcut_->ChangeValue(commands::ShortcutToText(assignment_->CurrentShortcut()));
    newShortcut_->ChangeValue(wxString());
    ShowNewShortcut(Shortcut());
}

void CustomizeDlg::OnRemove(wxCommandEvent&) {
    if (assignment_->Selected() == 0)
        return;
    // Only the selected command's shortcut is removed; a pending one in the new-shortcut field
    // stays and can still be assigned.
    assignment_->Remove();
    currentShortcut_->ChangeValue(wxString());
    UpdateShortcutButtons();
}

void CustomizeDlg::OnResetAll(wxCommandEvent&) {
    assignment_->ResetAll();
    // Selects the same command again, so that its field and the buttons show the shortcut it has
    // after the reset.
    OnCommandSelected();
}

// Bound to the OK button only. The other ways out skip it and rely on the same two updates made
// after ShowModal in InstallCustomizeDialog.
void CustomizeDlg::OnClose(wxCommandEvent&) {
    menu::UpdateMenuAccelerators();
    commands::BuildAcceleratorTable();
    EndModal(wxID_OK);
}

// Events that are not skipped end here, so the field's text changes only through ChangeValue. A
// key that makes no valid shortcut is swallowed and leaves the earlier one in place.
void CustomizeDlg::OnShortcutKey(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    // Navigation keys, and keys with Alt and F10 (the menu keys), keep their usual meaning.
    if (IsNavigationKey(code) || event.AltDown() || code == WXK_F10) {
        event.Skip();
        return;
    }
    // Backspace clears the pending shortcut and so cannot itself be recorded.
    if (code == WXK_BACK) {
        newShortcut_->ChangeValue(wxString());
        ShowNewShortcut(Shortcut());
        return;
    }
    const unsigned vk = platform::keys::WxToVk(code);
    // Zero means the key has no virtual-key code; a larger value would be cut short by the cast to
    // 16 bits below.
    if (vk == 0 || vk > 0xFFFF)
        return;
    // Alt is passed as false because keys with Alt have already left above. Ctrl with K gives a
    // shortcut; K alone gives the empty one and is ignored.
    const Shortcut shortcut = commands::ShortcutFromKeyEvent(static_cast<std::uint16_t>(vk), false,
                                                             event.ControlDown(), event.ShiftDown());
    if (shortcut.IsEmpty())
        return;
    newShortcut_->ChangeValue(commands::ShortcutToText(shortcut));
    newShortcut_->SelectAll();
    ShowNewShortcut(shortcut);
}

// Swallows characters that still reach the field, so that no typed letter lands beside the
// shortcut text. Navigation keys and keys with Alt pass on, as they do in OnShortcutKey.
void CustomizeDlg::OnShortcutChar(wxKeyEvent& event) {
    if (IsNavigationKey(event.GetKeyCode()) || event.AltDown())
        event.Skip();
}

// The lambda captures nothing and makes a new dialog on each call, so no dialog state is carried
// from one run to the next. Without an application object the dialog gets no parent.
void InstallCustomizeDialog() {
    commands::GetInternalCommandServices().showCustomizeDialog = [] {
        CustomizeDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        // A dialog that failed to load is not shown, but the updates below still run.
        if (dialog.IsLoaded())
            dialog.ShowModal();
        // Shortcuts changed on any way out are in force now, also after Escape or the close box.
        menu::UpdateMenuAccelerators();
        commands::BuildAcceleratorTable();
    };
}

}  // namespace tarvo::ui::dialogs
