#pragma once
// A PDF file's outline (its bookmarks) with the page and place each entry goes to, read with
// poppler's GLib interface: poppler-cpp's table of contents gives the titles but not where they
// lead.

#include <wx/string.h>

#include <cstddef>
#include <vector>

namespace brenwick {

struct OutlineEntry {
    wxString title;
    size_t page = 0;  // 1-based; 0 when the entry leads to no page of the file
    // Points below the page's top edge where the entry's place begins; negative when its
    // destination names no height (the page's top).
    double offset = -1;
    std::vector<OutlineEntry> children;
    bool open = false;  // the file shows its children at first (a positive /Count)
};

// The outline's top-level entries; empty for a file without one, or one that cannot be read. The
// engine calls it in the reading module, through the module's table (pdf_module.h).
std::vector<OutlineEntry> ReadPdfOutline(const wxString& path);

}  // namespace brenwick
