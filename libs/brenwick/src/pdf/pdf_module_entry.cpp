// The reading module's table of entry points (pdf_module.h).
#include "pdf/pdf_module.h"
#include "pdf/pdf_module_host.h"
#include "pdf/poppler_complaints.h"

namespace brenwick {
namespace {

const PdfModule kModule = {BRENWICK_PDF_READER_FUNCTIONS(BRENWICK_PDF_ENTRY_METHOD, BRENWICK_PDF_ENTRY_STATIC,
                                                         BRENWICK_PDF_ENTRY_FUNCTION)};

}  // namespace
}  // namespace brenwick

extern "C" __attribute__((visibility("default"))) const void* BrenwickPdfModule(
    const brenwick::PdfModuleHost* host, size_t hostSize, size_t moduleSize) {
    if (moduleSize != sizeof(brenwick::PdfModule) || !brenwick::TakePdfHost(host, hostSize))
        return nullptr;
    brenwick::RoutePopplerComplaints();
    return &brenwick::kModule;
}
