// RunOnce values as XDG autostart entries, written as the shell links are.
#include "platform/desktop/autostart.h"

#include "platform/desktop/shortcut.h"
#include "platform/storage/storage_paths.h"

#include <system_error>

namespace platform::autostart {

namespace fs = std::filesystem;

fs::path Folder() {
    return storage_paths::ConfigurationFolder() / "autostart";
}

fs::path EntryFile(std::string_view name) {
    return Folder() / (std::string(name) + shortcut::kExtension);
}

DWORD SetRunOnce(std::string_view name, const fs::path& program, std::string_view arguments) {
    std::error_code ec;
    fs::create_directories(Folder(), ec);
    // A folder that already exists sets no error, so only a real failure ends here.
    if (ec)
        return ERROR_ACCESS_DENIED;
    shortcut::ShellLink link;
    if (FAILED(link.SetPath(program)) || FAILED(link.SetArguments(arguments)))
        return ERROR_INVALID_PARAMETER;
    const HRESULT saved = link.Save(EntryFile(name));
    if (SUCCEEDED(saved))
        return ERROR_SUCCESS;
    // Takes the Win32 number back out of the HRESULT: 0x80070005 gives 5. If the low half is zero,
    // the fallback keeps a failed save from reading as ERROR_SUCCESS.
    const DWORD code = static_cast<DWORD>(saved) & 0xFFFFu;
    return code != 0 ? code : ERROR_ACCESS_DENIED;
}

DWORD DeleteRunOnce(std::string_view name) {
    const DWORD result = shortcut::DeleteLink(EntryFile(name));
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

std::optional<RunOnceCommand> ReadRunOnce(std::string_view name) {
    shortcut::ShellLink link;
    // A missing entry and one that cannot be loaded look alike to the caller.
    if (FAILED(link.Load(EntryFile(name))))
        return std::nullopt;
    return RunOnceCommand{link.Path(), link.Arguments()};
}

bool ConsumeRunOnce(std::string_view name, const fs::path& program,
                    const std::vector<std::string>& arguments) {
    const std::optional<RunOnceCommand> command = ReadRunOnce(name);
    if (!command)
        return false;
    std::error_code ec;
    // Equal paths are settled without touching the disk. Otherwise equivalent() compares the files
    // themselves, so a path through a symbolic link matches; with `ec` it answers false on an
    // error instead of throwing.
    const bool sameProgram = command->program == program || fs::equivalent(command->program, program, ec);
    // The entry's arguments reach the program split as a command line is.
    if (!sameProgram || shortcut::SplitArguments(command->arguments) != arguments)
        return false;
    // Reached only when program and arguments both match, so an entry meant for another run stays.
    // If the deletion fails the answer is false, although the entry did match.
    return DeleteRunOnce(name) == ERROR_SUCCESS;
}

}  // namespace platform::autostart
