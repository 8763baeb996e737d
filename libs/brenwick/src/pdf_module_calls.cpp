// The engine's side of the PDF module (pdf_module.h): loading it from beside this library on the
// first call, and each function of the PDF headers passed through to it.
#include "brenwick_internal.h"
#include "engine_text.h"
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
        loaded.error = EngineText("Engine.Module.NoFolder");
        return loaded;
    }
    const std::filesystem::path path = std::filesystem::path(self.dli_fname).parent_path() / kPdfModuleFile;
    // Never unloaded: documents, pages and threads of the module live until the process ends.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* why = handle ? nullptr : dlerror();
    auto entry = handle ? reinterpret_cast<PdfModuleEntry>(dlsym(handle, kPdfModuleEntry)) : nullptr;
    loaded.module = entry ? entry(&kHost, sizeof(PdfModuleHost), sizeof(PdfModule)) : nullptr;
    if (!loaded.module) {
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

#define BRENWICK_PDF_FORWARD_FUNCTION(how, ...) BRENWICK_PDF_FORWARD_FUNCTION_##how(__VA_ARGS__)
#define BRENWICK_PDF_FORWARD_FUNCTION_made(entry, result, function, parameters, arguments) \
    result function parameters {                                                           \
        return Module().entry arguments;                                                   \
    }
// The local `error` also keeps a function that has one of its own out of this kind: it would not compile.
#define BRENWICK_PDF_FORWARD_FUNCTION_loads(entry, result, function, parameters, arguments) \
    result function parameters {                                                            \
        wxString error; /* traced by the load */                                            \
        const PdfModule* module = PdfModuleLoaded(error);                                   \
        return module ? module->entry arguments : result();                                 \
    }
#define BRENWICK_PDF_FORWARD_FUNCTION_reports(entry, result, function, parameters, arguments) \
    result function parameters {                                                              \
        const PdfModule* module = PdfModuleLoaded(error);                                     \
        return module ? module->entry arguments : result();                                   \
    }
#define BRENWICK_PDF_FORWARD_FUNCTION_own(...)

BRENWICK_PDF_MODULE_FUNCTIONS(BRENWICK_PDF_FORWARD_METHOD, BRENWICK_PDF_FORWARD_FUNCTION)

#undef BRENWICK_PDF_FORWARD_METHOD
#undef BRENWICK_PDF_FORWARD_METHOD_made
#undef BRENWICK_PDF_FORWARD_METHOD_own
#undef BRENWICK_PDF_FORWARD_FUNCTION
#undef BRENWICK_PDF_FORWARD_FUNCTION_made
#undef BRENWICK_PDF_FORWARD_FUNCTION_loads
#undef BRENWICK_PDF_FORWARD_FUNCTION_reports
#undef BRENWICK_PDF_FORWARD_FUNCTION_own

}  // namespace brenwick
