/*
 * Tests the entries in a fixed order, empty name, taken name, empty caption, and returns the
 * message key of the first test that fails, so one refusal is reported at a time.
 */
#include "ui/commands/model/toolbar_name_rules.h"

namespace tarvo::ui::commands {

const wxString kToolbarNameEmptyMessage = "toolbar.name.cannot.be.empty.err.msg";
const wxString kToolbarNameTakenMessage = "toolbar.name.already.exists.err.msg";
const wxString kToolbarTitleEmptyMessage = "toolbar.title.cannot.be.empty.err.msg";

wxString CheckToolbarEntries(const wxString& name, const wxString& caption, bool nameTaken) {
    if (name.empty())
        return kToolbarNameEmptyMessage;
    if (nameTaken)
        return kToolbarNameTakenMessage;
    if (caption.empty())
        return kToolbarTitleEmptyMessage;
    return wxString();
}

}  // namespace tarvo::ui::commands
