#pragma once
// What the new-toolbar dialog accepts as a toolbar's name and caption, without its windows.

#include <wx/string.h>

namespace tarvo::ui::commands {

// Message keys of the refusals.
extern const wxString kToolbarNameEmptyMessage;   // "toolbar.name.cannot.be.empty.err.msg"
extern const wxString kToolbarNameTakenMessage;   // "toolbar.name.already.exists.err.msg"
extern const wxString kToolbarTitleEmptyMessage;  // "toolbar.title.cannot.be.empty.err.msg"

// The key of the message that refuses the entries, empty when they are accepted. Only empty
// texts are refused (blanks are text); a new toolbar's name must not be another toolbar's, or
// the user would get the old toolbar under the new caption. Renaming keeps the name, so
// `nameTaken` is false then.
wxString CheckToolbarEntries(const wxString& name, const wxString& caption, bool nameTaken);

}  // namespace tarvo::ui::commands
