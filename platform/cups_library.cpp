#include "platform/cups_library.h"
#include "platform/shared_library.h"

namespace platform {

namespace {

// The soname the program was built against; its functions keep their signatures across 2.x.
constexpr char kCupsLibrary[] = "libcups.so.2";

const CupsFunctions* Bind() {
    // Never closed: connections and requests libcups handed out may outlive any caller.
    void* module = dlopen(kCupsLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
        return nullptr;
    }
    static CupsFunctions functions;
    bool all = true;
#define PLATFORM_CUPS_BIND(name) all = BindFunction(module, #name, functions.name) && all;
    PLATFORM_CUPS_FUNCTIONS(PLATFORM_CUPS_BIND)
#undef PLATFORM_CUPS_BIND
    return all ? &functions : nullptr;
}

}  // namespace

const CupsFunctions* CupsLibrary() {
    static const CupsFunctions* const functions = Bind();
    return functions;
}

}  // namespace platform
