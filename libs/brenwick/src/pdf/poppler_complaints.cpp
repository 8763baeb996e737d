// poppler complains about damaged files in three ways: through its error callback (which
// poppler-cpp passes to its debug function), through its GLib interface's log (when a GLib
// document installed the callback first), and in a few lines its libraries print to standard
// error themselves ("some font thing failed" from the cairo font engine). All three come from
// the GUI thread and the render threads alike and end in one sink, which hands them to the GUI
// thread's trace.
#include "pdf/poppler_complaints.h"

#include "brenwick_internal.h"
#include "view/render_threads.h"

#include <glib.h>
#include <poppler-global.h>
#include <wx/thread.h>

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace brenwick {

namespace {

void TraceComplaint(const std::string& line) {
    Trace(5, "poppler: " + wxString::FromUTF8(line));
}

thread_local unsigned long t_heard = 0;

// The one sink, for any thread: only the GUI thread traces (the program's sink keeps state of
// its own), so a line from another thread is posted to it.
void Complain(std::string line) {
    // What it says of a sound file whose open password is not the one given is no damage.
    if (line.find("Incorrect password") == std::string::npos)
        ++t_heard;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.empty())
        return;
    if (wxThread::IsMain())
        TraceComplaint(line);
    else
        render_threads::Post([line = std::move(line)] { TraceComplaint(line); });
}

void FromDebugFunction(const std::string& message, void*) {
    Complain(message);
}

void FromGlibLog(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
    if (message)
        Complain(message);
}

// The stream poppler's libraries take for standard error. The stream's own lock serialises the
// writes, so the unfinished line needs no lock of its own.
ssize_t WriteComplaint(void*, const char* data, size_t size) {
    static std::string unfinished;
    unfinished.append(data, size);
    for (size_t end; (end = unfinished.find('\n')) != std::string::npos;) {
        Complain(unfinished.substr(0, end));
        unfinished.erase(0, end + 1);
    }
    return static_cast<ssize_t>(size);
}

FILE* g_complaints = nullptr;

#if defined(__x86_64__)
constexpr uint32_t kGlobalData = R_X86_64_GLOB_DAT;
#elif defined(__aarch64__)
constexpr uint32_t kGlobalData = R_AARCH64_GLOB_DAT;
#endif

// Each of poppler's libraries reads `stderr` through an entry of its global offset table, which
// the loader filled in (and, with RELRO, made read-only). The entry is pointed at g_complaints.
int PointStderrAtComplaints(dl_phdr_info* info, size_t, void*) {
#if defined(__x86_64__) || defined(__aarch64__)
    const char* name = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
    name = name ? name + 1 : info->dlpi_name;
    if (!name || std::strncmp(name, "libpoppler", 10) != 0)
        return 0;
    const ElfW(Dyn)* dynamic = nullptr;
    ElfW(Addr) relroStart = 0, relroEnd = 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + segment.p_vaddr);
        if (segment.p_type == PT_GNU_RELRO) {
            relroStart = info->dlpi_addr + segment.p_vaddr;
            relroEnd = relroStart + segment.p_memsz;
        }
    }
    if (!dynamic)
        return 0;
    // The loader may have made the table's addresses absolute already.
    auto address = [info](ElfW(Addr) at) { return at < info->dlpi_addr ? at + info->dlpi_addr : at; };
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    const ElfW(Rela)* relocations = nullptr;
    size_t size = 0;
    for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry) {
        if (entry->d_tag == DT_SYMTAB)
            symbols = reinterpret_cast<const ElfW(Sym)*>(address(entry->d_un.d_ptr));
        else if (entry->d_tag == DT_STRTAB)
            names = reinterpret_cast<const char*>(address(entry->d_un.d_ptr));
        else if (entry->d_tag == DT_RELA)
            relocations = reinterpret_cast<const ElfW(Rela)*>(address(entry->d_un.d_ptr));
        else if (entry->d_tag == DT_RELASZ)
            size = entry->d_un.d_val;
    }
    if (!symbols || !names || !relocations)
        return 0;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    for (size_t i = 0; i < size / sizeof(ElfW(Rela)); ++i) {
        const ElfW(Rela)& relocation = relocations[i];
        if (ELF64_R_TYPE(relocation.r_info) != kGlobalData ||
            std::strcmp(names + symbols[ELF64_R_SYM(relocation.r_info)].st_name, "stderr") != 0)
            continue;
        const ElfW(Addr) at = info->dlpi_addr + relocation.r_offset;
        auto** entry = reinterpret_cast<FILE***>(at);
        void* start = reinterpret_cast<void*>(at & ~(page - 1));
        const bool readOnly = at >= relroStart && at < relroEnd;
        if (readOnly && mprotect(start, page, PROT_READ | PROT_WRITE) != 0)
            continue;
        __atomic_store_n(entry, &g_complaints, __ATOMIC_RELEASE);
        if (readOnly)
            mprotect(start, page, PROT_READ);
    }
#else
    (void)info;
#endif
    return 0;
}

}  // namespace

void RoutePopplerComplaints() {
    static const bool routed = [] {
        poppler::set_debug_error_function(FromDebugFunction, nullptr);
        // Its criticals too: a failed check of an argument says nothing the user can act on.
        g_log_set_handler(
            "Poppler",
            static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                        G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
            FromGlibLog, nullptr);
        g_complaints =
            fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, WriteComplaint, nullptr, nullptr});
        if (g_complaints) {
            setvbuf(g_complaints, nullptr, _IOLBF, 0);
            dl_iterate_phdr(PointStderrAtComplaints, nullptr);
        }
        return true;
    }();
    (void)routed;
}

unsigned long PopplerComplaintsHeardHere() {
    return t_heard;
}

}  // namespace brenwick
