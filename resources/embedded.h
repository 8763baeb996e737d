#pragma once

// Resources embedded into the binaries at build time (see PenvaleEmbed.cmake).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Plain C layout: the program reads the tables of libraries loaded into it.
extern "C" {
struct PenvaleResource {
    const char* type;
    const char* name;
    const unsigned char* data;  // followed by a zero byte that `size` does not count
    std::size_t size;
};
struct PenvaleResourceTable {
    const char* table;
    const PenvaleResource* items;
    std::size_t count;
};
}

// Symbol that every shared library with embedded resources exports: a function without
// arguments answering its tables, ending with null.
#define PENVALE_MODULE_RESOURCES_SYMBOL "penvale_module_resources"

namespace penvale::res {

// The tables of this module. Hidden, so the program and every library keep their own list even
// though the program exports its symbols.
__attribute__((visibility("hidden"))) inline std::vector<const PenvaleResourceTable*>& ModuleTables() {
    static std::vector<const PenvaleResourceTable*> tables;
    return tables;
}

// Enters a table in this module's list (generated code does it at start-up); twice keeps one.
__attribute__((visibility("hidden"))) inline bool RegisterTable(const PenvaleResourceTable* table) {
    auto& tables = ModuleTables();
    for (const auto* t : tables)
        if (t == table)
            return true;
    tables.push_back(table);
    return true;
}

using Bytes = std::span<const unsigned char>;

// Where a module name leads.
enum class ModuleKind {
    Program,   // empty, or the program's own file name or path
    Library,   // a library loaded into the process
    NotLoaded  // nothing loaded has that name
};

// Resolves a module name the way the Windows loader does for a loaded module: a name with a
// slash is a path, otherwise the file name of a loaded library (case ignored).
ModuleKind ResolveModule(std::string_view module);

// The resource of the given type and name (case ignored) in the module; the program module
// for an empty name. Missing (or a module that is not loaded): nothing.
std::optional<Bytes> Find(std::string_view module, std::string_view type, std::string_view name);

// Every resource of the program module, in registration order.
std::vector<const PenvaleResource*> ProgramResources();

}  // namespace penvale::res
