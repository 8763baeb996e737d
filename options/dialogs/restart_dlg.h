#pragma once
// The prompt after a change of the interface language: restart now or later. Built from the
// program's XRC resource "RestartDlg.xrc" (root RESTART_DLG), whose texts are translation keys;
// Restart ends the modal loop with wxID_OK, the other button and the close box with wxID_CANCEL.

#include "options/dialogs/panels/xrc_panel.h"

class wxRestartDlg : public tarvo::ui::dialogs::CXRCDialog {
public:
    // `programPath`: the program that a restart starts again.
    wxRestartDlg(wxWindow* parent, const wxString& programPath);
    ~wxRestartDlg() override = default;

    // False when the resource could not be built (the dialog then has no window).
    bool IsLoaded() const { return loaded; }
    const wxString& GetProgramPath() const { return programPath; }

private:
    wxString programPath;
    bool loaded = false;
};
