// PDF pages drawn with cairo: pictures, plain text and the watermark stamp. Part of the PDF
// module (pdf_module.h).
#include "pdf/pdf_create.h"

#include "brenwick_internal.h"
#include "engine_text.h"
#include "creation_options.h"
#include "file_names.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <vector>

// libjpeg's header needs the standard C declarations before it.
#include <jpeglib.h>
#include <memory>
#include <string>
#include <string_view>

namespace brenwick {
namespace {

constexpr double kFontSize = 10;
constexpr double kLineHeight = 12;
constexpr double kCharWidth = 6;  // a 10-point monospace advance

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A PDF surface whose bytes collect in `bytes`.
Surface MemoryPdf(std::string& bytes, double width, double height) {
    return Surface(cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, width, height));
}

// Ends the document; false when cairo could not make it.
bool Finish(Surface& surface, Context& cr) {
    cr.reset();
    cairo_surface_finish(surface.get());
    return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS;
}

bool ReadBytes(const wxString& path, std::string& bytes) {
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    const wxFileOffset length = file.Length();
    if (length < 0)
        return false;
    bytes.resize(static_cast<size_t>(length));
    return length == 0 || file.Read(bytes.data(), bytes.size()) == bytes.size();
}

// A cairo picture of the image, alpha premultiplied as cairo wants it.
Surface ImageSurface(const wxImage& image) {
    const int w = image.GetWidth(), h = image.GetHeight();
    Surface surface(
        cairo_image_surface_create(image.HasAlpha() ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const uint32_t a = alpha ? alpha[i] : 255;
            const uint32_t r = rgb[3 * i] * a / 255, g = rgb[3 * i + 1] * a / 255,
                           b = rgb[3 * i + 2] * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

bool IsGrey(const wxImage& image) {
    const unsigned char* p = image.GetData();
    const size_t n = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < n; ++i, p += 3)
        if (p[0] != p[1] || p[1] != p[2])
            return false;
    return true;
}

void DestroyBytes(void* bytes) {
    delete static_cast<std::string*>(bytes);
}

// libjpeg reports a failure by calling error_exit, which must not return: it jumps back here.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

// Compresses `rows` (width by height grey samples) into `buffer` (malloc'd, the caller frees it).
// Plain data only between setjmp and longjmp. False when libjpeg failed.
bool CompressGrey(const unsigned char* samples, JDIMENSION width, JDIMENSION height, int quality,
                  unsigned char** buffer, unsigned long* size) {
    jpeg_compress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegErrors*>(common->err)->back, 1);
    };
    errors.manager.output_message = [](j_common_ptr) {};
    if (setjmp(errors.back)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(samples) + static_cast<size_t>(info.next_scanline) * width;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// The grey image (its red channel) as a one-component JPEG at the quality (1-100); empty when it
// cannot be made. wxWidgets writes every JPEG in three components, which would make a grey picture
// a colour one three times its size.
std::string GreyJpeg(const wxImage& image, int quality) {
    const size_t n = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    std::vector<unsigned char> samples(n);
    const unsigned char* rgb = image.GetData();
    for (size_t i = 0; i < n; ++i)
        samples[i] = rgb[3 * i];
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::string bytes;
    if (CompressGrey(samples.data(), static_cast<JDIMENSION>(image.GetWidth()),
                     static_cast<JDIMENSION>(image.GetHeight()), std::clamp(quality, 1, 100), &buffer, &size))
        bytes.assign(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

// Hands the bytes to cairo, which embeds them as the picture's data.
void AttachJpeg(cairo_surface_t* surface, std::string bytes) {
    auto* kept = new std::string(std::move(bytes));
    cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG,
                                reinterpret_cast<const unsigned char*>(kept->data()), kept->size(),
                                DestroyBytes, kept);
}

// The picture as the optimization settings want it stored when it fills w by h points: grey if
// asked, no more pixels than their resolution needs, JPEG-compressed when lossy compression is
// chosen (cairo then embeds the JPEG data as it is). A JPEG file that needs none of that is
// embedded as the file it is: decoding it into lossless pixels would only make it larger.
Surface PlacedPicture(wxImage image, const std::string& jpeg, double w, double h,
                      const CreationOptions& options) {
    bool grey = IsGrey(image);
    bool changed = false;
    if (!grey && options.colorToGray) {
        image = image.ConvertToGreyscale();
        grey = changed = true;
    }
    const PictureSettings& settings = grey ? options.gray : options.color;
    if (settings.dpi > 0) {
        const int most_w = std::max(1, static_cast<int>(std::ceil(w / 72 * settings.dpi)));
        const int most_h = std::max(1, static_cast<int>(std::ceil(h / 72 * settings.dpi)));
        if (image.GetWidth() > most_w || image.GetHeight() > most_h) {
            image.Rescale(std::min(image.GetWidth(), most_w), std::min(image.GetHeight(), most_h),
                          wxIMAGE_QUALITY_HIGH);
            changed = true;
        }
    }
    Surface surface = ImageSurface(image);
    if (!surface)
        return surface;
    if (!jpeg.empty() && !changed && !settings.jpeg) {
        AttachJpeg(surface.get(), jpeg);
    } else if (settings.jpeg && grey && !image.HasAlpha()) {
        if (std::string bytes = GreyJpeg(image, settings.quality); !bytes.empty())
            AttachJpeg(surface.get(), std::move(bytes));
    } else if (settings.jpeg && !image.HasAlpha() && wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) {
        wxLogNull quiet;
        image.SetOption(wxIMAGE_OPTION_QUALITY, settings.quality);
        wxMemoryOutputStream stream;
        if (image.SaveFile(stream, wxBITMAP_TYPE_JPEG)) {
            std::string bytes(stream.GetLength(), '\0');
            stream.CopyTo(bytes.data(), bytes.size());
            AttachJpeg(surface.get(), std::move(bytes));
        }
    }
    return surface;
}

// Calls visit(marker, segment) for each marker segment of a JPEG's header, the segment's bytes
// after its length field, until visit answers false or the scan data begins.
template <typename Visit>
void ForEachJpegSegment(const std::string& jpeg, Visit visit) {
    size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const size_t length =
            static_cast<unsigned char>(jpeg[at + 2]) * 256u + static_cast<unsigned char>(jpeg[at + 3]);
        if (marker == 0xDA || length < 2 || at + 2 + length > jpeg.size())
            return;
        if (!visit(marker, std::string_view(jpeg).substr(at + 4, length - 2)))
            return;
        at += 2 + length;
    }
}

// The number of colour components in a JPEG's frame header; 0 when none is found.
int JpegComponents(const std::string& jpeg) {
    int components = 0;
    ForEachJpegSegment(jpeg, [&](unsigned char marker, std::string_view segment) {
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && segment.size() > 5)
            components = static_cast<unsigned char>(segment[5]);
        return !frame;
    });
    return components;
}

// The orientation a camera recorded in a JPEG's Exif data (1 to 8, as Exif numbers them); 1, as
// stored, when there is none.
int ExifOrientation(const std::string& jpeg) {
    int orientation = 1;
    ForEachJpegSegment(jpeg, [&](unsigned char marker, std::string_view segment) {
        if (marker != 0xE1 || segment.substr(0, 6) != std::string_view("Exif\0\0", 6))
            return true;
        const std::string_view tiff = segment.substr(6);
        if (tiff.size() < 8 || (tiff.substr(0, 2) != "II" && tiff.substr(0, 2) != "MM"))
            return false;
        const bool little = tiff[0] == 'I';
        auto number = [&](size_t at, int bytes) -> uint32_t {
            uint32_t value = 0;
            for (int i = 0; i < bytes; ++i) {
                const auto byte = static_cast<unsigned char>(tiff[at + (little ? bytes - 1 - i : i)]);
                value = value << 8 | byte;
            }
            return value;
        };
        const size_t ifd = number(4, 4);
        if (ifd + 2 > tiff.size())
            return false;
        const size_t entries = number(ifd, 2);
        for (size_t i = 0; i < entries && ifd + 2 + 12 * (i + 1) <= tiff.size(); ++i) {
            const size_t entry = ifd + 2 + 12 * i;
            if (number(entry, 2) == 0x0112 && number(entry + 2, 2) == 3) {  // Orientation, a SHORT
                const uint32_t value = number(entry + 8, 2);
                if (value >= 1 && value <= 8)
                    orientation = static_cast<int>(value);
            }
        }
        return false;
    });
    return orientation;
}

// The bytes of a JPEG file (it starts with the start-of-image marker); empty for any other file.
std::string JpegBytes(const wxString& path) {
    char head[3] = {};
    {
        wxFFile file(path, "rb");
        if (!file.IsOpened() || file.Read(head, sizeof head) != sizeof head ||
            std::string(head, sizeof head) != "\xFF\xD8\xFF")
            return std::string();
    }
    std::string bytes;
    return ReadBytes(path, bytes) ? bytes : std::string();
}

// The transformation that shows a picture stored sw by sh points as the Exif orientation says,
// in a box of sw by sh (orientations 1 to 4) or sh by sw (5 to 8) whose top left is the origin.
cairo_matrix_t Oriented(int orientation, double sw, double sh) {
    cairo_matrix_t m;
    switch (orientation) {
    case 2: cairo_matrix_init(&m, -1, 0, 0, 1, sw, 0); break;    // mirrored
    case 3: cairo_matrix_init(&m, -1, 0, 0, -1, sw, sh); break;  // turned half round
    case 4: cairo_matrix_init(&m, 1, 0, 0, -1, 0, sh); break;    // mirrored top to bottom
    case 5: cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0); break;      // transposed
    case 6: cairo_matrix_init(&m, 0, 1, -1, 0, sh, 0); break;    // turned a quarter clockwise
    case 7: cairo_matrix_init(&m, 0, -1, -1, 0, sh, sw); break;  // transposed the other way
    case 8: cairo_matrix_init(&m, 0, -1, 1, 0, 0, sw); break;    // turned a quarter anticlockwise
    default: cairo_matrix_init_identity(&m); break;
    }
    return m;
}

// Places the picture as large as fits inside the margins, centred, on the page being drawn; false
// when it is too large to place. jpeg: the file's bytes when it is a JPEG, else empty.
bool PlacePicture(cairo_t* cr, const wxImage& image, std::string jpeg, const CreationOptions& o) {
    // A photo is shown the way up its camera recorded, as picture viewers show it.
    const int orientation = ExifOrientation(jpeg);
    const bool across = orientation >= 5;
    const int shown_w = across ? image.GetHeight() : image.GetWidth();
    const int shown_h = across ? image.GetWidth() : image.GetHeight();
    const double room_w = std::max(1.0, o.paperWidth - o.marginLeft - o.marginRight);
    const double room_h = std::max(1.0, o.paperHeight - o.marginTop - o.marginBottom);
    const double scale = std::min(room_w / shown_w, room_h / shown_h);
    const double w = shown_w * scale, h = shown_h * scale;
    const double stored_w = across ? h : w, stored_h = across ? w : h;
    // cairo would embed a CMYK JPEG's samples without the inversion Adobe's CMYK JPEGs
    // (Photoshop's, ImageMagick's) carry, showing the picture's negative: its pixels go in instead.
    if (JpegComponents(jpeg) == 4)
        jpeg.clear();
    Surface picture = PlacedPicture(image, jpeg, stored_w, stored_h, o);
    if (!picture)
        return false;
    cairo_save(cr);
    cairo_translate(cr, o.marginLeft + (room_w - w) / 2, o.marginTop + (room_h - h) / 2);
    const cairo_matrix_t turn = Oriented(orientation, stored_w, stored_h);
    cairo_transform(cr, &turn);
    cairo_scale(cr, stored_w / cairo_image_surface_get_width(picture.get()),
                stored_h / cairo_image_surface_get_height(picture.get()));
    cairo_set_source_surface(cr, picture.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

// The pages of a TIFF file (a scan, a fax holds several); 1 for any other picture, whose frames
// (a GIF's, an icon's sizes) are not pages.
int PictureCount(const wxString& path) {
    char head[4] = {};
    wxFFile file(path, "rb");
    if (!file.IsOpened() || file.Read(head, sizeof head) != sizeof head)
        return 1;
    const std::string_view magic(head, sizeof head);
    if (magic != std::string_view("II*\0", 4) && magic != std::string_view("MM\0*", 4))
        return 1;
    file.Close();
    return std::max(1, wxImage::GetImageCount(path, wxBITMAP_TYPE_TIFF));
}

// Draws each picture of the file on a page of its own.
bool DrawPicture(const wxString& path, const CreationOptions& o, std::string& pdf, wxString& error) {
    wxLogNull quiet;
    const int count = PictureCount(path);
    const std::string jpeg = JpegBytes(path);
    Surface surface = MemoryPdf(pdf, o.paperWidth, o.paperHeight);
    Context cr(cairo_create(surface.get()));
    for (int index = 0; index < count; ++index) {
        wxImage image;
        const bool read = count == 1 ? image.LoadFile(path) : image.LoadFile(path, wxBITMAP_TYPE_TIFF, index);
        if (!read || !image.IsOk()) {
            error = EngineText("Engine.Create.PictureUnreadable", {path});
            return false;
        }
        if (!PlacePicture(cr.get(), image, jpeg, o)) {
            error = EngineText("Engine.Create.PictureTooLarge", {path});
            return false;
        }
        cairo_show_page(cr.get());
    }
    if (!Finish(surface, cr)) {
        error = EngineText("Engine.Create.PictureNotDrawn", {path});
        return false;
    }
    return true;
}

// Text in pages of at most `perPage` lines, tabs expanded and long lines broken at the page's
// width: after the last space that fits, or inside a word only when the word alone is wider than
// the line. A line ends at LF, CR LF or a lone CR (old Mac files); a form feed ends the page, as
// printers take it, unless the page has nothing on it yet (a report that fills its pages to
// the line would otherwise get a blank page after each).
std::vector<std::vector<wxString>> TextPages(const wxString& text, size_t columns, size_t perPage) {
    std::vector<std::vector<wxString>> pages(1);
    wxString line;
    auto put = [&](const wxString& done) {
        if (pages.back().size() == perPage)
            pages.emplace_back();
        pages.back().push_back(done);
    };
    auto flush = [&] {
        put(line);
        line.clear();
    };
    auto wrap = [&] {
        while (line.length() > columns) {
            const size_t space = line.find_last_of(' ', columns);
            const bool atSpace = space != wxString::npos && space > 0;
            const size_t cut = atSpace ? space : columns;
            put(line.substr(0, cut));
            line = line.substr(atSpace ? cut + 1 : cut);
        }
    };
    bool afterCr = false;
    for (wxUniChar c : text) {
        const bool lfOfCrLf = afterCr && c == '\n';
        afterCr = c == '\r';
        if (lfOfCrLf)
            continue;
        if (c == '\n' || c == '\r') {
            flush();
            continue;
        }
        if (c == '\f') {
            if (!line.empty())
                flush();
            if (!pages.back().empty())
                pages.emplace_back();
            continue;
        }
        if (c == '\t') {
            do
                line += ' ';
            while (line.length() % 4 != 0);
        } else {
            line += c;
        }
        wrap();
    }
    if (!line.empty() || (pages.size() == 1 && pages.back().empty()))
        flush();
    if (pages.size() > 1 && pages.back().empty())
        pages.pop_back();  // a form feed at the end begins no page
    return pages;
}

// UTF-16 text; a unit that makes no character (a lone surrogate) shows as U+FFFD, and a byte
// left over at the end of a file cut short is left out.
wxString FromUtf16(std::string_view bytes, bool little) {
    auto unit = [&](size_t at) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[at]), b = static_cast<unsigned char>(bytes[at + 1]);
        return little ? a | b << 8 : a << 8 | b;
    };
    wxString text;
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        char32_t c = unit(at);
        if (c >= 0xD800 && c < 0xDC00 && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 && unit(at + 2) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        text += wxUniChar(static_cast<wxUint32>(c));
    }
    return text;
}

// A text file's characters: UTF-8, else Latin-1; a byte-order mark says UTF-16 (Windows Notepad's
// "Unicode") or UTF-8, and is not part of the text.
wxString DecodeText(const std::string& bytes) {
    const std::string_view b(bytes);
    if (b.starts_with("\xFF\xFE") || b.starts_with("\xFE\xFF"))
        return FromUtf16(b.substr(2), b[0] == '\xFF');
    const size_t mark = b.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    wxString text = wxString::FromUTF8(bytes.data() + mark, bytes.size() - mark);
    if (text.empty() && bytes.size() > mark)
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}

// Text holds no NUL outside UTF-16: a file with one (a word processor's, an archive, a program)
// would come out as pages of stray characters.
bool IsText(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
           bytes.find('\0') == std::string_view::npos;
}

bool DrawText(const wxString& path, const CreationOptions& o, std::string& pdf, wxString& error) {
    std::string bytes;
    if (!ReadBytes(path, bytes)) {
        error = EngineText("Engine.Create.FileUnreadable", {path});
        return false;
    }
    if (!IsText(bytes)) {
        error = EngineText("Engine.Create.NotText", {path});
        return false;
    }
    const wxString text = DecodeText(bytes);
    // Only blanks would make blank pages reported as a document.
    if (text.find_first_not_of(L" \t\r\n\f\v\u00a0\ufeff") == wxString::npos) {
        error = EngineText("Engine.Input.Empty", {path});
        return false;
    }
    const double room_w = o.paperWidth - o.marginLeft - o.marginRight;
    const double room_h = o.paperHeight - o.marginTop - o.marginBottom;
    Surface surface = MemoryPdf(pdf, o.paperWidth, o.paperHeight);
    Context cr(cairo_create(surface.get()));
    cairo_select_font_face(cr.get(), "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr.get(), kFontSize);
    // The font's own advance: a line of `columns` characters must end inside the right margin.
    cairo_text_extents_t advance;
    cairo_text_extents(cr.get(), "0", &advance);
    const double charWidth = advance.x_advance > 0 ? advance.x_advance : kCharWidth;
    const size_t columns = std::max<size_t>(1, static_cast<size_t>(room_w / charWidth));
    const size_t perPage = std::max<size_t>(1, static_cast<size_t>(room_h / kLineHeight));
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    for (const std::vector<wxString>& lines : TextPages(text, columns, perPage)) {
        for (size_t i = 0; i < lines.size(); ++i) {
            cairo_move_to(cr.get(), o.marginLeft, o.marginTop + kLineHeight * (i + 1) - 2);
            cairo_show_text(cr.get(), lines[i].utf8_string().c_str());
        }
        cairo_show_page(cr.get());
    }
    if (!Finish(surface, cr)) {
        error = EngineText("Engine.Create.TextNotDrawn", {path});
        return false;
    }
    return true;
}

bool IsReadableImage(const wxString& path) {
    wxLogNull quiet;
    return wxImage::CanRead(path);
}

// Whether the file's extension is one an image handler claims (".jpg", ".png"...).
bool NamedAsPicture(const wxString& path) {
    const wxString extension = wxFileName(path).GetExt().Lower();
    if (extension.empty())
        return false;
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node;
         node = node->GetNext()) {
        const auto* handler = static_cast<const wxImageHandler*>(node->GetData());
        if (handler->GetExtension().Lower() == extension ||
            handler->GetAltExtensions().Index(extension, false) != wxNOT_FOUND)
            return true;
    }
    return false;
}

}  // namespace

bool DrawPdfOfFile(const wxString& path, const CreationOptions& options, std::string& pdf, wxString& error) {
    pdf.clear();
    error = InputRefusal(path);
    if (!error.empty())
        return false;
    if (IsReadableImage(path))
        return DrawPicture(path, options, pdf, error);
    // A file named as a picture that no image handler reads is a damaged picture, not text.
    if (NamedAsPicture(path)) {
        error = EngineText("Engine.Create.PictureUnreadable", {path});
        return false;
    }
    return DrawText(path, options, pdf, error);
}

std::string DrawStampPdf(const wxString& text, double opacity, double width, double height) {
    std::string pdf;
    Surface surface = MemoryPdf(pdf, width, height);
    Context cr(cairo_create(surface.get()));
    // Grey text from corner to corner, centred on the page.
    const std::string utf8 = text.utf8_string();
    const double diagonal = std::hypot(width, height);
    cairo_translate(cr.get(), width / 2, height / 2);
    cairo_rotate(cr.get(), -std::atan2(height, width));
    cairo_select_font_face(cr.get(), "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr.get(), 1);
    cairo_text_extents_t unit;
    cairo_text_extents(cr.get(), utf8.c_str(), &unit);
    if (unit.width > 0)
        cairo_set_font_size(cr.get(), diagonal * 0.75 / unit.width);
    cairo_text_extents_t extents;
    cairo_text_extents(cr.get(), utf8.c_str(), &extents);
    cairo_move_to(cr.get(), -extents.width / 2 - extents.x_bearing, -extents.height / 2 - extents.y_bearing);
    cairo_set_source_rgba(cr.get(), 0.5, 0.5, 0.5, std::clamp(opacity, 0.0, 1.0));
    cairo_show_text(cr.get(), utf8.c_str());
    cairo_show_page(cr.get());
    Finish(surface, cr);
    return pdf;
}

}  // namespace brenwick
