// The table of the set-up program's resources other than its strings (the string tables come
// from the language table).
#include "resources/installer/installer_resources.h"

namespace quenby::res {

std::span<const Resource> Resources() {
    static const Resource resources[] = {
        {"RCDATA", kConfigurationId, 0, BuiltInConfiguration()},
    };
    return resources;
}

}  // namespace quenby::res
