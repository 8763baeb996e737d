// The module's side of the PDF module (pdf_module.h): its table of entry points, and the engine
// functions its code calls, passed through to the engine.
#include "brenwick_internal.h"
#include "pdf/pdf_create.h"
#include "pdf/pdf_module.h"
#include "view/render_threads.h"

namespace brenwick {

namespace {

const PdfModuleHost* g_host = nullptr;

const PdfModule kModule = {
    [](const wxString& path, const std::string& password, wxString& error, bool* locked) {
        return PdfSource::Open(path, password, error, locked);
    },
    [](PdfSource& source, const wxString& path, wxString& error) { return source.Reload(path, error); },
    [](const PdfSource& source) { return source.PageCount(); },
    [](const PdfSource& source, size_t index) { return source.PageWidth(index); },
    [](const PdfSource& source, size_t index) { return source.PageHeight(index); },
    [](const PdfSource& source) { return source.LayoutSizes(); },
    [](PdfSource& source) { source.ReadPendingSizes(); },
    [](const PdfSource& source, size_t index, double scale) { return source.Render(index, scale); },
    [](const PdfSource& source, size_t index, double scale, const wxRect& part) {
        return source.Render(index, scale, part);
    },
    [](const PdfSource& source, size_t index) { return source.PageText(index); },
    [](const PdfSource& source) { return source.Info(); },
    [](const PdfSource& source, size_t index) { return source.Ref(index); },
    [](const PdfSource::PageRef& ref) { return ref.FileId(); },
    [](const PdfSource::PageRef& ref, double scale, const wxRect& part) {
        return PdfSource::RenderOnThisThread(ref, scale, part);
    },
    [](std::function<void()> handler) { PdfSource::SetSizesReadHandler(std::move(handler)); },
    DrawPdfOfFile,
    DrawStampPdf,
    CombinePdfs,
    ExtractPdfPages,
    InsertPdfPages,
    StampPdf,
    WritePdfWithOptions,
    NewWorkingFile,
    ReadPdfOutline,
    [](const wxString& path) { PdfSource::ReadAhead(path); },
};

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
