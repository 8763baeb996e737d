// PDF files from pictures, text and other PDF files, drawn with cairo.
#include "pdf_create.h"
#include "file_names.h"
#include "pdf_source.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace brenwick {
namespace {

// Lengths here are in points, 72 to the inch, the unit of cairo's PDF surfaces. A margin of 36 on
// both sides leaves 540 by 720 of a 612 by 792 page.
constexpr double kMargin = 36;
constexpr double kFontSize = 10;
constexpr double kLineHeight = 12;
// Goes with kFontSize: AddText breaks lines by this width without measuring the drawn text, so a
// change of one needs a change of the other.
constexpr double kCharWidth = 6;  // a 10-point monospace advance
// Pages taken from PDF files are drawn as pictures at this density: 612 points become 612 * 150 /
// 72 = 1275 pixels. Memory for a raster grows with its square.
constexpr double kRasterDpi = 150;

struct Paper {
    double width;
    double height;
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// Fills bytes with the whole file. An empty file is a success with no bytes; a read shorter than
// the measured length is a failure.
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
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    // cairo reports failure through an error surface, not a null pointer, so the status has to be
    // asked. The null returned here is what the callers test for.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards;
    // without the latter it may go on using what it cached.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    for (int y = 0; y < h; ++y) {
        // Rows are found by the stride, since cairo may pad them. A pixel is one 32-bit word in
        // the machine's byte order, which is why it is put together with shifts and not byte by
        // byte.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            // An image without alpha counts as opaque, and 255 leaves the colours as they are.
            // With alpha 128, a red of 200 is stored as 200 * 128 / 255 = 100.
            const uint32_t a = alpha ? alpha[i] : 255;
            const uint32_t r = rgb[3 * i] * a / 255, g = rgb[3 * i + 1] * a / 255,
                           b = rgb[3 * i + 2] * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Draws the picture as large as fits inside the margins, centred, on a page of its own.
void DrawPicturePage(cairo_t* cr, cairo_surface_t* picture, double pictureWidth, double pictureHeight,
                     const Paper& paper) {
    const double room_w = paper.width - 2 * kMargin, room_h = paper.height - 2 * kMargin;
    // The smaller ratio makes both sides fit. A 1080 by 720 picture in a room of 540 by 720 gets
    // min(0.5, 1) = 0.5, so it is 540 by 360 and starts 36 + 180 = 216 from the top. Nothing caps
    // the ratio at 1, so small pictures are enlarged.
    const double scale = std::min(room_w / pictureWidth, room_h / pictureHeight);
    const double w = pictureWidth * scale, h = pictureHeight * scale;
    cairo_save(cr);
    cairo_translate(cr, kMargin + (room_w - w) / 2, kMargin + (room_h - h) / 2);
    // The scale is taken from the surface's own pixels, as the size passed in may be in another
    // unit: AddPdf gives points for a raster of 150 pixels per inch. The save and restore around
    // it keep this transformation off the next page.
    cairo_scale(cr, w / cairo_image_surface_get_width(picture), h / cairo_image_surface_get_height(picture));
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_show_page(cr);
}

bool AddImage(cairo_t* cr, const wxString& path, const Paper& paper, wxString& error) {
    // Silences wxWidgets' own messages while the picture loads; the caller learns of a failure
    // only through error.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(path) || !image.IsOk()) {
        error = "The picture cannot be read: " + path;
        return false;
    }
    Surface picture = ImageSurface(image);
    if (!picture) {
        error = "The picture is too large: " + path;
        return false;
    }
    DrawPicturePage(cr, picture.get(), image.GetWidth(), image.GetHeight(), paper);
    return true;
}

bool AddPdf(cairo_t* cr, const wxString& path, const Paper& paper, wxString& error) {
    std::unique_ptr<poppler::document> document(poppler::document::load_from_file(FileNameBytes(path)));
    // No password is passed on here, so a file that needs one to open is refused like an
    // unreadable one.
    if (!document || document->is_locked()) {
        error = "The PDF file cannot be read: " + path;
        return false;
    }
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    for (int i = 0; i < document->pages(); ++i) {
        std::unique_ptr<poppler::page> page(document->create_page(i));
        // A page that cannot be created or rendered is passed over and the loop goes on, unlike in
        // WritePdfFromSource, where a page that cannot be drawn ends the writing.
        if (!page)
            continue;
        poppler::image raster = renderer.render_page(page.get(), kRasterDpi, kRasterDpi);
        if (!raster.is_valid() || raster.format() != poppler::image::format_argb32)
            continue;
        // The surface draws straight from raster's memory without copying it, so raster must
        // outlive picture. Declaring picture second ensures that, as it is destroyed first.
        Surface picture(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(raster.data()),
                                                            CAIRO_FORMAT_ARGB32, raster.width(),
                                                            raster.height(), raster.bytes_per_row()));
        if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS)
            continue;
        const double w = raster.width() * 72.0 / kRasterDpi, h = raster.height() * 72.0 / kRasterDpi;
        DrawPicturePage(cr, picture.get(), w, h, paper);
    }
    return true;
}

// Text lines with tabs expanded and long lines broken at the page's width.
std::vector<wxString> TextLines(const wxString& text, size_t columns) {
    // The result has at least one line, even for empty text, so AddText still makes a page for an
    // empty file.
    std::vector<wxString> lines;
    wxString line;
    auto flush = [&] {
        lines.push_back(line);
        line.clear();
    };
    for (wxUniChar c : text) {
        if (c == '\n') {
            flush();
            continue;
        }
        // Dropping carriage returns makes CR LF count as one line break.
        if (c == '\r')
            continue;
        // Adds at least one space, then goes on to the next multiple of four: after "ab" the line
        // is 4 long, after "abcd" it is 8.
        if (c == '\t') {
            do
                line += ' ';
            while (line.length() % 4 != 0);
        } else {
            line += c;
        }
        // Breaks as soon as the line is full, even inside a word. A tab can run slightly over: at
        // 89 of 90 columns it fills up to 92, the excess being only spaces.
        if (line.length() >= columns)
            flush();
    }
    // Keeps a last line that has no newline after it, while text ending in a newline gets no extra
    // empty line.
    if (!line.empty() || lines.empty())
        flush();
    return lines;
}

bool AddText(cairo_t* cr, const wxString& path, const Paper& paper, wxString& error) {
    std::string bytes;
    if (!ReadBytes(path, bytes)) {
        error = "The file cannot be read: " + path;
        return false;
    }
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8. Empty text from a
    // non-empty file therefore means another encoding, and ISO 8859-1 has a character for every
    // byte.
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    // On 612 by 792 paper this gives 540 / 6 = 90 columns and 720 / 12 = 60 lines. The minimum of
    // 1 matters most for perPage, the step of the page loop below, which would never end with 0.
    const size_t columns = std::max<size_t>(1, static_cast<size_t>((paper.width - 2 * kMargin) / kCharWidth));
    const size_t perPage =
        std::max<size_t>(1, static_cast<size_t>((paper.height - 2 * kMargin) / kLineHeight));
    const std::vector<wxString> lines = TextLines(text, columns);
    cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontSize);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (size_t first = 0; first < lines.size(); first += perPage) {
        for (size_t i = first; i < std::min(lines.size(), first + perPage); ++i) {
            // The baseline sits 2 points above the bottom of its 12-point row, leaving some room
            // for descenders: the first line is at 36 + 12 - 2 = 46, the sixtieth at 754.
            cairo_move_to(cr, kMargin, kMargin + kLineHeight * (i - first + 1) - 2);
            cairo_show_text(cr, lines[i].utf8_string().c_str());
        }
        cairo_show_page(cr);
    }
    return true;
}

bool IsReadableImage(const wxString& path) {
    // This is asked of plain text files too, where a message from wxWidgets would be out of place.
    wxLogNull quiet;
    return wxImage::CanRead(path);
}

}  // namespace

// Goes by content, not by extension, and accepts the marker anywhere in the first 1024 bytes, not
// just at the start. The string is built with its length, so zero bytes before the marker do not
// cut the search short.
bool LooksLikePdf(const wxString& path) {
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    char head[1024] = {};
    const size_t got = file.Read(head, sizeof head);
    return std::string(head, got).find("%PDF-") != std::string::npos;
}

// The folder must end with a separator, as the name is appended directly. For "report.txt" the
// candidates are "report.pdf", "report (2).pdf", "report (3).pdf" and so on, until one does not
// exist.
wxString CreatedPdfPath(const wxString& folder, const wxString& source) {
    const wxString stem = wxFileName(source).GetName();
    wxString path = folder + stem + ".pdf";
    for (int n = 2; wxFileName::Exists(path); ++n)
        path = folder + wxString::Format("%s (%d).pdf", stem, n);
    return path;
}

// Appends the inputs in their order and stops at the first that fails, with that one's reason in
// error. The output path is touched only by the final rename, so after a failure an earlier file
// there is still as it was.
bool WritePdfFromFiles(const std::vector<wxString>& inputs, const wxString& output, bool metric,
                       wxString& error) {
    if (inputs.empty()) {
        error = "No files to put into the document.";
        return false;
    }
    // 210 by 297 mm in points (210 / 25.4 * 72 = 595.276), or 8.5 by 11 inches.
    const Paper paper = metric ? Paper{595.276, 841.89} : Paper{612, 792};
    // Next to the output, so that the rename stays within one file system.
    const wxString temporary = output + ".part";
    bool ok = true;
    {
        Surface surface(
            cairo_pdf_surface_create(FileNameBytes(temporary).c_str(), paper.width, paper.height));
        Context cr(cairo_create(surface.get()));
        for (const wxString& input : inputs) {
            // The order decides the kind: text takes whatever the first two tests turn down. A
            // file that cannot be opened also ends up there, and AddText reports it.
            if (LooksLikePdf(input))
                ok = AddPdf(cr.get(), input, paper, error);
            else if (IsReadableImage(input))
                ok = AddImage(cr.get(), input, paper, error);
            else
                ok = AddText(cr.get(), input, paper, error);
            if (!ok)
                break;
        }
        cr.reset();
        // Finishing writes out the rest of the file, so only the status after it tells of a failed
        // write. Errors stay on the surface, so one that could not be created is caught here too.
        cairo_surface_finish(surface.get());
        if (ok && cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            error = "The document cannot be written: " + output;
            ok = false;
        }
    }
    if (ok && std::rename(FileNameBytes(temporary).c_str(), FileNameBytes(output).c_str()) != 0) {
        error = "The document cannot be written: " + output;
        ok = false;
    }
    if (!ok)
        std::remove(FileNameBytes(temporary).c_str());
    return ok;
}

namespace {

// Grey text from corner to corner, centred on the page.
void DrawWatermark(cairo_t* cr, const wxString& text, double opacity, double width, double height) {
    const std::string utf8 = text.utf8_string();
    const double diagonal = std::hypot(width, height);
    cairo_save(cr);
    cairo_translate(cr, width / 2, height / 2);
    // cairo's y axis points down, so the negative angle makes the text rise from the lower left to
    // the upper right, about 52 degrees on a 612 by 792 page.
    cairo_rotate(cr, -std::atan2(height, width));
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Measured at size 1 first, the width gives the size that fills three quarters of the
    // diagonal: with a diagonal of 1000 and a unit width of 8, 750 / 8 = 93.75. Text without ink,
    // such as spaces, has width 0 and skips the division.
    cairo_set_font_size(cr, 1);
    cairo_text_extents_t unit;
    cairo_text_extents(cr, utf8.c_str(), &unit);
    if (unit.width > 0)
        cairo_set_font_size(cr, diagonal * 0.75 / unit.width);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    // The bearings are the offset from the text's origin to its inked box; subtracting them
    // centres the ink itself on the page's middle.
    cairo_move_to(cr, -extents.width / 2 - extents.x_bearing, -extents.height / 2 - extents.y_bearing);
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, std::clamp(opacity, 0.0, 1.0));
    cairo_show_text(cr, utf8.c_str());
    cairo_restore(cr);
}

}  // namespace

bool WritePdfFromSource(const PdfSource& source, const wxString& output, wxString& error,
                        const wxString& watermark, double opacity) {
    // Checked first because the surface below is created with the size of page 0.
    if (source.PageCount() == 0) {
        error = "The document has no pages.";
        return false;
    }
    const wxString temporary = output + ".part";
    bool ok = true;
    {
        Surface surface(cairo_pdf_surface_create(FileNameBytes(temporary).c_str(), source.PageWidth(0),
                                                 source.PageHeight(0)));
        Context cr(cairo_create(surface.get()));
        for (size_t i = 0; i < source.PageCount() && ok; ++i) {
            const double w = source.PageWidth(i), h = source.PageHeight(i);
            // cairo takes a new size only before anything is drawn on the current page, so this
            // comes first in each round.
            cairo_pdf_surface_set_size(surface.get(), w, h);
            const wxImage raster = source.Render(i, kRasterDpi / 72.0);
            if (!raster.IsOk()) {
                error = "A page of the document cannot be drawn.";
                ok = false;
                break;
            }
            Surface picture = ImageSurface(raster);
            if (!picture) {
                error = "A page of the document cannot be drawn.";
                ok = false;
                break;
            }
            cairo_save(cr.get());
            // Rasters have whole pixels, so the scale comes from the actual raster size and not
            // from the density: a page 595.276 wide drawn 1240 pixels wide is scaled by 595.276 /
            // 1240 and fills the page exactly.
            cairo_scale(cr.get(), w / raster.GetWidth(), h / raster.GetHeight());
            cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
            cairo_paint(cr.get());
            cairo_restore(cr.get());
            // Comes after the restore, so it is laid out in points rather than raster pixels, and
            // after the page's picture, which would otherwise cover it.
            if (!watermark.empty())
                DrawWatermark(cr.get(), watermark, opacity, w, h);
            cairo_show_page(cr.get());
        }
        cr.reset();
        cairo_surface_finish(surface.get());
        if (ok && cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            error = "The document cannot be written: " + output;
            ok = false;
        }
    }
    if (ok && std::rename(FileNameBytes(temporary).c_str(), FileNameBytes(output).c_str()) != 0) {
        error = "The document cannot be written: " + output;
        ok = false;
    }
    // Also reached when the rename failed, so no failure leaves the partial file behind on
    // purpose.
    if (!ok)
        std::remove(FileNameBytes(temporary).c_str());
    return ok;
}

}  // namespace brenwick
