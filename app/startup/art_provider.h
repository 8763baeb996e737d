#pragma once
// The program's art provider: the help tool-button image under its own art id; every other id
// falls through to the next provider.

#include <wx/artprov.h>

// Art id of the help tool-button image.
#define wxART_TARVO_HELP wxART_MAKE_ART_ID(wxART_TARVO_HELP)

class wxTarvoBaseArtProvider : public wxArtProvider {
public:
    ~wxTarvoBaseArtProvider() override = default;

protected:
    // The help image for wxART_TARVO_HELP (any client and size), an invalid bitmap otherwise.
    wxBitmap CreateBitmap(const wxArtID& id, const wxArtClient& client, const wxSize& size) override;
    virtual wxBitmap CreateHelpBitmap() = 0;
};

class wxTarvoArtProvider : public wxTarvoBaseArtProvider {
public:
    ~wxTarvoArtProvider() override = default;

protected:
    // The 24 x 24 image of the embedded icon "IDI_HELP_TOOLBUTTON_IMAGE", its alpha turned into a
    // mask; wxNullBitmap when the icon is missing or cannot be read.
    wxBitmap CreateHelpBitmap() override;
};
