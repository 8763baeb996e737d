// The table of the set-up program's resources other than its strings.
#include "resources/installer/installer_resources.h"

namespace quenby::res {

extern const char* const kStringsEnglish[kLastStringId + 1];
extern const char* const kStringsRussian[kLastStringId + 1];

namespace {

constexpr StringTable kStringTables[] = {
    {1033, kStringsEnglish},
    {1049, kStringsRussian},
};

}  // namespace

std::span<const StringTable> StringTables() {
    return kStringTables;
}
std::span<const Resource> Resources() {
    static const Resource resources[] = {
        {"RCDATA", kConfigurationId, 0, BuiltInConfiguration()},
    };
    return resources;
}

}  // namespace quenby::res
