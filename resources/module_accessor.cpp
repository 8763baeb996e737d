// Added once to every shared library with embedded resources: the program finds the library's
// tables through this export.
#include "resources/embedded.h"

extern "C" __attribute__((visibility("default"))) const PenvaleResourceTable* const*
penvale_module_resources() {
    static std::vector<const PenvaleResourceTable*> tables;
    tables = penvale::res::ModuleTables();
    tables.push_back(nullptr);
    return tables.data();
}
