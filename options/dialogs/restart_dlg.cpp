// The restart prompt.
#include "options/dialogs/restart_dlg.h"

#include "options/dialogs/dialog_support.h"

#include "brenwick/session_info.h"
#include "ui/framework/controls/framework_utils.h"

#include <wx/button.h>
#include <wx/stattext.h>

namespace {
// A text that the resource loader has not translated already is a key.
wxString Translated(const wxString& text) {
    return TarvoGetTranslation(text.wc_str());
}
}  // namespace

wxRestartDlg::wxRestartDlg(wxWindow* parent, const wxString& path) : programPath(path) {
    loaded = LoadResource(this, "RestartDlg.xrc", "RESTART_DLG", parent);
    // A failed load leaves no title or child windows to work on, so nothing below may run.
    if (!loaded)
        return;
    SetTitle(tarvo::ui::dialogs::kProductName + " - " + Translated(GetTitle()));
    // The lookup goes by resource name; a missing control or one of another class gives null and
    // is passed over.
    if (auto* text = wxDynamicCast(FindWindow("wxID_RESTART_DESCRIPTION"), wxStaticText))
        text->SetLabel(Translated(text->GetLabel()));
    for (int id : {wxID_OK, wxID_CANCEL})
        if (auto* button = wxDynamicCast(FindWindow(id), wxButton))
            button->SetLabel(Translated(button->GetLabel()));
    // Translated labels can change the size needed, so fitting follows them, and centring comes
    // last because it depends on the final size.
    Fit();
    tarvo::ui::CentreOnOwner(this, parent ? wxGetTopLevelParent(parent) : nullptr);
}
