// The help tool-button image and the theme's symbolic icons.
#include "app/startup/art_provider.h"

#include "app/tracer/event_tracer.h"
#include "platform/toolkit/toolkit.h"
#include "resources/embedded.h"

#include <wx/bmpbndl.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

// The toolkit's icon theme, reached through the process's GTK (wxWidgets loaded it): only the
// choice of file is asked of it, nothing is drawn.
struct IconTheme {
    const platform::toolkit::Functions& gtk = platform::toolkit::Toolkit();

    bool Usable() const {
        return gtk.gtk_icon_theme_get_default && gtk.gtk_icon_theme_lookup_icon &&
               gtk.gtk_icon_info_get_filename && gtk.g_object_unref;
    }

    // The file the theme would draw the icon from at that size; empty when it has none.
    wxString File(const wxString& name, int size) const {
        if (!Usable())
            return wxString();
        GtkIconTheme* theme = gtk.gtk_icon_theme_get_default();
        GtkIconInfo* info =
            theme ? gtk.gtk_icon_theme_lookup_icon(theme, name.utf8_str(), size, GtkIconLookupFlags(0))
                  : nullptr;
        if (!info)
            return wxString();
        const char* file = gtk.gtk_icon_info_get_filename(info);
        const wxString path = file ? wxString::FromUTF8(file) : wxString();
        gtk.g_object_unref(info);
        return path;
    }
};

// The foreground colour the toolkit paints symbolic icons in when no widget gives one.
constexpr unsigned char kSymbolicRed = 0x2e, kSymbolicGreen = 0x34, kSymbolicBlue = 0x36;

}  // namespace

wxBitmap SymbolicThemeIcon(const wxString& name, const wxSize& size) {
    if (!name.EndsWith("-symbolic") || name.StartsWith("wxART_") || size.x <= 0 || size.y <= 0)
        return wxNullBitmap;
    static const IconTheme theme;
    const wxString file = theme.File(name, size.x);
    if (file.empty() || !file.Lower().EndsWith(".svg"))
        return wxNullBitmap;
    wxImage image = wxBitmapBundle::FromSVGFile(file, size).GetBitmap(size).ConvertToImage();
    if (!image.IsOk())
        return wxNullBitmap;
    if (!image.HasAlpha())
        image.InitAlpha();
    // The shape is the file's, the colour the theme's foreground, as the toolkit draws them.
    unsigned char* rgb = image.GetData();
    for (int i = 0, n = image.GetWidth() * image.GetHeight(); i < n; ++i) {
        rgb[3 * i] = kSymbolicRed;
        rgb[3 * i + 1] = kSymbolicGreen;
        rgb[3 * i + 2] = kSymbolicBlue;
    }
    return wxBitmap(image);
}

wxBitmap wxTarvoBaseArtProvider::CreateBitmap(const wxArtID& id, const wxArtClient&, const wxSize& size) {
    if (id == wxART_TARVO_HELP)
        return CreateHelpBitmap();
    return SymbolicThemeIcon(id, size);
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
        EventTracer::TraceCaught("wxTarvoArtProvider::CreateHelpBitmap() - no help icon");
        return wxNullBitmap;
    }
}
