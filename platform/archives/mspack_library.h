#pragma once
// libmspack, opened the first time a cabinet or a compiled help file is read rather than when a
// program starts (shared_library.h). The declarations are libmspack's own.

#include <mspack.h>

namespace platform {

struct MspackFunctions {
    decltype(&::mspack_create_cab_decompressor) mspack_create_cab_decompressor = nullptr;
    decltype(&::mspack_destroy_cab_decompressor) mspack_destroy_cab_decompressor = nullptr;
    decltype(&::mspack_create_chm_decompressor) mspack_create_chm_decompressor = nullptr;
    decltype(&::mspack_destroy_chm_decompressor) mspack_destroy_chm_decompressor = nullptr;
};

// The table, bound on the first call from any thread and kept until the process ends; null when
// libmspack.so.0 cannot be opened or lacks one of the functions, which callers treat as a
// decompressor that could not be made.
const MspackFunctions* MspackLibrary();

}  // namespace platform
