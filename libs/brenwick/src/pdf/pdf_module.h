#pragma once
// The engine's PDF modules beside libbrenwick.so: libbrenwick_pdf.so reads and draws PDF files with
// poppler, libbrenwick_pdf_writer.so writes them with libqpdf and cairo's PDF surface. The engine
// loads the reader the first time a document is opened and the writer the first time one is made
// or written, so a start that shows no document maps none of those libraries, and viewing one maps
// neither libqpdf nor the crypto libraries it brings. Each function the engine calls in a module is
// one row of a list in its own header (pdf_module_rows.h says how a row reads): the header declares
// it, the module defines it, and the tables below and the engine's definition that passes the call
// on are made from the row. Inside a module the few engine functions it calls pass through the
// engine's table.

#include "layout/job_queue.h"
#include "pdf/pdf_create.h"
#include "pdf/pdf_edit.h"
#include "pdf/pdf_module_rows.h"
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

// Each module's rows, in table order.
#define BRENWICK_PDF_READER_FUNCTIONS(METHOD, STATIC, FUNCTION) \
    BRENWICK_PDF_SOURCE_CALLS(METHOD, STATIC, FUNCTION)         \
    BRENWICK_PDF_PAGE_REF_CALLS(METHOD, STATIC, FUNCTION)       \
    BRENWICK_PDF_OUTLINE_CALLS(METHOD, STATIC, FUNCTION)
#define BRENWICK_PDF_WRITER_FUNCTIONS(METHOD, STATIC, FUNCTION) \
    BRENWICK_PDF_CREATE_CALLS(METHOD, STATIC, FUNCTION)         \
    BRENWICK_PDF_EDIT_CALLS(METHOD, STATIC, FUNCTION)

// What the engine calls in a module, one entry per row.
#define BRENWICK_PDF_MEMBER_METHOD(how, entry, result, type, method, qualifier, parameters, arguments) \
    result(*entry) BRENWICK_PDF_PREPEND(qualifier type& self, parameters);
#define BRENWICK_PDF_MEMBER_STATIC(how, entry, result, type, function, parameters, arguments) \
    result(*entry) parameters;
#define BRENWICK_PDF_MEMBER_FUNCTION(how, entry, result, function, parameters, arguments) \
    result(*entry) parameters;
struct PdfModule {
    BRENWICK_PDF_READER_FUNCTIONS(BRENWICK_PDF_MEMBER_METHOD, BRENWICK_PDF_MEMBER_STATIC,
                                  BRENWICK_PDF_MEMBER_FUNCTION)
};
struct PdfWriterModule {
    BRENWICK_PDF_WRITER_FUNCTIONS(BRENWICK_PDF_MEMBER_METHOD, BRENWICK_PDF_MEMBER_STATIC,
                                  BRENWICK_PDF_MEMBER_FUNCTION)
};
#undef BRENWICK_PDF_MEMBER_METHOD
#undef BRENWICK_PDF_MEMBER_STATIC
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
