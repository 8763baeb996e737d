#pragma once
// Closing documents in two steps, so that a close of many asks every question before it closes
// any, and closing them where nobody can be asked (a close signal) without losing their changes.

#include "brenwick/export.h"

#include <wx/string.h>

class ITarvoModelInfo;

// Asks about a changed or created document as its close would (Save / Don't Save / Cancel)
// without closing it: true when it may close (saved, or the user chose not to save it).
BRENWICK_API bool TarvoConfirmClose(ITarvoModelInfo* model);
// Closes the document without a question: what it has not saved is lost.
BRENWICK_API bool TarvoCloseDocumentUnasked(ITarvoModelInfo* model);
// For a close that cannot ask: the working copy of a changed or created document is moved into
// `folder` (made when missing) as "<document name> <YYYY-MM-DD HH-MM-SS>.pdf", then the document
// closes. `kept` gets the copy's path, empty when there was nothing to keep; false when the copy
// could not be kept, with the reason in `error` (the document closes all the same).
BRENWICK_API bool TarvoCloseDocumentKeepingChanges(ITarvoModelInfo* model, const wxString& folder,
                                                   wxString& kept, wxString& error);
