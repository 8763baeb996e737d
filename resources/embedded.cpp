/*
 * Finds byte blocks compiled into the program or into a shared library loaded in the process. A
 * module name is first classed as program, loaded library or neither; the program's blocks come
 * from the list of tables registered in this module, a library's from the accessor function it
 * exports. Both paths end in the same linear scan, where the first match wins. Results are views
 * into the tables, not copies, so nothing is freed by the caller and a view holds only while its
 * module stays loaded.
 */
#include "resources/embedded.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace penvale::res {

namespace {

// The sizes are compared first because this form of std::equal reads b for the full length of a.
// Bytes go to tolower as unsigned char, since a negative char, such as a UTF-8 byte where char is
// signed, would be undefined there.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The view points into the argument: "/usr/lib/liba.so" gives "liba.so", a path without a slash
// comes back whole, and one ending in a slash gives an empty name.
std::string_view BaseName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Resolves links and dot segments, so two spellings of one file compare equal. The tail of the
// path need not exist; on an error the text is returned unchanged and the comparison becomes a
// plain one.
std::string Canonical(std::string_view path) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
    return ec ? std::string(path) : canonical.string();
}

// Reads the Linux link to the running executable. A failure gives an empty path, which Matches
// refuses, so then only an empty module name still means the program.
std::string ProgramPath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

bool Matches(std::string_view module, std::string_view loadedPath) {
    if (loadedPath.empty())
        return false;
    // A name with a slash is compared as a path, with case significant. The plain comparison comes
    // first and spares the file system when the texts are already equal.
    if (module.find('/') != std::string_view::npos)
        return module == loadedPath || Canonical(module) == Canonical(loadedPath);
    // The whole file name must agree: "LIBA.SO" matches "/usr/lib/liba.so", but "liba.so" does not
    // match "/usr/lib/liba.so.1".
    return EqualNoCase(module, BaseName(loadedPath));
}

// Carries the wanted name into the dl_iterate_phdr callback and the answer out, because a C
// callback takes a single data pointer and its lambda cannot capture.
struct Search {
    std::string_view module;
    std::string found;
};

// Finds the path of the loaded library that the module name means; empty when none.
std::string FindLoadedLibrary(std::string_view module) {
    Search search{module, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            // The first entry, with an empty name, is the program itself.
            if (info->dlpi_name && *info->dlpi_name && Matches(s->module, info->dlpi_name)) {
                // Copied into a string, as the name belongs to the loader and the library may be
                // unloaded after the walk.
                s->found = info->dlpi_name;
                // A nonzero answer ends the walk, so the first matching library in the loader's
                // order wins.
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

// The table must not be null, nor the type and name of its entries, which become string views
// here. Among duplicates the earliest entry is returned, as a pointer into the table itself.
const PenvaleResource* FindIn(const PenvaleResourceTable* table, std::string_view type,
                              std::string_view name) {
    for (std::size_t i = 0; i < table->count; ++i) {
        const PenvaleResource& r = table->items[i];
        if (EqualNoCase(r.type, type) && EqualNoCase(r.name, name))
            return &r;
    }
    return nullptr;
}

}  // namespace

// The program is tried before the libraries, so a library whose file name equals the program's can
// only be reached by its path.
ModuleKind ResolveModule(std::string_view module) {
    if (module.empty())
        return ModuleKind::Program;
    const std::string program = ProgramPath();
    if (Matches(module, program))
        return ModuleKind::Program;
    return FindLoadedLibrary(module).empty() ? ModuleKind::NotLoaded : ModuleKind::Library;
}

std::optional<Bytes> Find(std::string_view module, std::string_view type, std::string_view name) {
    const ModuleKind kind = ResolveModule(module);
    if (kind == ModuleKind::NotLoaded)
        return std::nullopt;
    if (kind == ModuleKind::Program) {
        // Tables are searched in the order they were registered; an earlier table hides an entry
        // of the same type and name in a later one.
        for (const auto* table : ModuleTables())
            if (const auto* r = FindIn(table, type, name))
                return Bytes(r->data, r->size);
        return std::nullopt;
    }
    // ResolveModule answers only the kind, so the path is looked up again. It is the loader's own
    // spelling, which the dladdr check below compares as plain text.
    const std::string path = FindLoadedLibrary(module);
    // RTLD_NOLOAD only hands out a reference to the library that is already there.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return std::nullopt;
    // Filled in rather than returned from inside the loop, so that every path after a successful
    // dlopen reaches dlclose and the reference is given back.
    std::optional<Bytes> result;
    using Accessor = const PenvaleResourceTable* const* (*)();
    void* symbol = dlsym(handle, PENVALE_MODULE_RESOURCES_SYMBOL);
    Dl_info where{};
    // dlsym also searches the library's dependencies; only the library's own table counts.
    if (symbol && (!dladdr(symbol, &where) || !where.dli_fname || path != where.dli_fname))
        symbol = nullptr;
    // A library without the accessor leaves the symbol null; the block is skipped and the answer
    // is empty, the same as for a missing resource.
    if (auto accessor = reinterpret_cast<Accessor>(symbol)) {
        // The list ends with a null pointer. The test on result asks whether something was found,
        // not its size, so a resource of zero bytes also ends the search.
        for (auto* const* t = accessor(); t && *t && !result; ++t)
            if (const auto* r = FindIn(*t, type, name))
                result = Bytes(r->data, r->size);
    }
    // The library stays loaded: its owner holds its own reference, so the bytes stay valid.
    dlclose(handle);
    return result;
}

// Builds a new list on each call, with pointers into the registered tables. Duplicates are all
// listed here, whereas Find returns just the first of them.
std::vector<const PenvaleResource*> ProgramResources() {
    std::vector<const PenvaleResource*> all;
    for (const auto* table : ModuleTables())
        for (std::size_t i = 0; i < table->count; ++i)
            all.push_back(&table->items[i]);
    return all;
}

}  // namespace penvale::res
