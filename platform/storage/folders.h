#pragma once
// Special folders of the original platform mapped onto the XDG folders and onto the machine folder
// that holds what the original keeps for all users. Nothing here creates a folder. Every call reads
// the environment afresh; an XDG variable that is empty or not absolute counts as unset. The home
// folder, the configuration folder and the machine folder come from storage_paths.h.
// The documents and desktop folders come from $XDG_CONFIG_HOME/user-dirs.dirs when it names them.

#include <filesystem>

namespace platform::folders {

enum class SpecialFolder {
    AppData,        // $XDG_CONFIG_HOME (~/.config)
    LocalAppData,   // $XDG_DATA_HOME (~/.local/share)
    CommonAppData,  // <machine>/ProgramData
    Personal,       // XDG documents folder (~/Documents)
    Desktop,        // XDG desktop folder (~/Desktop)
    CommonDesktop,  // <machine>/Desktop (no Linux desktop shows it; see the README)
    ProgramFiles,   // <machine>/Program Files, or /opt (storage_paths.h)
    Windows,        // <machine>/Windows
    System,         // <machine>/Windows/System32
};

std::filesystem::path Get(SpecialFolder folder);

// $XDG_CACHE_HOME, else ~/.cache.
std::filesystem::path CacheFolder();
// $TMPDIR, else /tmp.
std::filesystem::path TempPath();
// $XDG_RUNTIME_DIR, else a per-user folder under the temp path.
std::filesystem::path RuntimeFolder();
// The running program's file (/proc/self/exe) and its folder; empty when it cannot be read.
std::filesystem::path ModulePath();
std::filesystem::path ModuleFolder();
// The file of the shared library or program that holds `address` (a function of that module);
// empty when no loaded module holds it.
std::filesystem::path ModulePathOf(const void* address);

}  // namespace platform::folders
