#include "platform/spooler/cups_library.h"
#include "platform/base/shared_library.h"

namespace platform {

const CupsFunctions* CupsLibrary() {
    // The soname the program was built against; its functions keep their signatures across 2.x.
    static const CupsFunctions* const functions =
        OpenLibrary<CupsFunctions>("libcups.so.2", [](void* module, CupsFunctions& f) {
            bool all = true;
#define PLATFORM_CUPS_BIND(name) all = BindFunction(module, #name, f.name) && all;
            PLATFORM_CUPS_FUNCTIONS(PLATFORM_CUPS_BIND)
#undef PLATFORM_CUPS_BIND
            return all;
        });
    return functions;
}

}  // namespace platform
