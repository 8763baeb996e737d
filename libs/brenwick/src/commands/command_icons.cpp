#include "commands/command_icons.h"

#include <wx/artprov.h>
#include <wx/bitmap.h>

#include <map>
#include <string>
#include <utility>

namespace brenwick {

// The desktop's icon theme stands in for the engine's own pictures: the rows name the toolkit's
// stock art and, where it has none, the theme's names, so every picture comes from one set.
// Menus ask for every item's pictures each time they open: each is made (and greyed) once. GUI
// thread only. The table is never destroyed, so no picture outlives the toolkit at exit.
wxBitmapBundle CommandIcon(const char* icon, int kind) {
    if (!icon || kind < 0 || kind > 3)
        return wxBitmapBundle();
    static auto* made = new std::map<std::pair<std::string, int>, wxBitmapBundle>;
    const auto key = std::make_pair(std::string(icon), kind);
    if (const auto found = made->find(key); found != made->end())
        return found->second;
    const int pixels = kind < 2 ? 18 : 26;
    const wxBitmap bitmap = wxArtProvider::GetBitmap(icon, wxART_TOOLBAR, wxSize(pixels, pixels));
    wxBitmapBundle bundle;
    if (bitmap.IsOk()) {
        const bool grey = kind == 1 || kind == 3;
        bundle = wxBitmapBundle::FromBitmap(grey ? bitmap.ConvertToDisabled() : bitmap);
    }
    made->emplace(key, bundle);
    return bundle;
}

}  // namespace brenwick
