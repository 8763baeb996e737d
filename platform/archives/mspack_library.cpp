/*
 * Binds four libmspack functions into one table, held in a function-local static so that the open
 * is tried once, even when several threads make the first call. A failed try is kept as null and
 * not repeated.
 */
#include "platform/archives/mspack_library.h"
#include "platform/base/shared_library.h"

namespace platform {

const MspackFunctions* MspackLibrary() {
    // The soname the programs were built against.
    static const MspackFunctions* const functions =
        OpenLibrary<MspackFunctions>("libmspack.so.0", [](void* module, MspackFunctions& f) {
            // The chain stops at the first name not found, leaving later entries null; OpenLibrary
            // then answers null, so a partly filled table never reaches a caller.
            return BindFunction(module, "mspack_create_cab_decompressor", f.mspack_create_cab_decompressor) &&
                   BindFunction(module, "mspack_destroy_cab_decompressor",
                                f.mspack_destroy_cab_decompressor) &&
                   BindFunction(module, "mspack_create_chm_decompressor", f.mspack_create_chm_decompressor) &&
                   BindFunction(module, "mspack_destroy_chm_decompressor", f.mspack_destroy_chm_decompressor);
        });
    return functions;
}

}  // namespace platform
