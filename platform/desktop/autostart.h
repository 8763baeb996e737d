#pragma once
// The current user's RunOnce values as XDG autostart entries: a value becomes
// "$XDG_CONFIG_HOME/autostart/<name>.desktop", which the desktop starts at the next login. Windows
// deletes a RunOnce value before it runs its command; the desktop does not, so the program the
// entry starts consumes it (ConsumeRunOnce) as it begins.

#include "platform/base/wintypes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::autostart {

// <configuration folder>/autostart (storage_paths.h); not created here.
std::filesystem::path Folder();
// The entry file of a value name.
std::filesystem::path EntryFile(std::string_view name);

// Sets the value: the entry starts `program` with `arguments` (command-line text, as shortcuts
// take it). The folder is created when missing. ERROR_SUCCESS, or the error that kept it from
// being written (ERROR_ACCESS_DENIED for a folder that cannot be written).
DWORD SetRunOnce(std::string_view name, const std::filesystem::path& program, std::string_view arguments);
// Deletes the value; a missing one is no error (ERROR_SUCCESS), as RegDeleteValue's caller treats it.
DWORD DeleteRunOnce(std::string_view name);

struct RunOnceCommand {
    std::filesystem::path program;
    std::string arguments;
};
// The command of a value; none when there is no readable entry.
std::optional<RunOnceCommand> ReadRunOnce(std::string_view name);

// Called by a program as it starts: when the value's entry starts this program with these
// arguments (as the program received them), the entry is deleted: the run it asked for is under
// way. True when it was.
bool ConsumeRunOnce(std::string_view name, const std::filesystem::path& program,
                    const std::vector<std::string>& arguments);

}  // namespace platform::autostart
