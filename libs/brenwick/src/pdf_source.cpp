// Reading and drawing PDF pages with poppler.
#include "pdf_source.h"

#include "brenwick_internal.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cstdint>

namespace brenwick {

namespace {
// poppler's complaints about broken files go to the trace, not to standard error.
void TracePopplerError(const std::string& message, void*) {
    Trace(5, "poppler: " + wxString::FromUTF8(message));
}
}  // namespace

std::unique_ptr<PdfSource> PdfSource::Open(const wxString& path, wxString& error) {
    // The comma expression installs the handler and yields true, so this static's one-time
    // initialisation routes poppler's messages on the first call, before any file is loaded.
    static const bool routed = (poppler::set_debug_error_function(TracePopplerError, nullptr), true);
    (void)routed;
    // Shared because each page entry keeps its own reference: the parsed document lives until the
    // last entry made from it is gone, whichever source holds that entry.
    std::shared_ptr<poppler::document> file(poppler::document::load_from_file(path.utf8_string()));
    if (!file) {
        error = "The file is not a PDF document or cannot be read.";
        return nullptr;
    }
    if (file->is_locked()) {
        error = "The document is protected by a password.";
        return nullptr;
    }
    auto source = std::make_unique<PdfSource>();
    const int count = file->pages();
    // A page poppler cannot create is skipped, so a position in pages_ can differ from the page's
    // number in its file. If page 1 of 0 to 2 fails, position 1 holds file page 2, which is why i
    // is stored with the entry.
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<poppler::page> page(file->create_page(i));
        if (!page)
            continue;
        const poppler::rectf box = page->page_rect(poppler::crop_box);
        double w = box.width(), h = box.height();
        // The crop box is measured before rotation, so a quarter turn swaps the sides: a 612 by
        // 792 box turned to landscape is stored as 792 by 612. An upside-down page keeps its
        // sides.
        const auto turn = page->orientation();
        if (turn == poppler::page::landscape || turn == poppler::page::seascape)
            std::swap(w, h);
        source->pages_.push_back({file, i, w, h});
    }
    if (source->pages_.empty()) {
        error = "The document has no pages.";
        return nullptr;
    }
    return source;
}

// Opens the file into a separate source first, so a failure leaves pages_ and the generation
// untouched. Success replaces the whole list, including pages inserted from other files.
bool PdfSource::Reload(const wxString& path, wxString& error) {
    std::unique_ptr<PdfSource> fresh = Open(path, error);
    if (!fresh)
        return false;
    pages_ = std::move(fresh->pages_);
    ++generation_;
    return true;
}

double PdfSource::PageWidth(size_t index) const {
    return index < pages_.size() ? pages_[index].width : 0;
}

double PdfSource::PageHeight(size_t index) const {
    return index < pages_.size() ? pages_[index].height : 0;
}

void PdfSource::InsertPages(const PdfSource& other, size_t index) {
    // An index past the end appends: 5 in a list of 3 pages becomes 3.
    index = std::min(index, pages_.size());
    // A copy first: other may be this source.
    const std::vector<Page> added = other.pages_;
    pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(index), added.begin(), added.end());
    ++generation_;
}

wxImage PdfSource::Render(size_t index, double scale) const {
    return Render(index, scale, wxRect(0, 0, -1, -1));
}

wxImage PdfSource::Render(size_t index, double scale, const wxRect& part) const {
    // Written as a negation so that a NaN scale is refused along with zero and negative ones.
    if (index >= pages_.size() || !(scale > 0))
        return wxImage();
    const Page& p = pages_[index];
    std::unique_ptr<poppler::page> page(p.file->create_page(p.index));
    if (!page)
        return wxImage();
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing |
                              poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_argb32);
    renderer.set_paper_color(0xffffffff);
    // A point is 1/72 inch, so scale 2 means 144 dpi and a page 612 points wide becomes 1224
    // pixels.
    const double dpi = 72.0 * scale;
    poppler::image image =
        renderer.render_page(page.get(), dpi, dpi, part.x, part.y, part.width, part.height);
    if (!image.is_valid() || image.width() <= 0 || image.height() <= 0)
        return wxImage();
    const int w = image.width(), h = image.height();
    // The false skips clearing the new image, which is fine because the loop below writes every
    // pixel.
    wxImage out(w, h, false);
    unsigned char* rgb = out.GetData();
    const char* data = image.const_data();
    for (int y = 0; y < h; ++y) {
        // Rows are found by bytes_per_row, since a row may be longer than w * 4 bytes. The cast
        // makes the offset a size_t product, which a large picture could overflow as int.
        const auto* row =
            reinterpret_cast<const uint8_t*>(data + static_cast<size_t>(y) * image.bytes_per_row());
        for (int x = 0; x < w; ++x, rgb += 3) {
            // ARGB32 in native little-endian order: B, G, R, A.
            rgb[0] = row[x * 4 + 2];
            rgb[1] = row[x * 4 + 1];
            rgb[2] = row[x * 4 + 0];
        }
    }
    return out;
}

wxString PdfSource::PageText(size_t index) const {
    if (index >= pages_.size())
        return wxString();
    const Page& p = pages_[index];
    std::unique_ptr<poppler::page> page(p.file->create_page(p.index));
    if (!page)
        return wxString();
    const poppler::byte_array bytes = page->text().to_utf8();
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

PdfSource::FileInfo PdfSource::Info() const {
    FileInfo info;
    // After an insertion at index 0, the details come from the inserted file, as its page is then
    // the first.
    if (pages_.empty() || !pages_.front().file)
        return info;
    const poppler::document& file = *pages_.front().file;
    int major = 0, minor = 0;
    file.get_pdf_version(&major, &minor);
    info.version = wxString::Format("%d.%d", major, minor);
    auto text = [&](const char* key) {
        const poppler::byte_array bytes = file.info_key(key).to_utf8();
        return wxString::FromUTF8(bytes.data(), bytes.size());
    };
    info.title = text("Title");
    info.author = text("Author");
    info.producer = text("Producer");
    return info;
}

}  // namespace brenwick
