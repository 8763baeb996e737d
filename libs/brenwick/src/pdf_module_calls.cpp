// The engine's side of the PDF modules (pdf_module.h): loading each from beside this library on its
// first call, and each function of the modules' rows (pdf_module_rows.h) passed through to its module.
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
    return module ? module->open(path, password, error, locked) : nullptr;
}

uint64_t PdfSource::PageRef::FileId() const {
    // A reference to no file (a view without a document) needs no module.
    return file ? Module().fileId(*this) : 0;
}

// The engine's definitions of the list's functions, each passing its call on to the module.
#define BRENWICK_PDF_FORWARD_METHOD(how, ...) BRENWICK_PDF_FORWARD_METHOD_##how(__VA_ARGS__)
#define BRENWICK_PDF_FORWARD_METHOD_made(entry, result, type, method, qualifier, parameters, arguments) \
    result type::method parameters qualifier {                                                          \
        return Module().entry BRENWICK_PDF_PREPEND(*this, arguments);                                   \
    }
#define BRENWICK_PDF_FORWARD_METHOD_own(...)

#define BRENWICK_PDF_FORWARD_STATIC(how, entry, result, type, function, parameters, arguments) \
    BRENWICK_PDF_FORWARD_FUNCTION(how, entry, result, type::function, parameters, arguments)
#define BRENWICK_PDF_FORWARD_FUNCTION(how, ...) BRENWICK_PDF_FORWARD_FUNCTION_##how(__VA_ARGS__)
#define BRENWICK_PDF_FORWARD_FUNCTION_made(entry, result, function, parameters, arguments) \
    result function parameters {                                                           \
        return Module().entry arguments;                                                   \
    }
// The local `error` also keeps a function that has one of its own out of this kind: it would not compile.
#define BRENWICK_PDF_FORWARD_FUNCTION_loads(entry, result, function, parameters, arguments) \
    result function parameters {                                                            \
        wxString error; /* traced by the load */                                            \
        const auto* module = BRENWICK_PDF_LOADED(error);                                    \
        return module ? module->entry arguments : result();                                 \
    }
#define BRENWICK_PDF_FORWARD_FUNCTION_reports(entry, result, function, parameters, arguments) \
    result function parameters {                                                              \
        const auto* module = BRENWICK_PDF_LOADED(error);                                      \
        return module ? module->entry arguments : result();                                   \
    }
#define BRENWICK_PDF_FORWARD_FUNCTION_own(...)

#define BRENWICK_PDF_LOADED PdfModuleLoaded
BRENWICK_PDF_READER_FUNCTIONS(BRENWICK_PDF_FORWARD_METHOD, BRENWICK_PDF_FORWARD_STATIC,
                              BRENWICK_PDF_FORWARD_FUNCTION)
#undef BRENWICK_PDF_LOADED
#define BRENWICK_PDF_LOADED PdfWriterLoaded
BRENWICK_PDF_WRITER_FUNCTIONS(BRENWICK_PDF_FORWARD_METHOD, BRENWICK_PDF_FORWARD_STATIC,
                              BRENWICK_PDF_FORWARD_FUNCTION)
#undef BRENWICK_PDF_LOADED

#undef BRENWICK_PDF_FORWARD_METHOD
#undef BRENWICK_PDF_FORWARD_METHOD_made
#undef BRENWICK_PDF_FORWARD_METHOD_own
#undef BRENWICK_PDF_FORWARD_STATIC
#undef BRENWICK_PDF_FORWARD_FUNCTION
#undef BRENWICK_PDF_FORWARD_FUNCTION_made
#undef BRENWICK_PDF_FORWARD_FUNCTION_loads
#undef BRENWICK_PDF_FORWARD_FUNCTION_reports
#undef BRENWICK_PDF_FORWARD_FUNCTION_own

}  // namespace brenwick
