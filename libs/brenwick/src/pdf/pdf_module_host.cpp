// Inside each PDF module (pdf_module.h): the engine functions its code calls, passed through the
// table the engine handed over.
#include "brenwick_internal.h"
#include "pdf/pdf_module.h"
#include "pdf/pdf_module_host.h"
#include "view/render_threads.h"

namespace brenwick {

namespace {

const PdfModuleHost* g_host = nullptr;

}  // namespace

bool TakePdfHost(const PdfModuleHost* host, size_t hostSize) {
    if (!host || hostSize != sizeof(PdfModuleHost))
        return false;
    g_host = host;
    return true;
}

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
