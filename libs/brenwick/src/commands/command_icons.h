#pragma once
// Pictures of the engine's UI commands.

#include <wx/bmpbndl.h>

namespace brenwick {

// The picture of a command for a kind: 0 small, 1 small grey (18 pixels), 2 large, 3 large grey
// (26 pixels). Empty for a command without a picture, another kind, or when the toolkit's art
// has none.
wxBitmapBundle CommandIcon(const wxString& commandName, int kind);

}  // namespace brenwick
