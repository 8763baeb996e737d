// The reading module's table of entry points (pdf_module.h).
#include "pdf/pdf_module.h"
#include "pdf/pdf_module_host.h"
#include "pdf/poppler_complaints.h"

namespace brenwick {
namespace {

// Each entry calls this module's definition of its function.
const PdfModule kModule = {
    .open = &PdfSource::Open,
    .beginReadAhead = &PdfSource::BeginReadAhead,
    .finishReadAhead = &PdfSource::FinishReadAhead,
    .reload = [](PdfSource& self, const wxString& path, wxString& error) { return self.Reload(path, error); },
    .pageCount = [](const PdfSource& self) { return self.PageCount(); },
    .pageWidth = [](const PdfSource& self, size_t index) { return self.PageWidth(index); },
    .pageHeight = [](const PdfSource& self, size_t index) { return self.PageHeight(index); },
    .layoutSizes = [](const PdfSource& self) { return self.LayoutSizes(); },
    .readPendingSizes = [](PdfSource& self) { self.ReadPendingSizes(); },
    .pageText = [](const PdfSource& self, size_t index) { return self.PageText(index); },
    .info = [](const PdfSource& self) { return self.Info(); },
    .ref = [](const PdfSource& self, size_t index) { return self.Ref(index); },
    .renderOnThisThread = &PdfSource::RenderOnThisThread,
    .setSizesReadHandler = &PdfSource::SetSizesReadHandler,
    .fileId = [](const PdfSource::PageRef& self) { return self.FileId(); },
    .readPdfOutline = &ReadPdfOutline,
};

}  // namespace
}  // namespace brenwick

// C linkage keeps the name unmangled, so that it matches the string in kPdfModuleEntry, and
// default visibility exports it from the library.
extern "C" __attribute__((visibility("default"))) const void* BrenwickPdfModule(
    const brenwick::PdfModuleHost* host, size_t hostSize, size_t moduleSize) {
    // The module's own table size is compared first, so on a mismatch there the host pointer is
    // not kept. TakePdfHost stores the pointer without copying the table, and Trace and the
    // render_threads functions use it with no null check, so it must succeed before they run.
    if (moduleSize != sizeof(brenwick::PdfModule) || !brenwick::TakePdfHost(host, hostSize))
        return nullptr;
    // Done before the engine gets an entry to open files with: PdfFile::Finish compares complaint
    // counts to tell a damaged file from a locked one.
    brenwick::RoutePopplerComplaints();
    // The table has static storage, so the pointer holds while the module stays loaded.
    return &brenwick::kModule;
}
