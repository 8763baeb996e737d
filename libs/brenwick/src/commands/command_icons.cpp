#include "commands/command_icons.h"

#include <wx/artprov.h>
#include <wx/bitmap.h>

namespace brenwick {

// The desktop's icon theme stands in for the engine's own pictures: the rows name the toolkit's
// stock art and, where it has none, the theme's names, so every picture comes from one set.
wxBitmapBundle CommandIcon(const char* icon, int kind) {
    if (!icon || kind < 0 || kind > 3)
        return wxBitmapBundle();
    const int pixels = kind < 2 ? 18 : 26;
    const wxBitmap bitmap = wxArtProvider::GetBitmap(icon, wxART_TOOLBAR, wxSize(pixels, pixels));
    if (!bitmap.IsOk())
        return wxBitmapBundle();
    const bool grey = kind == 1 || kind == 3;
    return wxBitmapBundle::FromBitmap(grey ? bitmap.ConvertToDisabled() : bitmap);
}

}  // namespace brenwick
