#pragma once
// The files the engine makes in the temporary folder (created PDFs, dragged pages): readable by
// the user only, and removed when their document is dropped unsaved or when the session ends.
// The working copies of changed documents live in a folder of this run's own, which a later start
// removes when no running engine holds it any more (a run that was killed leaves it behind).

#include <wx/string.h>

namespace brenwick {

// Makes the file private (0600) and keeps it for removal; GUI thread.
void NoteTemporaryFile(const wxString& path);
// Removes a noted file now; a file the engine did not note is left alone.
void RemoveTemporaryFile(const wxString& path);
// Removes every noted file and this run's working folder (the session ends).
void RemoveTemporaryFiles();

// This run's folder for working copies, "<temporary folder>/penvale-<user id>/<run>/" (the user's
// own, 0700), made on the first call and held by a lock until the run ends or the session
// closes; empty when it cannot be made.
wxString WorkingFolder();
// Removes the working folders of runs that have ended (no process holds their lock) and the
// working copies that older runs left loose in the temporary folder, open in no process. At start.
void SweepWorkingFolders();

}  // namespace brenwick
