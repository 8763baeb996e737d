// The restart prompt.
#include "options/dialogs/restart_dlg.h"

#include "ui/framework/xrc_loader.h"

wxRestartDlg::wxRestartDlg(wxWindow* parent, const wxString& path) : programPath(path) {
    if (auto* loader = tarvo::ui::res::GetModuleResourcesLoader())
        loaded = loader->LoadDialog(this, wxString(), "RestartDlg.xrc", "XML", parent, "RESTART_DLG");
    if (loaded)
        Fit();
}
