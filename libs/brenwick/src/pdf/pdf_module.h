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

// Every function of the headers above that the engine calls in the module, in table order, written
// once: PdfModule's members, the module's table and the engine's definitions of the functions come
// from this list.
//   METHOD(how, entry, result, class, method, qualifier, parameters, arguments): a member function;
//     its entry takes the object first.
//   FUNCTION(how, entry, result, function, parameters, arguments): a static member or a free function.
// `how` says what the engine's definition does before passing the call on:
//   made     nothing: it runs on an object the module made, so the module is loaded;
//   loads    loads the module on the first call; result's default when it cannot be loaded;
//   reports  the same, with the reason it cannot be loaded in the function's `error`;
//   own      written by hand in pdf_module_calls.cpp, as it does more than pass the call on.
#define BRENWICK_PDF_MODULE_FUNCTIONS(METHOD, FUNCTION)                                                     \
    FUNCTION(own, open, std::unique_ptr<PdfSource>, PdfSource::Open,                                        \
             (const wxString& path, const std::string& password, wxString& error, bool* locked),            \
             (path, password, error, locked))                                                               \
    METHOD(made, reload, bool, PdfSource, Reload, , (const wxString& path, wxString& error), (path, error)) \
    METHOD(made, pageCount, size_t, PdfSource, PageCount, const, (), ())                                    \
    METHOD(made, pageWidth, double, PdfSource, PageWidth, const, (size_t index), (index))                   \
    METHOD(made, pageHeight, double, PdfSource, PageHeight, const, (size_t index), (index))                 \
    METHOD(made, layoutSizes, PageSizes, PdfSource, LayoutSizes, const, (), ())                             \
    METHOD(made, readPendingSizes, void, PdfSource, ReadPendingSizes, , (), ())                             \
    METHOD(made, render, wxImage, PdfSource, Render, const, (size_t index, double scale), (index, scale))   \
    METHOD(made, renderPart, wxImage, PdfSource, Render, const,                                             \
           (size_t index, double scale, const wxRect& part), (index, scale, part))                          \
    METHOD(made, pageText, wxString, PdfSource, PageText, const, (size_t index), (index))                   \
    METHOD(made, info, PdfSource::FileInfo, PdfSource, Info, const, (), ())                                 \
    METHOD(made, ref, PdfSource::PageRef, PdfSource, Ref, const, (size_t index), (index))                   \
    METHOD(own, fileId, uint64_t, PdfSource::PageRef, FileId, const, (), ())                                \
    FUNCTION(made, renderOnThisThread, PageRaster, PdfSource::RenderOnThisThread,                           \
             (const PdfSource::PageRef& ref, double scale, const wxRect& part), (ref, scale, part))         \
    FUNCTION(loads, setSizesReadHandler, void, PdfSource::SetSizesReadHandler,                              \
             (std::function<void()> handler), (std::move(handler)))                                         \
    FUNCTION(reports, drawPdfOfFile, bool, DrawPdfOfFile,                                                   \
             (const wxString& path, const CreationOptions& options, std::string& pdf, wxString& error),     \
             (path, options, pdf, error))                                                                   \
    FUNCTION(loads, drawStampPdf, std::string, DrawStampPdf,                                                \
             (const wxString& text, double opacity, double width, double height),                           \
             (text, opacity, width, height))                                                                \
    FUNCTION(reports, combinePdfs, bool, CombinePdfs,                                                       \
             (const std::vector<PdfInput>& inputs, const wxString& output, wxString& error),                \
             (inputs, output, error))                                                                       \
    FUNCTION(                                                                                               \
        reports, extractPdfPages, bool, ExtractPdfPages,                                                    \
        (const wxString& input, const std::vector<int>& pages, const wxString& output, wxString& error),    \
        (input, pages, output, error))                                                                      \
    FUNCTION(reports, insertPdfPages, bool, InsertPdfPages,                                                 \
             (const wxString& base, const PdfInput& inserted, size_t before, const std::vector<int>& pages, \
              const wxString& output, wxString& error),                                                     \
             (base, inserted, before, pages, output, error))                                                \
    FUNCTION(reports, stampPdf, bool, StampPdf,                                                             \
             (const wxString& input, const wxString& output, const wxString& text, double opacity,          \
              wxString& error),                                                                             \
             (input, output, text, opacity, error))                                                         \
    FUNCTION(reports, writePdfWithOptions, bool, WritePdfWithOptions,                                       \
             (const wxString& input, const wxString& output, const CreationOptions& options, bool created,  \
              const wxString& creator, wxString& error),                                                    \
             (input, output, options, created, creator, error))                                             \
    FUNCTION(loads, newWorkingFile, wxString, NewWorkingFile, (), ())                                       \
    FUNCTION(loads, readPdfOutline, std::vector<OutlineEntry>, ReadPdfOutline, (const wxString& path),      \
             (path))                                                                                        \
    FUNCTION(loads, readAhead, void, PdfSource::ReadAhead, (const wxString& path), (path))

// (first, a, b) from first and (a, b); (first) from first and ().
#define BRENWICK_PDF_PREPEND(first, list) (first BRENWICK_PDF_TAIL list)
#define BRENWICK_PDF_TAIL(...) __VA_OPT__(, ) __VA_ARGS__

// What the engine calls in the module, one entry per line of the list.
struct PdfModule {
#define BRENWICK_PDF_MEMBER_METHOD(how, entry, result, type, method, qualifier, parameters, arguments) \
    result(*entry) BRENWICK_PDF_PREPEND(qualifier type& self, parameters);
#define BRENWICK_PDF_MEMBER_FUNCTION(how, entry, result, function, parameters, arguments) \
    result(*entry) parameters;
    BRENWICK_PDF_MODULE_FUNCTIONS(BRENWICK_PDF_MEMBER_METHOD, BRENWICK_PDF_MEMBER_FUNCTION)
#undef BRENWICK_PDF_MEMBER_METHOD
#undef BRENWICK_PDF_MEMBER_FUNCTION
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
