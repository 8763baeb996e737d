// Reading a PDF's outline with poppler's GLib interface: its index iterator gives each entry's
// action, and the document resolves named destinations (the catalog's /Dests and the /Names tree)
// and pages given by object, so viewing needs no library but poppler.
#include "pdf/pdf_outline.h"

#include "pdf/glib_owned.h"

#include <fcntl.h>
#include <poppler-document.h>
#include <poppler-page.h>
#include <poppler.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace brenwick {
namespace {

// Deeper outlines are cut here; poppler itself refuses loops.
constexpr int kMaxDepth = 32;

using Document = GlibOwned<PopplerDocument, g_object_unref>;
using Page = GlibOwned<PopplerPage, g_object_unref>;
using Iter = GlibOwned<PopplerIndexIter, poppler_index_iter_free>;
using Action = GlibOwned<PopplerAction, poppler_action_free>;
using Dest = GlibOwned<PopplerDest, poppler_dest_free>;
using Tree = GlibOwned<GTree, g_tree_destroy>;

// The document being read. Its pages' rotation is not in the GLib interface: poppler-cpp's document
// of the file answers it, opened when an entry first names a height.
struct Outline {
    PopplerDocument* document;
    std::string path;
    std::unique_ptr<poppler::document> rotations;
    Tree dests;  // every named destination, made when a name is not found directly

    // The destination a name stands for; null when there is none. Poppler's own look-up does not
    // reach the /Names tree of a file that also has a /Dests dictionary.
    const PopplerDest* Named(const char* name, Dest& found) {
        found.reset(poppler_document_find_dest(document, name));
        if (found)
            return found.get();
        if (!dests)
            dests.reset(poppler_document_create_dests_tree(document));
        return dests ? static_cast<const PopplerDest*>(g_tree_lookup(dests.get(), name)) : nullptr;
    }

    // Degrees clockwise, 0 when the page cannot be read.
    int Rotation(int index) {
        if (!rotations)
            rotations.reset(poppler::document::load_from_file(path));
        std::unique_ptr<poppler::page> page(rotations ? rotations->create_page(index) : nullptr);
        if (!page)
            return 0;
        switch (page->orientation()) {
            case poppler::page::landscape:
                return 90;
            case poppler::page::upside_down:
                return 180;
            case poppler::page::seascape:
                return 270;
            default:
                return 0;
        }
    }
};

// The height (from the crop box's bottom, as poppler gives it) that the destination's view puts at
// the top; NaN when it names none (/Fit, /FitB, /FitV, or a null top).
double DestTop(const PopplerDest& dest) {
    switch (dest.type) {
        case POPPLER_DEST_XYZ:
        case POPPLER_DEST_FITH:
        case POPPLER_DEST_FITBH:
            return dest.change_top ? dest.top : std::nan("");
        case POPPLER_DEST_FITR:
            return dest.top;
        default:
            return std::nan("");
    }
}

// Sets the entry's page and place from a destination; named ones are looked up first.
void Place(OutlineEntry& entry, const PopplerDest* dest, Outline& outline) {
    PopplerDocument* document = outline.document;
    Dest found;
    if (dest && dest->type == POPPLER_DEST_NAMED)
        dest = outline.Named(dest->named_dest, found);
    // Poppler answers 0 for a page it cannot find; a page given by its number may lie past the end.
    const int pages = poppler_document_get_n_pages(document);
    if (!dest || dest->type == POPPLER_DEST_UNKNOWN || dest->page_num < 1 || dest->page_num > pages)
        return;
    entry.page = static_cast<size_t>(dest->page_num);
    const double top = DestTop(*dest);
    if (std::isnan(top))
        return;
    Page page(poppler_document_get_page(document, dest->page_num - 1));
    if (!page)
        return;
    // The view shows the crop box, upright.
    const int rotation = outline.Rotation(dest->page_num - 1);
    if (rotation % 180 != 0)
        return;
    PopplerRectangle box{};
    poppler_page_get_crop_box(page.get(), &box);
    const double height = std::abs(box.y2 - box.y1);
    const double offset = rotation == 180 ? top : height - top;
    entry.offset = std::clamp(offset, 0.0, height);
}

std::vector<OutlineEntry> Entries(PopplerIndexIter* iter, Outline& outline, int depth) {
    std::vector<OutlineEntry> entries;
    do {
        OutlineEntry entry;
        Action action(poppler_index_iter_get_action(iter));
        if (action) {
            if (action->any.title)
                entry.title = wxString::FromUTF8(action->any.title);
            if (action->type == POPPLER_ACTION_GOTO_DEST)
                Place(entry, action->goto_dest.dest, outline);
        }
        if (depth + 1 < kMaxDepth) {
            Iter child(poppler_index_iter_get_child(iter));
            if (child)
                entry.children = Entries(child.get(), outline, depth + 1);
            entry.open = !entry.children.empty() && poppler_index_iter_is_open(iter);
        }
        entries.push_back(std::move(entry));
    } while (poppler_index_iter_next(iter));
    return entries;
}

}  // namespace

std::vector<OutlineEntry> ReadPdfOutline(const wxString& path) {
    // Poppler takes the descriptor over, closing it with the document (or on failure).
    const std::string name(path.fn_str());
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    Document document(poppler_document_new_from_fd(fd, nullptr, nullptr));
    if (!document)
        return {};
    // Most files have no outline: then no page is looked at.
    Iter iter(poppler_index_iter_new(document.get()));
    if (!iter)
        return {};
    Outline outline{document.get(), name, nullptr, nullptr};
    return Entries(iter.get(), outline, 0);
}

}  // namespace brenwick
