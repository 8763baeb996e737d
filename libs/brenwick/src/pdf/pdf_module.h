#pragma once
// The engine's PDF modules beside libbrenwick.so: libbrenwick_pdf.so reads and draws PDF files with
// poppler, libbrenwick_pdf_writer.so writes them with libqpdf and cairo's PDF surface. The engine
// loads the reader the first time a document is opened and the writer the first time one is made or
// written (or poppler finds one locked), so a start that shows no document maps none of those
// libraries, and viewing one that opens maps neither libqpdf nor the crypto libraries it brings.
// Each function the engine calls in a module is declared in its own header (pdf_source.h,
// pdf_outline.h, pdf_create.h, pdf_edit.h), defined in the module, has an entry in the module's
// table below that the module fills with its definition (pdf_module_entry.cpp,
// pdf_writer_entry.cpp), and an engine definition that passes the call on through the entry
// (pdf_module_calls.cpp). Inside a module the few engine functions it calls pass through the
// engine's table.

#include "layout/job_queue.h"
#include "pdf/pdf_create.h"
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

// What a module calls in the engine.
struct PdfModuleHost {
    void (*trace)(int level, const wxString& text);
    size_t (*queueJobs)(uint64_t owner, std::vector<JobQueue::Job> jobs);
    uint64_t (*newJobOwner)();
    void (*post)(std::function<void()> f);
};

// What the engine calls in the reading module: one entry per function of pdf_source.h and
// pdf_outline.h, named after it; a member function's entry takes the object first.
struct PdfModule {
    std::unique_ptr<PdfSource> (*open)(const wxString& path, const std::string& password, wxString& error,
                                       bool* locked);
    bool (*beginReadAhead)(const wxString& path);
    void (*finishReadAhead)();
    bool (*reload)(PdfSource& self, const wxString& path, wxString& error);
    size_t (*pageCount)(const PdfSource& self);
    double (*pageWidth)(const PdfSource& self, size_t index);
    double (*pageHeight)(const PdfSource& self, size_t index);
    PageSizes (*layoutSizes)(const PdfSource& self);
    void (*readPendingSizes)(PdfSource& self);
    wxString (*pageText)(const PdfSource& self, size_t index);
    PdfSource::FileInfo (*info)(const PdfSource& self);
    PdfSource::PageRef (*ref)(const PdfSource& self, size_t index);
    PageRaster (*renderOnThisThread)(const PdfSource::PageRef& ref, double scale, const wxRect& part);
    void (*setSizesReadHandler)(std::function<void()> handler);
    uint64_t (*fileId)(const PdfSource::PageRef& self);
    std::vector<OutlineEntry> (*readPdfOutline)(const wxString& path);
};

// What the engine calls in the writing module: one entry per function of pdf_create.h and
// pdf_edit.h that it declares for the module, named after it.
struct PdfWriterModule {
    bool (*drawPdfOfFile)(const wxString& path, const CreationOptions& options, std::string& pdf,
                          wxString& error);
    std::string (*drawStampPdf)(const wxString& text, double opacity, double width, double height);
    bool (*combinePdfsWithOptions)(const std::vector<PdfInput>& inputs, const wxString& output,
                                   const CreationOptions& options, const wxString& creator, wxString& error);
    bool (*extractPdfPages)(const wxString& input, const std::vector<int>& pages, const wxString& output,
                            wxString& error);
    bool (*insertPdfPages)(const PdfInput& base, const PdfInput& inserted, size_t before,
                           const std::vector<int>& pages, const wxString& output, wxString& error);
    bool (*stampPdf)(const PdfInput& input, const wxString& output, const wxString& text, double opacity,
                     wxString& error);
    bool (*writePdfWithOptions)(const PdfInput& input, const wxString& output, const CreationOptions& options,
                                bool created, const wxString& creator, wxString& error);
    bool (*pdfNeedsRepair)(const PdfInput& input);
    bool (*pdfEncryptionTakes)(const wxString& path, const std::string& password);
};

// A module's one exported function, by its name below: hands over the engine's table and answers
// the module's; null when the two were built from different versions of this header (the sizes).
using PdfModuleEntry = const void* (*)(const PdfModuleHost* host, size_t hostSize, size_t moduleSize);
inline constexpr const char* kPdfModuleEntry = "BrenwickPdfModule";
inline constexpr const char* kPdfModuleFile = "libbrenwick_pdf.so";
inline constexpr const char* kPdfWriterEntry = "BrenwickPdfWriterModule";
inline constexpr const char* kPdfWriterFile = "libbrenwick_pdf_writer.so";

// In the engine: a module, loaded on the first call; null with the reason in `error` when it cannot
// be loaded (the reason is traced once). Any thread.
const PdfModule* PdfModuleLoaded(wxString& error);
const PdfWriterModule* PdfWriterLoaded(wxString& error);

// In the engine, on the GUI thread: loads the reading module and reads the file on a worker while
// the program builds its windows; the next PdfSource::Open waits for what has begun.
void ReadAheadOnWorker(const wxString& path);

}  // namespace brenwick
