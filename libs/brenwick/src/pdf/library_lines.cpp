// A library prints to standard error through the `stderr` entry of its global offset table, which
// the loader filled in (and, with RELRO, made read-only). Each routed library's entry is pointed at
// a stream of ours whose lines go to the sink. The libraries are shared by the whole process, so
// libjpeg's lines are routed whoever decodes with it: poppler drawing a page, wxWidgets reading a
// picture.
#include "pdf/library_lines.h"

#include "brenwick_internal.h"
#include "view/render_threads.h"

#include <wx/thread.h>

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace brenwick {

namespace {

struct RoutedLibrary {
    unsigned kind;           // RoutedLines
    const char* file;        // the start of its file's name
    const char* name;        // as the lines name it
    FILE* stream = nullptr;  // what its `stderr` is from now on
    // What it printed after its last line end. The stream's own lock serialises the writes.
    std::string unfinished;
};

RoutedLibrary g_libraries[] = {{kPopplerLines, "libpoppler", "poppler", nullptr, {}},
                               {kJpegLines, "libjpeg", "libjpeg", nullptr, {}}};
LibraryLineSink g_sink = TraceLibraryLine;

ssize_t WriteLines(void* cookie, const char* data, size_t size) {
    auto* library = static_cast<RoutedLibrary*>(cookie);
    library->unfinished.append(data, size);
    for (size_t end; (end = library->unfinished.find('\n')) != std::string::npos;) {
        std::string line = library->unfinished.substr(0, end);
        library->unfinished.erase(0, end + 1);
        g_sink(library->name, std::move(line));
    }
    return static_cast<ssize_t>(size);
}

#if defined(__x86_64__)
constexpr uint32_t kGlobalData = R_X86_64_GLOB_DAT;
#elif defined(__aarch64__)
constexpr uint32_t kGlobalData = R_AARCH64_GLOB_DAT;
#endif

int PointStderrAtStreams(dl_phdr_info* info, size_t, void*) {
#if defined(__x86_64__) || defined(__aarch64__)
    const char* name = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
    name = name ? name + 1 : info->dlpi_name;
    RoutedLibrary* library = nullptr;
    for (RoutedLibrary& routed : g_libraries)
        if (name && routed.stream && std::strncmp(name, routed.file, std::strlen(routed.file)) == 0)
            library = &routed;
    if (!library)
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
        __atomic_store_n(entry, &library->stream, __ATOMIC_RELEASE);
        if (readOnly)
            mprotect(start, page, PROT_READ);
    }
#else
    (void)info;
#endif
    return 0;
}

}  // namespace

void RouteLibraryLines(unsigned which, LibraryLineSink sink) {
    static const bool routed = [which, sink] {
        g_sink = sink;
        for (RoutedLibrary& library : g_libraries) {
            if (!(library.kind & which))
                continue;
            library.stream =
                fopencookie(&library, "w", cookie_io_functions_t{nullptr, WriteLines, nullptr, nullptr});
            if (library.stream)
                setvbuf(library.stream, nullptr, _IOLBF, 0);
        }
        dl_iterate_phdr(PointStderrAtStreams, nullptr);
        return true;
    }();
    (void)routed;
}

void TraceLibraryLine(const char* library, std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.empty())
        return;
    // Only the GUI thread traces (the program's sink keeps state of its own).
    auto trace = [text = std::string(library) + ": " + line] { Trace(5, wxString::FromUTF8(text)); };
    if (wxThread::IsMain())
        trace();
    else
        render_threads::Post(trace);
}

}  // namespace brenwick
