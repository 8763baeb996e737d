#pragma once
// The image library's picture: PNG images from a module's embedded resources (or bytes), their
// size, and drawing at their own size into a device context with their transparency.

#include <wx/image.h>
#include <wx/string.h>

#include <cstddef>

class wxDC;
class wxRect;

// Image formats the picture decodes.
enum { CXIMAGE_FORMAT_UNKNOWN = 0, CXIMAGE_FORMAT_PNG = 4 };

class CxImage {
public:
    CxImage() = default;

    // Decodes the resource `name` of type `type` of the module (empty: the program). False, with
    // the picture left invalid, when the resource is missing or does not decode.
    bool LoadResource(const wxString& module, const char* name, const char* type, int format);
    // Decodes bytes in the given format.
    bool Decode(const unsigned char* data, std::size_t size, int format);

    bool IsValid() const { return image_.IsOk(); }
    unsigned GetWidth() const { return IsValid() ? static_cast<unsigned>(image_.GetWidth()) : 0; }
    unsigned GetHeight() const { return IsValid() ? static_cast<unsigned>(image_.GetHeight()) : 0; }

    // Draws at (x, y); a width or height of -1 keeps the picture's own. Only the part inside
    // `clip` is drawn when it is given; `smooth` scales with filtering. False when invalid.
    bool Draw(wxDC& dc, int x = 0, int y = 0, int width = -1, int height = -1, const wxRect* clip = nullptr,
              bool smooth = false) const;

private:
    wxImage image_;
};
