// The help tool-button image.
#include "app/startup/art_provider.h"

#include "resources/embedded.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

wxBitmap wxTarvoBaseArtProvider::CreateBitmap(const wxArtID& id, const wxArtClient&, const wxSize&) {
    if (id == wxART_TARVO_HELP)
        return CreateHelpBitmap();
    return wxNullBitmap;
}

wxBitmap wxTarvoArtProvider::CreateHelpBitmap() {
    try {
        const auto bytes = penvale::res::Find("", "ICON", "IDI_HELP_TOOLBUTTON_IMAGE");
        if (!bytes)
            return wxNullBitmap;
        wxMemoryInputStream stream(bytes->data(), bytes->size());
        wxImage image;
        {
            wxLogNull quiet;  // a broken icon is answered with an invalid bitmap, not a message
            if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG))
                return wxNullBitmap;
        }
        if (image.GetWidth() != 24 || image.GetHeight() != 24)
            image.Rescale(24, 24, wxIMAGE_QUALITY_HIGH);
        if (image.HasAlpha())
            image.ConvertAlphaToMask(128);
        return wxBitmap(image, -1);
    } catch (...) {
        return wxNullBitmap;
    }
}
