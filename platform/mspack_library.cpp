/*
 * Loads libmspack on the first MspackLibrary() call and hands out one shared table of its cabinet
 * and CHM functions, or null when the library or one of the functions is missing.
 */
#include "platform/mspack_library.h"
#include "platform/shared_library.h"

namespace platform {

namespace {

// The soname the programs were built against.
constexpr char kMspackLibrary[] = "libmspack.so.0";

const MspackFunctions* Bind() {
    void* module = dlopen(kMspackLibrary, RTLD_LAZY | RTLD_LOCAL);
    static MspackFunctions functions;
    const bool all =
        module != nullptr &&
        BindFunction(module, "mspack_create_cab_decompressor", functions.mspack_create_cab_decompressor) &&
        BindFunction(module, "mspack_destroy_cab_decompressor", functions.mspack_destroy_cab_decompressor) &&
        BindFunction(module, "mspack_create_chm_decompressor", functions.mspack_create_chm_decompressor) &&
        BindFunction(module, "mspack_destroy_chm_decompressor", functions.mspack_destroy_chm_decompressor);
    return all ? &functions : nullptr;
}

}  // namespace

const MspackFunctions* MspackLibrary() {
    // The static runs Bind() once, even when threads race to the first call, and a null result is
    // kept too.
    static const MspackFunctions* const functions = Bind();
    return functions;
}

}  // namespace platform
