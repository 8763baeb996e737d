// The engine's side of the PDF module (pdf_module.h): loading it from beside this library on the
// first call, and each function of the PDF headers passed through to it.
#include "brenwick_internal.h"
#include "pdf/pdf_create.h"
#include "pdf/pdf_module.h"
#include "view/render_threads.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace brenwick {

namespace {

const PdfModuleHost kHost = {
    [](int level, const wxString& text) { Trace(level, text); },
    [](uint64_t owner, std::vector<JobQueue::Job> jobs) {
        return render_threads::Queue(owner, std::move(jobs));
    },
    [] { return render_threads::NewOwner(); },
    [](std::function<void()> f) { render_threads::Post(std::move(f)); },
};

struct Loaded {
    const PdfModule* module = nullptr;
    wxString error;
};

Loaded Load() {
    Loaded loaded;
    // Beside this library, wherever the program's folder is.
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&Load), &self) == 0 || !self.dli_fname) {
        loaded.error = "The engine cannot tell its own folder, so its PDF module cannot be found.";
        return loaded;
    }
    const std::filesystem::path path = std::filesystem::path(self.dli_fname).parent_path() / kPdfModuleFile;
    // Never unloaded: documents, pages and threads of the module live until the process ends.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* why = handle ? nullptr : dlerror();
    auto entry = handle ? reinterpret_cast<PdfModuleEntry>(dlsym(handle, kPdfModuleEntry)) : nullptr;
    loaded.module = entry ? entry(&kHost, sizeof(PdfModuleHost), sizeof(PdfModule)) : nullptr;
    if (!loaded.module) {
        loaded.error = wxString::Format(
            "The engine's PDF module %s cannot be loaded: %s", wxString::FromUTF8(path.string()),
            why ? wxString::FromUTF8(why) : wxString("it does not fit this engine"));
        Trace(2, loaded.error);
    }
    return loaded;
}

// The module for functions that only run on an object the module made, so it is loaded.
const PdfModule& Module() {
    wxString unused;
    return *PdfModuleLoaded(unused);
}

}  // namespace

const PdfModule* PdfModuleLoaded(wxString& error) {
    static const Loaded loaded = Load();
    error = loaded.error;
    return loaded.module;
}

std::unique_ptr<PdfSource> PdfSource::Open(const wxString& path, const std::string& password, wxString& error,
                                           bool* locked) {
    if (locked)
        *locked = false;
    const PdfModule* module = PdfModuleLoaded(error);
    return module ? module->open(path, password, error, locked) : nullptr;
}

void PdfSource::ReadAhead(const wxString& path) {
    wxString error;  // traced by the load; the open says it again
    if (const PdfModule* module = PdfModuleLoaded(error))
        module->readAhead(path);
}

bool PdfSource::Reload(const wxString& path, wxString& error) {
    return Module().reload(*this, path, error);
}

size_t PdfSource::PageCount() const {
    return Module().pageCount(*this);
}

double PdfSource::PageWidth(size_t index) const {
    return Module().pageWidth(*this, index);
}

double PdfSource::PageHeight(size_t index) const {
    return Module().pageHeight(*this, index);
}

PageSizes PdfSource::LayoutSizes() const {
    return Module().layoutSizes(*this);
}

void PdfSource::ReadPendingSizes() {
    Module().readPendingSizes(*this);
}

wxImage PdfSource::Render(size_t index, double scale) const {
    return Module().render(*this, index, scale);
}

wxImage PdfSource::Render(size_t index, double scale, const wxRect& part) const {
    return Module().renderPart(*this, index, scale, part);
}

wxString PdfSource::PageText(size_t index) const {
    return Module().pageText(*this, index);
}

PdfSource::FileInfo PdfSource::Info() const {
    return Module().info(*this);
}

PdfSource::PageRef PdfSource::Ref(size_t index) const {
    return Module().ref(*this, index);
}

uint64_t PdfSource::PageRef::FileId() const {
    // A reference to no file (a view without a document) needs no module.
    return file ? Module().fileId(*this) : 0;
}

wxImage PdfSource::RenderOnThisThread(const PageRef& ref, double scale, const wxRect& part) {
    return Module().renderOnThisThread(ref, scale, part);
}

void PdfSource::SetSizesReadHandler(std::function<void()> handler) {
    // Set when a view is made; without the module there is no document to read sizes of.
    wxString error;
    if (const PdfModule* module = PdfModuleLoaded(error))
        module->setSizesReadHandler(std::move(handler));
}

bool DrawPdfOfFile(const wxString& path, const CreationOptions& options, std::string& pdf, wxString& error) {
    const PdfModule* module = PdfModuleLoaded(error);
    return module && module->drawPdfOfFile(path, options, pdf, error);
}

std::string DrawStampPdf(const wxString& text, double opacity, double width, double height) {
    wxString error;
    const PdfModule* module = PdfModuleLoaded(error);
    return module ? module->drawStampPdf(text, opacity, width, height) : std::string();
}

bool CombinePdfs(const std::vector<PdfInput>& inputs, const wxString& output, wxString& error) {
    const PdfModule* module = PdfModuleLoaded(error);
    return module && module->combinePdfs(inputs, output, error);
}

bool ExtractPdfPages(const wxString& input, const std::vector<int>& pages, const wxString& output,
                     wxString& error) {
    const PdfModule* module = PdfModuleLoaded(error);
    return module && module->extractPdfPages(input, pages, output, error);
}

bool InsertPdfPages(const wxString& base, const PdfInput& inserted, size_t before,
                    const std::vector<int>& pages, const wxString& output, wxString& error) {
    const PdfModule* module = PdfModuleLoaded(error);
    return module && module->insertPdfPages(base, inserted, before, pages, output, error);
}

bool StampPdf(const wxString& input, const wxString& output, const wxString& text, double opacity,
              wxString& error) {
    const PdfModule* module = PdfModuleLoaded(error);
    return module && module->stampPdf(input, output, text, opacity, error);
}

bool WritePdfWithOptions(const wxString& input, const wxString& output, const CreationOptions& options,
                         bool created, const wxString& creator, wxString& error) {
    const PdfModule* module = PdfModuleLoaded(error);
    return module && module->writePdfWithOptions(input, output, options, created, creator, error);
}

wxString NewWorkingFile() {
    wxString error;
    const PdfModule* module = PdfModuleLoaded(error);
    return module ? module->newWorkingFile() : wxString();
}

std::vector<OutlineEntry> ReadPdfOutline(const wxString& path) {
    wxString error;
    const PdfModule* module = PdfModuleLoaded(error);
    return module ? module->readPdfOutline(path) : std::vector<OutlineEntry>();
}

}  // namespace brenwick
