#pragma once
// The engine's PDF module, libbrenwick_pdf.so beside libbrenwick.so: the code that reads, draws and
// writes PDF files with poppler, cairo and libqpdf. The engine loads it the first time a document
// is opened, made or written, so a start that shows no document maps none of those libraries
// (nor the dozens they bring). Both sides keep the declarations of pdf_source.h, pdf_create.h,
// pdf_edit.h and pdf_outline.h: inside the engine those functions pass each call through the
// module's table, inside the module the few engine functions it calls pass through the engine's.

#include "layout/job_queue.h"
#include "pdf/pdf_edit.h"
#include "pdf/pdf_outline.h"
#include "pdf/pdf_source.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brenwick {

struct CreationOptions;

// What the module calls in the engine.
struct PdfModuleHost {
    void (*trace)(int level, const wxString& text);
    size_t (*queueJobs)(uint64_t owner, std::vector<JobQueue::Job> jobs);
    uint64_t (*newJobOwner)();
    void (*post)(std::function<void()> f);
};

// What the engine calls in the module, one entry per function of the headers above.
struct PdfModule {
    std::unique_ptr<PdfSource> (*open)(const wxString& path, const std::string& password, wxString& error,
                                       bool* locked);
    bool (*reload)(PdfSource& source, const wxString& path, wxString& error);
    size_t (*pageCount)(const PdfSource& source);
    double (*pageWidth)(const PdfSource& source, size_t index);
    double (*pageHeight)(const PdfSource& source, size_t index);
    PageSizes (*layoutSizes)(const PdfSource& source);
    void (*readPendingSizes)(PdfSource& source);
    wxImage (*render)(const PdfSource& source, size_t index, double scale);
    wxImage (*renderPart)(const PdfSource& source, size_t index, double scale, const wxRect& part);
    wxString (*pageText)(const PdfSource& source, size_t index);
    PdfSource::FileInfo (*info)(const PdfSource& source);
    PdfSource::PageRef (*ref)(const PdfSource& source, size_t index);
    uint64_t (*fileId)(const PdfSource::PageRef& ref);
    wxImage (*renderOnThisThread)(const PdfSource::PageRef& ref, double scale, const wxRect& part);
    void (*setSizesReadHandler)(std::function<void()> handler);

    bool (*drawPdfOfFile)(const wxString& path, const CreationOptions& options, std::string& pdf,
                          wxString& error);
    std::string (*drawStampPdf)(const wxString& text, double opacity, double width, double height);

    bool (*combinePdfs)(const std::vector<PdfInput>& inputs, const wxString& output, wxString& error);
    bool (*extractPdfPages)(const wxString& input, const std::vector<int>& pages, const wxString& output,
                            wxString& error);
    bool (*insertPdfPages)(const wxString& base, const PdfInput& inserted, size_t before,
                           const std::vector<int>& pages, const wxString& output, wxString& error);
    bool (*stampPdf)(const wxString& input, const wxString& output, const wxString& text, double opacity,
                     wxString& error);
    bool (*writePdfWithOptions)(const wxString& input, const wxString& output, const CreationOptions& options,
                                bool created, const wxString& creator, wxString& error);
    wxString (*newWorkingFile)();

    std::vector<OutlineEntry> (*readPdfOutline)(const wxString& path);

    void (*readAhead)(const wxString& path);
};

// The module's one exported function, by this name: hands over the engine's table and answers the
// module's; null when the two were built from different versions of this header (the sizes).
using PdfModuleEntry = const PdfModule* (*)(const PdfModuleHost* host, size_t hostSize, size_t moduleSize);
inline constexpr const char* kPdfModuleEntry = "BrenwickPdfModule";
inline constexpr const char* kPdfModuleFile = "libbrenwick_pdf.so";

// In the engine: the module, loaded on the first call; null with the reason in `error` when it
// cannot be loaded (the reason is traced once).
const PdfModule* PdfModuleLoaded(wxString& error);

}  // namespace brenwick
