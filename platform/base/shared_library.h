#pragma once
// Functions of a system library bound at run time, for libraries that only some paths of the
// programs need: opened on first use with dlopen and never closed, so a start does not map them.

#include <dlfcn.h>

namespace platform {

// Sets `entry` to the function `name` of `module` (a dlopen handle); false when it has none.
template <typename T>
bool BindFunction(void* module, const char* name, T& entry) {
    entry = reinterpret_cast<T>(dlsym(module, name));
    return entry != nullptr;
}

// Opens the library `soname` and fills a table of its functions with `bind(module, table)`, which
// answers whether it found them all. The library is never closed: what it hands out may outlive
// any caller. Answers the table, or null when the library or a function is missing. Each table
// type is opened once: call it to initialise a function-local static.
template <typename Table, typename Binder>
const Table* OpenLibrary(const char* soname, Binder bind) {
    void* module = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    static Table table;
    return module != nullptr && bind(module, table) ? &table : nullptr;
}

}  // namespace platform
