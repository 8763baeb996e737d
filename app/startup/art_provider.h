#pragma once
// The program's art provider: the help tool-button image under its own art id, and the icon
// theme's symbolic pictures drawn by the toolkit's own SVG renderer; every other id falls through
// to the next provider.

#include <wx/artprov.h>

// Art id of the help tool-button image.
#define wxART_TARVO_HELP wxART_MAKE_ART_ID(wxART_TARVO_HELP)

class wxTarvoBaseArtProvider : public wxArtProvider {
public:
    ~wxTarvoBaseArtProvider() override = default;

protected:
    // The help image for wxART_TARVO_HELP (any client and size); for a symbolic icon name of the
    // desktop's theme asked at a size, that icon (SymbolicThemeIcon); an invalid bitmap otherwise.
    wxBitmap CreateBitmap(const wxArtID& id, const wxArtClient& client, const wxSize& size) override;
    virtual wxBitmap CreateHelpBitmap() = 0;
};

// The theme's "<name>-symbolic" icon at `size`, as the toolkit's icon theme would give it (its
// file for that size, in the theme's default foreground colour), drawn from its SVG file by
// wxWidgets instead of the image library's SVG loader, which would load librsvg into every start
// for a handful of toolbar pictures. Invalid when the name is not symbolic, the theme has no
// such icon or its file for that size is no SVG file.
wxBitmap SymbolicThemeIcon(const wxString& name, const wxSize& size);

class wxTarvoArtProvider : public wxTarvoBaseArtProvider {
public:
    ~wxTarvoArtProvider() override = default;

protected:
    // The 24 x 24 image of the embedded icon "IDI_HELP_TOOLBUTTON_IMAGE", its alpha turned into a
    // mask; wxNullBitmap when the icon is missing or cannot be read.
    wxBitmap CreateHelpBitmap() override;
};
