#pragma once
// Pictures of the engine's UI commands.

#include <wx/bmpbndl.h>

namespace brenwick {

// The picture of a command's icon (its table row's: the toolkit's art id or an icon theme name)
// for a kind: 0 small, 1 small grey (18 pixels), 2 large, 3 large grey (26 pixels). Empty for a
// null icon, another kind, or when the toolkit's art has none.
wxBitmapBundle CommandIcon(const char* icon, int kind);

}  // namespace brenwick
