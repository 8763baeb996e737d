// The writing module's table of entry points (pdf_module.h).
#include "pdf/library_lines.h"
#include "pdf/pdf_create.h"
#include "pdf/pdf_module.h"
#include "pdf/pdf_module_host.h"

namespace brenwick {
namespace {

// Each entry is this module's definition of its function.
const PdfWriterModule kModule = {
    .drawPdfOfFile = &DrawPdfOfFile,
    .drawStampPdf = &DrawStampPdf,
    .combinePdfsWithOptions = &CombinePdfsWithOptions,
    .extractPdfPages = &ExtractPdfPages,
    .insertPdfPages = &InsertPdfPages,
    .stampPdf = &StampPdf,
    .writePdfWithOptions = &WritePdfWithOptions,
    .pdfNeedsRepair = &PdfNeedsRepair,
    .pdfEncryptionTakes = &PdfEncryptionTakes,
};

}  // namespace
}  // namespace brenwick

extern "C" __attribute__((visibility("default"))) const void* BrenwickPdfWriterModule(
    const brenwick::PdfModuleHost* host, size_t hostSize, size_t moduleSize) {
    if (moduleSize != sizeof(brenwick::PdfWriterModule) || !brenwick::TakePdfHost(host, hostSize))
        return nullptr;
    // What libjpeg says of a damaged picture that wxWidgets reads goes to the trace.
    brenwick::RouteLibraryLines(brenwick::kJpegLines, brenwick::TraceLibraryLine);
    return &brenwick::kModule;
}
