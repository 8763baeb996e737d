#pragma once
// The pages of one document: each refers to a page of a PDF file opened with poppler, so pages
// inserted from another file share that file's parsed document instead of copying it. Opening
// reads the page count and the first page: the sizes of the other pages of a large file are
// read on a worker thread once a view has drawn a page (so the read does not slow the first
// one), and until they arrive the layout takes them for the first page's.

#include "layout/view_layout.h"

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace brenwick {

class PdfFile;

// A rendering as it is painted: a cairo image surface (RGB24) over the renderer's own buffer.
using PageRaster = std::shared_ptr<cairo_surface_t>;

class PdfSource {
public:
    struct FileInfo {
        wxString version, title, author, producer;
        // False when the permissions its owner password guards forbid changing it (read without
        // that password).
        bool mayChange = true;
        bool opensWithOutline = false;  // the file asks to open with its outline shown
    };
    // A page as a worker thread draws it: the file (kept alive by the reference) and its page.
    struct PageRef {
        std::shared_ptr<const PdfFile> file;
        int page = 0;
        uint64_t FileId() const;
    };

    // The engine calls each function below in the reading module, through the module's table
    // (pdf_module.h).

    // Null with a reason in error when the file cannot be read as a PDF with pages; locked (when not
    // null) says whether an open password is what it lacks. The password opens a protected file; it
    // stays in memory, for the threads that read the file.
    static std::unique_ptr<PdfSource> Open(const wxString& path, const std::string& password, wxString& error,
                                           bool* locked);
    // Reading a file the program is about to open, on a worker, so that the next Open of it (on the GUI
    // thread) finds it read; one file at a time. Begin takes the file (false when another is being read
    // ahead), Finish then reads it and the first render's document on the same thread.
    static bool BeginReadAhead(const wxString& path);
    static void FinishReadAhead();
    // Reads the file again as all of this source's pages, after it changed on disk; false with a reason,
    // the pages left as they were.
    bool Reload(const wxString& path, wxString& error);
    size_t PageCount() const;
    // Size in points as shown (rotation applied); 0 for an index past the end.
    double PageWidth(size_t index) const;
    double PageHeight(size_t index) const;
    // The sizes to lay the pages out by (see above).
    PageSizes LayoutSizes() const;
    // Starts reading the sizes still to be read (see above).
    void ReadPendingSizes();
    // Plain text of the page (empty for a bad index).
    wxString PageText(size_t index) const;
    // What the first page's file says of itself; empty texts where it says nothing.
    FileInfo Info() const;
    PageRef Ref(size_t index) const;
    // The page drawn at scale pixels per point on white, or only the part of it inside part (pixels from
    // the page's top left corner; a width of -1 for all of it), on the calling thread with that thread's
    // own document of the file (poppler documents are not shared between threads); null for a bad page.
    // Any thread.
    static PageRaster RenderOnThisThread(const PageRef& ref, double scale, const wxRect& part);
    // Called on the GUI thread when the sizes of a file's pages have been read in the background.
    static void SetSizesReadHandler(std::function<void()> handler);

    // Changes with every insertion or reload, so pages rendered for an older page list are not reused.
    unsigned Generation() const { return generation_; }

private:
    struct Segment {
        std::shared_ptr<PdfFile> file;
        int first, count;
    };
    // The segment holding a page and the page's number in its file; null past the end.
    const Segment* Find(size_t index, int& page) const;

    std::vector<Segment> segments_;
    unsigned generation_ = 0;
};

}  // namespace brenwick
