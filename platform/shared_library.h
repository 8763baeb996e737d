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

}  // namespace platform
