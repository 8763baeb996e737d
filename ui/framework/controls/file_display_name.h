#pragma once
// File names as the user reads them.

#include <wx/string.h>

namespace tarvo::ui {

// The bytes of a file name that are not UTF-8, which file names keep as the toolkit's private-use
// characters, become U+FFFD (one for each byte), as in GLib's display names.
wxString FileNameForDisplay(const wxString& name);

}  // namespace tarvo::ui
