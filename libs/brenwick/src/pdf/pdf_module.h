#pragma once
// The engine's PDF modules beside libbrenwick.so: libbrenwick_pdf.so reads and draws PDF files with
// poppler, libbrenwick_pdf_writer.so writes them with libqpdf and cairo's PDF surface. The engine
// loads the reader the first time a document is opened and the writer the first time one is made
// or written, so a start that shows no document maps none of those libraries, and viewing one maps
// neither libqpdf nor the crypto libraries it brings. Both sides keep the declarations of
// pdf_source.h, pdf_create.h, pdf_edit.h and pdf_outline.h: inside the engine those functions pass
// each call through a module's table, inside a module the few engine functions it calls pass
// through the engine's.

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

// What a module calls in the engine.
struct PdfModuleHost {
    void (*trace)(int level, const wxString& text);
    size_t (*queueJobs)(uint64_t owner, std::vector<JobQueue::Job> jobs);
    uint64_t (*newJobOwner)();
    void (*post)(std::function<void()> f);
};

// Every function of the headers above that the engine calls in a module, in table order, written
// once per module: the tables' members, the modules' tables and the engine's definitions of the
// functions come from these lists.
//   METHOD(how, entry, result, class, method, qualifier, parameters, arguments): a member function;
//     its entry takes the object first.
//   FUNCTION(how, entry, result, function, parameters, arguments): a static member or a free function.
// `how` says what the engine's definition does before passing the call on:
//   made     nothing: it runs on an object the module made, so the module is loaded;
//   loads    loads its module on the first call; result's default when it cannot be loaded;
//   reports  the same, with the reason it cannot be loaded in the function's `error`;
//   own      written by hand in pdf_module_calls.cpp, as it does more than pass the call on, or
//            none: the engine calls the entry itself.
#define BRENWICK_PDF_READER_FUNCTIONS(METHOD, FUNCTION)                                                     \
    FUNCTION(own, open, std::unique_ptr<PdfSource>, PdfSource::Open,                                        \
             (const wxString& path, const std::string& password, wxString& error, bool* locked),            \
             (path, password, error, locked))                                                               \
    METHOD(made, reload, bool, PdfSource, Reload, , (const wxString& path, wxString& error), (path, error)) \
    METHOD(made, pageCount, size_t, PdfSource, PageCount, const, (), ())                                    \
    METHOD(made, pageWidth, double, PdfSource, PageWidth, const, (size_t index), (index))                   \
    METHOD(made, pageHeight, double, PdfSource, PageHeight, const, (size_t index), (index))                 \
    METHOD(made, layoutSizes, PageSizes, PdfSource, LayoutSizes, const, (), ())                             \
    METHOD(made, readPendingSizes, void, PdfSource, ReadPendingSizes, , (), ())                             \
    METHOD(made, pageText, wxString, PdfSource, PageText, const, (size_t index), (index))                   \
    METHOD(made, info, PdfSource::FileInfo, PdfSource, Info, const, (), ())                                 \
    METHOD(made, ref, PdfSource::PageRef, PdfSource, Ref, const, (size_t index), (index))                   \
    METHOD(own, fileId, uint64_t, PdfSource::PageRef, FileId, const, (), ())                                \
    FUNCTION(made, renderOnThisThread, PageRaster, PdfSource::RenderOnThisThread,                           \
             (const PdfSource::PageRef& ref, double scale, const wxRect& part), (ref, scale, part))         \
    FUNCTION(loads, setSizesReadHandler, void, PdfSource::SetSizesReadHandler,                              \
             (std::function<void()> handler), (std::move(handler)))                                         \
    FUNCTION(loads, readPdfOutline, std::vector<OutlineEntry>, ReadPdfOutline, (const wxString& path),      \
             (path))                                                                                        \
    FUNCTION(own, beginReadAhead, bool, PdfSource::BeginReadAhead, (const wxString& path), (path))          \
    FUNCTION(own, finishReadAhead, void, PdfSource::FinishReadAhead, (), ())

#define BRENWICK_PDF_WRITER_FUNCTIONS(METHOD, FUNCTION)                                                     \
    FUNCTION(reports, drawPdfOfFile, bool, DrawPdfOfFile,                                                   \
             (const wxString& path, const CreationOptions& options, std::string& pdf, wxString& error),     \
             (path, options, pdf, error))                                                                   \
    FUNCTION(loads, drawStampPdf, std::string, DrawStampPdf,                                                \
             (const wxString& text, double opacity, double width, double height),                           \
             (text, opacity, width, height))                                                                \
    FUNCTION(reports, combinePdfs, bool, CombinePdfs,                                                       \
             (const std::vector<PdfInput>& inputs, const wxString& output, wxString& error),                \
             (inputs, output, error))                                                                       \
    FUNCTION(reports, combinePdfsWithOptions, bool, CombinePdfsWithOptions,                                 \
             (const std::vector<PdfInput>& inputs, const wxString& output, const CreationOptions& options,  \
              const wxString& creator, wxString& error),                                                    \
             (inputs, output, options, creator, error))                                                     \
    FUNCTION(                                                                                               \
        reports, extractPdfPages, bool, ExtractPdfPages,                                                    \
        (const wxString& input, const std::vector<int>& pages, const wxString& output, wxString& error),    \
        (input, pages, output, error))                                                                      \
    FUNCTION(reports, insertPdfPages, bool, InsertPdfPages,                                                 \
             (const PdfInput& base, const PdfInput& inserted, size_t before, const std::vector<int>& pages, \
              const wxString& output, wxString& error),                                                     \
             (base, inserted, before, pages, output, error))                                                \
    FUNCTION(reports, stampPdf, bool, StampPdf,                                                             \
             (const PdfInput& input, const wxString& output, const wxString& text, double opacity,          \
              wxString& error),                                                                             \
             (input, output, text, opacity, error))                                                         \
    FUNCTION(reports, writePdfWithOptions, bool, WritePdfWithOptions,                                       \
             (const PdfInput& input, const wxString& output, const CreationOptions& options, bool created,  \
              const wxString& creator, wxString& error),                                                    \
             (input, output, options, created, creator, error))                                             \
    FUNCTION(loads, pdfNeedsRepair, bool, PdfNeedsRepair, (const PdfInput& input), (input))

// (first, a, b) from first and (a, b); (first) from first and ().
#define BRENWICK_PDF_PREPEND(first, list) (first BRENWICK_PDF_TAIL list)
#define BRENWICK_PDF_TAIL(...) __VA_OPT__(, ) __VA_ARGS__

// What the engine calls in a module, one entry per line of its list.
#define BRENWICK_PDF_MEMBER_METHOD(how, entry, result, type, method, qualifier, parameters, arguments) \
    result(*entry) BRENWICK_PDF_PREPEND(qualifier type& self, parameters);
#define BRENWICK_PDF_MEMBER_FUNCTION(how, entry, result, function, parameters, arguments) \
    result(*entry) parameters;
struct PdfModule {
    BRENWICK_PDF_READER_FUNCTIONS(BRENWICK_PDF_MEMBER_METHOD, BRENWICK_PDF_MEMBER_FUNCTION)
};
struct PdfWriterModule {
    BRENWICK_PDF_WRITER_FUNCTIONS(BRENWICK_PDF_MEMBER_METHOD, BRENWICK_PDF_MEMBER_FUNCTION)
};
#undef BRENWICK_PDF_MEMBER_METHOD
#undef BRENWICK_PDF_MEMBER_FUNCTION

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
