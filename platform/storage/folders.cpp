/*
 * Works out folder and module paths on demand and keeps no state between calls. Get sends each
 * special folder to one of three sources: an XDG variable, the user-dirs.dirs file, or the folders
 * storage_paths supplies. The first two fall back to a fixed name under the home folder. The
 * module functions ask the system instead: ModulePathOf looks an address up in the loader's list
 * and hands over to ModulePath for the program itself. The parsing helpers and module lookups
 * report failure as an empty path.
 */
#include "platform/storage/folders.h"

#include "platform/storage/storage_paths.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::folders {

namespace fs = std::filesystem;

namespace {

// The value of a variable that names a folder; XDG says empty or relative values are ignored.
const char* AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    // The pointer refers to the environment's own storage, so callers copy it into a path at once.
    return value && value[0] == '/' ? value : nullptr;
}

fs::path Home() {
    return storage_paths::HomeFolder();
}

fs::path XdgFolder(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = AbsoluteVariable(variable))
        return value;
    return Home() / fallbackUnderHome;
}

// One value of user-dirs.dirs: a double-quoted "$HOME/..." or "/...", as xdg-user-dirs writes it.
fs::path UserDirValue(std::string_view value) {
    std::string text;
    if (!value.empty() && value.front() == '"') {
        std::size_t i = 1;
        for (; i < value.size() && value[i] != '"'; ++i) {
            // A backslash is dropped and the next character taken literally, so \" does not end
            // the value: "/a\"b" gives /a"b.
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            text += value[i];
        }
        if (i >= value.size())
            return {};  // no closing quote
    } else {
        text = value;
    }
    for (std::string_view prefix : {"$HOME", "${HOME}"}) {
        // The prefix must be followed by a slash or the end, so $HOMES/x is not taken for $HOME.
        if (text.compare(0, prefix.size(), prefix) == 0 &&
            (text.size() == prefix.size() || text[prefix.size()] == '/')) {
            std::string rest = text.substr(prefix.size());
            // Appending a path that starts with a slash would replace the home folder, so
            // "$HOME//Docs" is cut down to "Docs" first.
            while (!rest.empty() && rest.front() == '/')
                rest.erase(0, 1);
            // Appending an empty path would leave a trailing slash on the home folder.
            return rest.empty() ? Home() : Home() / rest;
        }
    }
    return !text.empty() && text.front() == '/' ? fs::path(text) : fs::path();
}

// The folder user-dirs.dirs names for `variable` (XDG_DOCUMENTS_DIR...); empty when it names none.
fs::path UserDir(std::string_view variable) {
    // A file that cannot be opened yields no lines, so the result stays empty and UserDirOr uses
    // its fallback.
    std::ifstream in(storage_paths::ConfigurationFolder() / "user-dirs.dirs");
    std::string line;
    // Only a usable value replaces this; a later relative or unclosed one leaves the earlier
    // folder in place.
    fs::path found;
    while (std::getline(in, line)) {
        std::string_view view(line);
        while (!view.empty() && (view.front() == ' ' || view.front() == '\t'))
            view.remove_prefix(1);
        while (!view.empty() && (view.back() == ' ' || view.back() == '\t' || view.back() == '\r'))
            view.remove_suffix(1);
        if (view.empty() || view.front() == '#')
            continue;
        const std::size_t eq = view.find('=');
        if (eq == std::string_view::npos || view.substr(0, eq) != variable)
            continue;
        // The file is sourced by a shell, so a later assignment wins.
        if (fs::path value = UserDirValue(view.substr(eq + 1)); !value.empty())
            found = value;
    }
    return found;
}

fs::path UserDirOr(std::string_view variable, const char* fallbackUnderHome) {
    fs::path dir = UserDir(variable);
    return dir.empty() ? Home() / fallbackUnderHome : dir;
}

}  // namespace

fs::path Get(SpecialFolder folder) {
    switch (folder) {
        case SpecialFolder::AppData:
            return storage_paths::ConfigurationFolder();
        case SpecialFolder::LocalAppData:
            return XdgFolder("XDG_DATA_HOME", ".local/share");
        case SpecialFolder::CommonAppData:
            return storage_paths::MachineFolder() / "ProgramData";
        case SpecialFolder::Personal:
            return UserDirOr("XDG_DOCUMENTS_DIR", "Documents");
        case SpecialFolder::Desktop:
            return UserDirOr("XDG_DESKTOP_DIR", "Desktop");
        case SpecialFolder::CommonDesktop:
            return storage_paths::MachineFolder() / "Desktop";
        case SpecialFolder::ProgramFiles:
            return storage_paths::ProgramsFolder();
        case SpecialFolder::Windows:
            return storage_paths::MachineFolder() / "Windows";
        case SpecialFolder::System:
            return storage_paths::MachineFolder() / "Windows" / "System32";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

fs::path CacheFolder() {
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

fs::path TempPath() {
    // Unlike the XDG variables, a relative value is accepted here.
    if (const char* dir = std::getenv("TMPDIR"); dir && *dir)
        return dir;
    return "/tmp";
}

fs::path RuntimeFolder() {
    if (const char* dir = AbsoluteVariable("XDG_RUNTIME_DIR"))
        return dir;
    // The user id keeps users who share a temp folder apart: id 1000 ends the name in
    // "-runtime-1000".
    return TempPath() / (std::string(storage_paths::kRuntimeFolder) + "-runtime-" + std::to_string(getuid()));
}

fs::path ModulePath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

fs::path ModuleFolder() {
    // An empty module path has an empty parent, so failure carries through.
    return ModulePath().parent_path();
}

fs::path ModulePathOf(const void* address) {
    Dl_info info{};
    // The call requires info, but only the link map is used, because its name tells the program
    // from a library.
    link_map* map = nullptr;
    if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return {};
    // The program itself has an empty name in the loader's list.
    if (!map->l_name || !*map->l_name)
        return ModulePath();
    std::error_code ec;
    // A library loaded by a relative path can have a relative name; it is completed from the
    // current folder, and symbolic links stay unresolved.
    fs::path path = fs::absolute(map->l_name, ec);
    return ec ? fs::path(map->l_name) : path;
}

}  // namespace platform::folders
