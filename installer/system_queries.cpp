/*
 * Answers questions about the machine and gets folders ready for the set-up program. The
 * replaceable queries sit in one process-wide table that is filled on first use, while the folder
 * functions work directly on the file system. Creating a folder climbs to the nearest ancestor
 * that exists, tests it with a probe file and a free-space check, then makes the missing levels on
 * the way back down and records them in the options.
 */
#include "installer/system_queries.h"

#include "installer/installer_log.h"
#include "installer/options.h"

#include "platform/folders.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace quenby {

namespace fs = std::filesystem;

namespace {

// The machine folder may not exist yet: then whoever may create it may change it.
bool CanWriteMachineScope() {
    fs::path path = platform::folders::MachineFolder();
    std::error_code ec;
    // With /a/b/c where only /a exists, the climb stops at /a and its permissions decide. The root
    // is its own parent, so the inner check is what ends the loop there.
    while (!path.empty() && !fs::exists(path, ec)) {
        if (path == path.parent_path())
            break;
        path = path.parent_path();
    }
    return !path.empty() && access(path.c_str(), W_OK | X_OK) == 0;
}

// One folder level: a name from the environment that could climb out of it is not taken.
std::string UserName() {
    const std::string_view user = std::getenv("USER") ? std::getenv("USER") : "";
    if (!user.empty() && user != "." && user != ".." && user.find('/') == std::string_view::npos)
        return std::string(user);
    if (const passwd* entry = getpwuid(getuid()))
        return entry->pw_name;
    // An empty name adds no level when GetUserDataFolder joins the path.
    return {};
}

SystemQueries RealQueries() {
    SystemQueries queries;
    queries.isPlatformKind = [](int kind) { return kind == kPlatformWindowsNT; };
    // The system libraries the configuration names belong to the other platform: none is here.
    queries.isDllVersionInstalled = [](Options&, const std::string&, const std::string&) { return false; };
    // What the original keeps for all users lives in the machine folder here, so the right to
    // change it stands for the administrator's.
    queries.isAdministrator = [] { return geteuid() == 0 || CanWriteMachineScope(); };
    queries.relaunchElevated = [](Options&) { return false; };
    return queries;
}

}  // namespace

SystemQueries& System() {
    static SystemQueries queries = RealQueries();
    return queries;
}

void ResetSystemQueries() {
    // Assigns into the same object, so references already obtained from System() stay valid and
    // see the restored answers.
    System() = RealQueries();
}

int GetSpecialFolder(int csidl, std::string& out) {
    using platform::folders::SpecialFolder;
    SpecialFolder folder;
    switch (csidl) {
        case kCsidlProgramFiles:
            folder = SpecialFolder::ProgramFiles;
            break;
        case kCsidlWindows:
            folder = SpecialFolder::Windows;
            break;
        case kCsidlCommonAppData:
            folder = SpecialFolder::CommonAppData;
            break;
        case kCsidlDesktopDirectory:
            folder = SpecialFolder::Desktop;
            break;
        default:
            return 1;
    }
    const fs::path path = platform::folders::Get(folder);
    // On failure `out` keeps its old value; GetUserDataFolder passes the same string to a second
    // call.
    if (path.empty())
        return 1;
    out = path.string();
    return 0;
}

std::string GetUserDataFolder(Options& options) {
    std::string base;
    if (GetSpecialFolder(kCsidlCommonAppData, base) != 0 && GetSpecialFolder(kCsidlProgramFiles, base) != 0)
        base.clear();
    const fs::path folder =
        fs::path(base) / "Velbrook" / "Installer" / options.productName / UserName() / "TarvoSFX_Data";
    CreateFolderChain(options, folder.string());
    return folder.string();
}

int CreateFolderChain(Options& options, const std::string& path) {
    if (path.empty())
        return 0;
    fs::path folder = fs::path(path);
    // Without this, "/a/b/" would have "/a/b" as its parent, and the recursion would record the
    // same folder twice.
    if (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path())
        folder = folder.parent_path();  // drop a trailing separator
    std::error_code ec;
    if (fs::exists(folder, ec)) {
        // The needed space only switches the volume check on: 1 asks for more than one free byte,
        // 0 stops after the probe file. Whether the installation fits is not decided here.
        if (TestFolderSpace(options, folder.string(), GetNeededSpace(options) != 0 ? 1 : 0) != 0)
            return 0;
        return fs::is_directory(folder, ec) ? 1 : 0;
    }
    const fs::path parent = folder.parent_path();
    // Parents come first: for /a/b/c below an existing /a, createdFolders receives /a/b and then
    // /a/b/c. A relative path with no existing first level ends at an empty parent and gives 0.
    if (parent.empty() || parent == folder || CreateFolderChain(options, parent.string()) != 1)
        return 0;
    if (!fs::create_directory(folder, ec) && !fs::is_directory(folder))
        return 0;
    options.createdFolders.push_back(folder.string());
    WriteLog(options, "Created the folder: " + folder.string());
    return 1;
}

int TestFolderSpace(Options& options, const std::string& folder, std::int64_t needed) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return 1;
    // mkstemp fills in the X's in place, so the string must be writable, and it never opens an
    // existing file.
    std::string probe = (fs::path(folder) / "PVTestXXXXXX").string();
    const int fd = mkstemp(probe.data());
    if (fd < 0)
        return 1;
    close(fd);
    unlink(probe.c_str());
    if (needed == 0)
        return 0;
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0)
        return 1;
    const std::int64_t freeBytes =
        static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
    // Exactly enough counts as too little: 1000 available blocks of 4096 bytes give 4096000, which
    // fails a need of 4096000 and passes 4095999.
    if (freeBytes <= needed) {
        WriteLogF(options, "Free space:%lld; Needed space:%lld", static_cast<long long>(freeBytes),
                  static_cast<long long>(needed));
        return 2;
    }
    return 0;
}

std::int64_t GetNeededSpace(const Options& options) {
    std::int64_t total = options.cabinetSize;
    for (const ComponentInfo& component : options.components)
        total += component.approximateSize;
    return total;
}

}  // namespace quenby
