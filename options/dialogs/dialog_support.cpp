// Message boxes and the settings event of the option dialogs.
#include "options/dialogs/dialog_support.h"

#include "platform/storage_paths.h"
#include "ui/framework/controls/translation.h"

#include <wx/msgdlg.h>

namespace tarvo::ui::dialogs {

wxDEFINE_EVENT(EVT_OPTION_PAGE_SETTINGS_CHANGED, wxCommandEvent);

const wxString kProductName = platform::storage_paths::kProduct;

namespace {
OptionsMessageHook& Hook() {
    static OptionsMessageHook hook;
    return hook;
}
}  // namespace

wxString MillimetreUnit() {
    const wxString unit = tarvo::ui::res::Translate("Unit.mm");
    return unit == "Unit.mm" ? wxString("mm") : unit;
}

int ShowOptionsMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
    if (Hook())
        return Hook()(text, caption, style, parent);
    return wxMessageBox(text, caption, style, parent);
}

void Tests_SetOptionsMessageHook(OptionsMessageHook hook) {
    Hook() = std::move(hook);
}

}  // namespace tarvo::ui::dialogs
