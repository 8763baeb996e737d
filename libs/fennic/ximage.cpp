// The image library's picture over the toolkit's image.
#include "libs/fennic/ximage.h"

#include "resources/embedded.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/log.h>
#include <wx/mstream.h>

// Turns PNG bytes, taken from a module's embedded resource or handed in directly, into a wxImage
// and paints it on a device context. Loading looks the bytes up and passes them on to be decoded;
// both steps drop the old picture first, so a failed load never leaves an earlier one showing.
// Drawing then answers false until a decode succeeds.
bool CxImage::LoadResource(const wxString& module, const char* name, const char* type, int format) {
    image_ = wxImage();
    if (!name || !type)
        return false;
    const auto bytes = penvale::res::Find(module.utf8_string(), type, name);
    if (!bytes)
        return false;
    return Decode(bytes->data(), bytes->size(), format);
}

bool CxImage::Decode(const unsigned char* data, std::size_t size, int format) {
    image_ = wxImage();
    if (format != CXIMAGE_FORMAT_PNG || !data || size == 0)
        return false;
    // wxImage reads only formats with a registered handler; asking first keeps repeated decodes
    // from adding another.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(data, size);
    wxLogNull quiet;  // a broken picture is reported by the answer, not by a message box
    return image_.LoadFile(stream, wxBITMAP_TYPE_PNG) && image_.IsOk();
}

bool CxImage::Draw(wxDC& dc, int x, int y, int width, int height, const wxRect* clip, bool smooth) const {
    if (!IsValid())
        return false;
    wxImage picture = image_;
    const int w = width < 0 ? image_.GetWidth() : width;
    const int h = height < 0 ? image_.GetHeight() : height;
    if (w != image_.GetWidth() || h != image_.GetHeight()) {
        // A requested side of 0 draws nothing and still counts as success.
        if (w <= 0 || h <= 0)
            return true;
        picture = image_.Scale(w, h, smooth ? wxIMAGE_QUALITY_HIGH : wxIMAGE_QUALITY_NORMAL);
    }
    if (clip)
        dc.SetClippingRegion(*clip);
    dc.DrawBitmap(wxBitmap(picture), x, y, true);
    if (clip)
        dc.DestroyClippingRegion();
    return true;
}
