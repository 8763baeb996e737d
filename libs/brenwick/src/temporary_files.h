#pragma once
// The files the engine makes in the temporary folder (created PDFs, dragged pages): readable by
// the user only, and removed when their document is dropped unsaved or when the session ends.

#include <wx/string.h>

namespace brenwick {

// Makes the file private (0600) and keeps it for removal; GUI thread.
void NoteTemporaryFile(const wxString& path);
// Removes a noted file now; a file the engine did not note is left alone.
void RemoveTemporaryFile(const wxString& path);
// Removes every noted file (the session ends).
void RemoveTemporaryFiles();

}  // namespace brenwick
