// printer_setup_cli <printer name> <source folder>: installs the printer through libhollin.so's
// PrinterSetup, as a program outside the installer package would. The library is taken from
// this program's folder. Exit code 0 when it succeeded, 1 when it failed, 2 for wrong use.
#include "platform/storage/folders.h"
#include "platform/base/utf16.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <printer name> <source folder>\n",
                     argc > 0 ? argv[0] : "printer_setup_cli");
        return 2;
    }
    const std::string library = (platform::folders::ModuleFolder() / "libhollin.so").string();
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", library.c_str(), dlerror());
        return 2;
    }
    using PrinterSetupFn = int (*)(const char16_t*, const char16_t*);
    auto setup = reinterpret_cast<PrinterSetupFn>(dlsym(module, "PrinterSetup"));
    if (setup == nullptr) {
        std::fprintf(stderr, "no PrinterSetup in %s\n", library.c_str());
        return 2;
    }
    const std::u16string name = platform::Utf8ToUtf16(argv[1]);
    const std::u16string folder = platform::Utf8ToUtf16(argv[2]);
    const int ok = setup(name.c_str(), folder.c_str());
    dlclose(module);
    return ok != 0 ? 0 : 1;
}
