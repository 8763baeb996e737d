#pragma once
// The pages of one document: each refers to a page of a PDF file opened with poppler, so pages
// inserted from another file share that file's parsed document instead of copying it.

#include <poppler-document.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace brenwick {

class PdfSource {
public:
    // Null with a reason in error when the file cannot be read as an unlocked PDF with pages.
    static std::unique_ptr<PdfSource> Open(const wxString& path, wxString& error);

    size_t PageCount() const { return pages_.size(); }
    // Size in points as shown (rotation applied); 0 for an index past the end.
    double PageWidth(size_t index) const;
    double PageHeight(size_t index) const;
    // Reads the pages again from the file at path (the document after an edit); false, keeping
    // the pages, when that file cannot be read.
    bool Reload(const wxString& path, wxString& error);
    // Inserts all pages of other before the page at index (clamped to the end).
    void InsertPages(const PdfSource& other, size_t index);
    // The page drawn at scale pixels per point on white; an empty image for a bad index.
    wxImage Render(size_t index, double scale) const;
    // Only the part of that picture inside part (pixels from the page's top left corner).
    wxImage Render(size_t index, double scale, const wxRect& part) const;
    // Plain text of the page (empty for a bad index).
    wxString PageText(size_t index) const;
    // What the first page's file says of itself; empty texts where it says nothing.
    struct FileInfo {
        wxString version, title, author, producer;
    };
    FileInfo Info() const;
    // Changes with every insertion, so pages rendered for an older page list are not reused.
    unsigned Generation() const { return generation_; }

private:
    struct Page {
        std::shared_ptr<poppler::document> file;
        int index;
        double width, height;
    };
    std::vector<Page> pages_;
    unsigned generation_ = 0;
};

}  // namespace brenwick
