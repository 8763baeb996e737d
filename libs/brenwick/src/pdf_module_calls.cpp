// The engine's side of the PDF modules (pdf_module.h): loading each from beside this library on its
// first call, and each function of the modules' tables passed through to its module.
#include "brenwick_internal.h"
#include "engine_text.h"
#include "pdf/pdf_create.h"
#include "pdf/pdf_module.h"
#include "view/render_threads.h"

#include <dlfcn.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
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
    const void* table = nullptr;
    wxString error;
};

Loaded Load(const char* file, const char* entryName, size_t tableSize) {
    Loaded loaded;
    // Beside this library, wherever the program's folder is.
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&Load), &self) == 0 || !self.dli_fname) {
        loaded.error = EngineText("Engine.Module.NoFolder");
        return loaded;
    }
    const std::filesystem::path path = std::filesystem::path(self.dli_fname).parent_path() / file;
    // Never unloaded: documents, pages and threads of the module live until the process ends.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* why = handle ? nullptr : dlerror();
    auto entry = handle ? reinterpret_cast<PdfModuleEntry>(dlsym(handle, entryName)) : nullptr;
    loaded.table = entry ? entry(&kHost, sizeof(PdfModuleHost), tableSize) : nullptr;
    if (!loaded.table) {
        loaded.error = why ? EngineText("Engine.Module.NotLoaded",
                                        {wxString::FromUTF8(path.string()), wxString::FromUTF8(why)})
                           : EngineText("Engine.Module.NotFitting", {wxString::FromUTF8(path.string())});
        Trace(2, loaded.error);
    }
    return loaded;
}

// The module for functions that only run on an object the module made, so it is loaded.
const PdfModule& Module() {
    wxString unused;
    return *PdfModuleLoaded(unused);
}

// The start's read ahead of the file it opens (ReadAheadOnWorker): a job that loads the module and
// takes the file, then reads it.
struct ReadAheadJob {
    enum class State { Waiting, Dropped, Loading, Begun };
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Waiting;
};

std::shared_ptr<ReadAheadJob>& TheReadAheadJob() {
    static std::shared_ptr<ReadAheadJob> job;
    return job;
}

// Before an open: a read ahead not yet begun is dropped, one loading the module is waited for until
// it has taken its file, so the open finds the file read or being read.
void SettleReadAhead() {
    std::shared_ptr<ReadAheadJob> job = std::move(TheReadAheadJob());
    if (!job)
        return;
    std::unique_lock lock(job->mutex);
    if (job->state == ReadAheadJob::State::Waiting)
        job->state = ReadAheadJob::State::Dropped;
    job->changed.wait(lock, [&] { return job->state != ReadAheadJob::State::Loading; });
}

}  // namespace

void ReadAheadOnWorker(const wxString& path) {
    auto job = std::make_shared<ReadAheadJob>();
    TheReadAheadJob() = job;
    JobQueue::Job work;
    work.owner = render_threads::NewOwner();
    work.run = [job, path] {
        {
            std::lock_guard lock(job->mutex);
            if (job->state == ReadAheadJob::State::Dropped)
                return;
            job->state = ReadAheadJob::State::Loading;
        }
        wxString error;  // traced by the load
        const PdfModule* module = PdfModuleLoaded(error);
        const bool begun = module && module->beginReadAhead(path);
        {
            std::lock_guard lock(job->mutex);
            job->state = ReadAheadJob::State::Begun;
        }
        job->changed.notify_all();
        if (begun)
            module->finishReadAhead();
    };
    const uint64_t owner = work.owner;
    std::vector<JobQueue::Job> jobs;
    jobs.push_back(std::move(work));
    render_threads::Queue(owner, std::move(jobs));
}

const PdfModule* PdfModuleLoaded(wxString& error) {
    static const Loaded loaded = Load(kPdfModuleFile, kPdfModuleEntry, sizeof(PdfModule));
    error = loaded.error;
    return static_cast<const PdfModule*>(loaded.table);
}

// Viewing never needs it: only a document that is made or written brings libqpdf in.
const PdfWriterModule* PdfWriterLoaded(wxString& error) {
    static const Loaded loaded = Load(kPdfWriterFile, kPdfWriterEntry, sizeof(PdfWriterModule));
    error = loaded.error;
    return static_cast<const PdfWriterModule*>(loaded.table);
}

std::unique_ptr<PdfSource> PdfSource::Open(const wxString& path, const std::string& password, wxString& error,
                                           bool* locked) {
    if (locked)
        *locked = false;
    SettleReadAhead();
    const PdfModule* module = PdfModuleLoaded(error);
    std::unique_ptr<PdfSource> source = module ? module->open(path, password, error, locked) : nullptr;
    // Poppler finds a file locked also when it cannot use encryption entries that take the password
    // given (none at first): libqpdf reads them with it, and such a file is damaged, since no
    // password opens it. (Only a locked file brings libqpdf in.)
    if (!source && locked && *locked && PdfEncryptionTakes(path, password)) {
        *locked = false;
        error = EngineText("Engine.Open.Damaged");
    }
    return source;
}

uint64_t PdfSource::PageRef::FileId() const {
    // A reference to no file (a view without a document) needs no module.
    return file ? Module().fileId(*this) : 0;
}

// The engine's definitions of the modules' functions, each passing its call on through its entry.
// PdfSource::Open and PageRef::FileId are above; the engine calls the read ahead's entries itself.
// A function that runs on an object the module made finds the module loaded; the others load it,
// and answer their result's default when it cannot be loaded, with the reason in their `error`
// where they have one (else it is traced by the load).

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

wxString PdfSource::PageText(size_t index) const {
    return Module().pageText(*this, index);
}

PdfSource::FileInfo PdfSource::Info() const {
    return Module().info(*this);
}

PdfSource::PageRef PdfSource::Ref(size_t index) const {
    return Module().ref(*this, index);
}

PageRaster PdfSource::RenderOnThisThread(const PageRef& ref, double scale, const wxRect& part) {
    return Module().renderOnThisThread(ref, scale, part);
}

void PdfSource::SetSizesReadHandler(std::function<void()> handler) {
    wxString error;
    if (const PdfModule* module = PdfModuleLoaded(error))
        module->setSizesReadHandler(std::move(handler));
}

std::vector<OutlineEntry> ReadPdfOutline(const wxString& path) {
    wxString error;
    const PdfModule* module = PdfModuleLoaded(error);
    return module ? module->readPdfOutline(path) : std::vector<OutlineEntry>();
}

bool DrawPdfOfFile(const wxString& path, const CreationOptions& options, std::string& pdf, wxString& error) {
    const PdfWriterModule* module = PdfWriterLoaded(error);
    return module && module->drawPdfOfFile(path, options, pdf, error);
}

std::string DrawStampPdf(const wxString& text, double opacity, double width, double height) {
    wxString error;
    const PdfWriterModule* module = PdfWriterLoaded(error);
    return module ? module->drawStampPdf(text, opacity, width, height) : std::string();
}

bool CombinePdfsWithOptions(const std::vector<PdfInput>& inputs, const wxString& output,
                            const CreationOptions& options, const wxString& creator, wxString& error) {
    const PdfWriterModule* module = PdfWriterLoaded(error);
    return module && module->combinePdfsWithOptions(inputs, output, options, creator, error);
}

bool ExtractPdfPages(const wxString& input, const std::vector<int>& pages, const wxString& output,
                     wxString& error) {
    const PdfWriterModule* module = PdfWriterLoaded(error);
    return module && module->extractPdfPages(input, pages, output, error);
}

bool InsertPdfPages(const PdfInput& base, const PdfInput& inserted, size_t before,
                    const std::vector<int>& pages, const wxString& output, wxString& error) {
    const PdfWriterModule* module = PdfWriterLoaded(error);
    return module && module->insertPdfPages(base, inserted, before, pages, output, error);
}

bool StampPdf(const PdfInput& input, const wxString& output, const wxString& text, double opacity,
              wxString& error) {
    const PdfWriterModule* module = PdfWriterLoaded(error);
    return module && module->stampPdf(input, output, text, opacity, error);
}

bool WritePdfWithOptions(const PdfInput& input, const wxString& output, const CreationOptions& options,
                         bool created, const wxString& creator, wxString& error) {
    const PdfWriterModule* module = PdfWriterLoaded(error);
    return module && module->writePdfWithOptions(input, output, options, created, creator, error);
}

bool PdfNeedsRepair(const PdfInput& input) {
    wxString error;
    const PdfWriterModule* module = PdfWriterLoaded(error);
    return module && module->pdfNeedsRepair(input);
}

bool PdfEncryptionTakes(const wxString& path, const std::string& password) {
    wxString error;
    const PdfWriterModule* module = PdfWriterLoaded(error);
    return module && module->pdfEncryptionTakes(path, password);
}

}  // namespace brenwick
