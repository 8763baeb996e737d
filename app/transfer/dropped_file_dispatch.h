#pragma once
// Files dropped on the main frame or a document become commands of the document engine: a PDF
// file is opened, any other file made into a PDF document, and several pictures may, after a
// question, become one document. Documents the drop opened move into the tab group under the
// drop point. GUI thread only.

#include <wx/string.h>

#include <vector>

class wxDataObject;

namespace shared::dnd {

// x, y: the drop point on the screen. False when the data holds no file names; true otherwise,
// also when nothing ran (a null data object answers true at once).
bool DispatchDroppedFiles(const wxDataObject* data, int x, int y);

// Whether every file opens and some image handler says it can read it.
bool AreAllImageFiles(const std::vector<wxString>& files);

}  // namespace shared::dnd
