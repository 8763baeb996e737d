// The module's side of the PDF module (pdf_module.h): its table of entry points, and the engine
// functions its code calls, passed through to the engine.
#include "brenwick_internal.h"
#include "pdf/pdf_create.h"
#include "pdf/pdf_module.h"
#include "view/render_threads.h"

namespace brenwick {

namespace {

const PdfModuleHost* g_host = nullptr;

// Each entry calls the module's own definition of its function.
#define BRENWICK_PDF_ENTRY_METHOD(how, entry, result, type, method, qualifier, parameters, arguments) \
    .entry = [] BRENWICK_PDF_PREPEND(qualifier type & self, parameters) -> result {                   \
        return self.method arguments;                                                                 \
    },
#define BRENWICK_PDF_ENTRY_FUNCTION(how, entry, result, function, parameters, arguments) \
    .entry = [] parameters -> result { return function arguments; },

const PdfModule kModule = {
    BRENWICK_PDF_MODULE_FUNCTIONS(BRENWICK_PDF_ENTRY_METHOD, BRENWICK_PDF_ENTRY_FUNCTION)};

#undef BRENWICK_PDF_ENTRY_METHOD
#undef BRENWICK_PDF_ENTRY_FUNCTION

}  // namespace

void Trace(int level, const wxString& text) {
    g_host->trace(level, text);
}

namespace render_threads {

size_t Queue(uint64_t owner, std::vector<JobQueue::Job> jobs) {
    return g_host->queueJobs(owner, std::move(jobs));
}

uint64_t NewOwner() {
    return g_host->newJobOwner();
}

void Post(std::function<void()> f) {
    g_host->post(std::move(f));
}

}  // namespace render_threads

}  // namespace brenwick

extern "C" __attribute__((visibility("default"))) const brenwick::PdfModule* BrenwickPdfModule(
    const brenwick::PdfModuleHost* host, size_t hostSize, size_t moduleSize) {
    if (!host || hostSize != sizeof(brenwick::PdfModuleHost) || moduleSize != sizeof(brenwick::PdfModule))
        return nullptr;
    brenwick::g_host = host;
    return &brenwick::kModule;
}
