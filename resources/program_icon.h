#pragma once
// The program's icon in the sizes it carries, for the title bars and task switchers of the main
// window and of the set-up program. The themed icon "penvale" installed into hicolor is the same
// picture for the desktop entry.

#include "resources/embedded.h"

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace penvale::res {

// Empty when the resources hold none (a broken picture is left out, with no message).
inline wxIconBundle ProgramIcons() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxIconBundle icons;
    // Sizes for title bars and task switchers, up to twice their usual size for scaled screens;
    // launchers take the larger pictures from the icon theme.
    for (const char* name :
         {"PENVALE_16", "PENVALE_24", "PENVALE_32", "PENVALE_48", "PENVALE_64", "PENVALE_128"}) {
        const auto bytes = Find("", "ICON", name);
        if (!bytes)
            continue;
        wxMemoryInputStream stream(bytes->data(), bytes->size());
        wxImage image;
        {
            wxLogNull quiet;
            if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG))
                continue;
        }
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        icons.AddIcon(icon);
    }
    return icons;
}

}  // namespace penvale::res
