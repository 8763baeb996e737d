// Reading a PDF's outline with libqpdf.
#include "pdf_outline.h"

// qpdf's modern pointer interface only.
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>
#include <map>

namespace brenwick {
namespace {

// Deeper outlines are cut here; qpdf itself refuses loops.
constexpr int kMaxDepth = 32;

std::vector<OutlineEntry> Entries(std::vector<QPDFOutlineObjectHelper> items,
                                  const std::map<QPDFObjGen, size_t>& pages, int depth) {
    std::vector<OutlineEntry> entries;
    for (QPDFOutlineObjectHelper& item : items) {
        OutlineEntry entry;
        entry.title = wxString::FromUTF8(item.getTitle());
        QPDFObjectHandle target = item.getDestPage();
        if (target.isIndirect()) {
            const auto found = pages.find(target.getObjGen());
            if (found != pages.end())
                entry.page = found->second;
        }
        if (depth + 1 < kMaxDepth)
            entry.children = Entries(item.getKids(), pages, depth + 1);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

std::vector<OutlineEntry> ReadPdfOutline(const wxString& path) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(path.utf8_string().c_str());
        // Most files have no outline: then the page tree is not walked at all.
        QPDFOutlineDocumentHelper outlines(pdf);
        if (!outlines.hasOutlines())
            return {};
        std::map<QPDFObjGen, size_t> pages;
        size_t number = 0;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
            pages[page.getObjectHandle().getObjGen()] = ++number;
        return Entries(outlines.getTopLevelOutlines(), pages, 0);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace brenwick
