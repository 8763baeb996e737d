// The writing module's table of entry points (pdf_module.h).
#include "pdf/pdf_create.h"
#include "pdf/pdf_module.h"
#include "pdf/pdf_module_host.h"

namespace brenwick {
namespace {

const PdfWriterModule kModule = {BRENWICK_PDF_WRITER_FUNCTIONS(
    BRENWICK_PDF_ENTRY_METHOD, BRENWICK_PDF_ENTRY_STATIC, BRENWICK_PDF_ENTRY_FUNCTION)};

}  // namespace
}  // namespace brenwick

extern "C" __attribute__((visibility("default"))) const void* BrenwickPdfWriterModule(
    const brenwick::PdfModuleHost* host, size_t hostSize, size_t moduleSize) {
    if (moduleSize != sizeof(brenwick::PdfWriterModule) || !brenwick::TakePdfHost(host, hostSize))
        return nullptr;
    return &brenwick::kModule;
}
