#pragma once
// The dialog that asks for a toolbar's name and caption: to make a custom toolbar, or to give an
// existing toolbar another caption (its name stays). Made on the stack for one run by the
// customise dialog. GUI thread only.

#include "ui/commands/dialogs/embedded_resource_dialog.h"

class wxCommandEvent;
class wxTextCtrl;

namespace tarvo::ui::layout {
class ToolBar;
}

namespace tarvo::ui::dialogs {

class NewToolBarDlg : public EmbeddedResourceDialog {
public:
    explicit NewToolBarDlg(wxWindow* parent);

    // Asks for a new toolbar's name and caption and makes it; null when cancelled. A name another
    // toolbar has is refused with a message, and the dialog stays open.
    layout::ToolBar* RunNew();
    // Asks for the toolbar's new caption; true when it was changed.
    bool RunRename(layout::ToolBar* toolbar);

    bool IsLoaded() const { return loaded_; }

private:
    // A message box owned by the dialog with the translated key and the error icon.
    void ShowError(const wxString& messageKey);
    void OnOk(wxCommandEvent& event);

    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* title_ = nullptr;
    bool creating_ = false;
    bool loaded_ = false;
};

}  // namespace tarvo::ui::dialogs
