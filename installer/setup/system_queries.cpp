#include "installer/setup/system_queries.h"

#include "installer/core/installer_log.h"
#include "installer/core/options.h"
#include "installer/setup/msi_runs.h"
#include "installer/setup/prerequisites.h"
#include "installer/core/text_util.h"
#include "installer/core/translation.h"
#include "installer/package_runner/runner_command_line.h"

#include "platform/storage/folders.h"
#include "platform/process/process.h"
#include "platform/desktop/shortcut.h"
#include "platform/storage/storage_paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace quenby {

namespace fs = std::filesystem;

namespace {

// A folder that may not exist yet: whoever may create it may change it.
bool CanWriteFolder(fs::path path) {
    std::error_code ec;
    while (!path.empty() && !fs::exists(path, ec)) {
        if (path == path.parent_path())
            break;
        path = path.parent_path();
    }
    return !path.empty() && access(path.c_str(), W_OK | X_OK) == 0;
}

// An all-users installation writes the machine folder and the system's applications folder (the
// first of $XDG_DATA_DIRS, where every user's desktop finds the entry). The machine folder is the
// user's own by default, so writing it alone says nothing about the system's folders.
bool CanWriteMachineScope() {
    const std::vector<fs::path> applications = platform::shortcut::CommonApplicationFolders();
    return CanWriteFolder(platform::storage_paths::MachineFolder()) && !applications.empty() &&
           CanWriteFolder(applications.front());
}

// One folder level: a name from the environment that could climb out of it is not taken.
std::string UserName() {
    const std::string_view user = std::getenv("USER") ? std::getenv("USER") : "";
    if (!user.empty() && user != "." && user != ".." && user.find('/') == std::string_view::npos)
        return std::string(user);
    if (const passwd* entry = getpwuid(getuid()))
        return entry->pw_name;
    return {};
}

// CUPS lets its system group administer queues; Debian's is lpadmin.
bool InPrinterAdminGroup() {
    const group* admin = getgrnam("lpadmin");
    if (admin == nullptr)
        return false;
    if (getegid() == admin->gr_gid)
        return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, admin->gr_gid) != groups.begin() + got;
}

SystemQueries RealQueries() {
    SystemQueries queries;
    queries.isPlatformKind = [](int kind) { return IsPlatformKind(kind); };
    queries.isDllVersionInstalled = [](Options& options, const std::string& dll,
                                       const std::string& needVersion) {
        return IsDllVersionInstalled(options, dll, needVersion);
    };
    // What is kept for all users lives in the machine folder and the system's data folders here,
    // so the right to change both stands for the administrator's.
    queries.isAdministrator = [] { return geteuid() == 0 || CanWriteMachineScope(); };
    queries.relaunchElevated = [](Options&) { return false; };
    queries.freeSpace = [](const std::string& folder) -> std::optional<std::int64_t> {
        struct statvfs info {};
        if (statvfs(folder.c_str(), &info) != 0)
            return std::nullopt;
        return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
    };
    queries.version = [] { return SystemVersion{}; };
    // pkexec and sudo name the user who asked; a process running for another user than that one
    // is not the desktop's user.
    queries.isInteractiveUser = [] {
        for (const char* name : {"PKEXEC_UID", "SUDO_UID"}) {
            if (const char* value = std::getenv(name); value && *value)
                return std::strtoul(value, nullptr, 10) == getuid();
        }
        return true;
    };
    queries.mayAddPrinters = [] { return geteuid() == 0 || InPrinterAdminGroup(); };
    return queries;
}

}  // namespace

SystemQueries& System() {
    static SystemQueries queries = RealQueries();
    return queries;
}

void ResetSystemQueries() {
    System() = RealQueries();
}

bool AddsSharedPrinter(const Options& options) {
    if (options.allUsers.selected)
        return options.featureScreen == 0 || options.features[kPrinterDriverFeature].selected;
    return options.sharedPrinter && System().mayAddPrinters();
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
    if (path.empty())
        return 1;
    out = path.string();
    return 0;
}

std::string GetUserDataFolder(Options& options) {
    std::string base;
    if (GetSpecialFolder(kCsidlCommonAppData, base) != 0 && GetSpecialFolder(kCsidlProgramFiles, base) != 0)
        base.clear();
    const fs::path folder = fs::path(base) / platform::storage_paths::kCompany / "Installer" /
                            options.productName / UserName() / runner::kWorkingFolderName;
    CreateFolderChain(options, folder.string());
    // Installers wait here before they run: others may not put files into it.
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0 && info.st_uid == geteuid())
        chmod(folder.c_str(), 0700);
    return folder.string();
}

int CreateFolderChain(Options& options, const std::string& path) {
    if (path.empty())
        return 0;
    fs::path folder = fs::path(path);
    if (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path())
        folder = folder.parent_path();  // drop a trailing separator
    std::error_code ec;
    if (fs::exists(folder, ec)) {
        if (TestFolderSpace(options, folder.string(), GetNeededSpace(options) != 0 ? 1 : 0) != 0)
            return 0;
        return fs::is_directory(folder, ec) ? 1 : 0;
    }
    const fs::path parent = folder.parent_path();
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
    if (!fs::is_directory(folder, ec)) {
        errno = fs::exists(folder, ec) ? ENOTDIR : ENOENT;
        return 1;
    }
    std::string probe = (fs::path(folder) / "PVTestXXXXXX").string();
    const int fd = mkstemp(probe.data());
    if (fd < 0)
        return 1;
    close(fd);
    unlink(probe.c_str());
    if (needed == 0)
        return 0;
    const std::optional<std::int64_t> space = System().freeSpace(folder);
    if (!space)
        return 1;
    const std::int64_t freeBytes = *space;
    if (freeBytes <= needed) {
        WriteLogF(options, "Free space:%lld; Needed space:%lld", static_cast<long long>(freeBytes),
                  static_cast<long long>(needed));
        errno = ENOSPC;
        return 2;
    }
    return 0;
}

std::string FolderProblemMessage(const Options& options, int error, const std::string& path) {
    unsigned text = 0;
    std::string named = path;
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            text = 151;
            break;
        case EROFS:
        case EACCES:
        case EPERM:
            text = 152;
            break;
        case ENOTDIR:
        case EEXIST: {
            // The user must move the file itself, which may stand anywhere above the path.
            text = 153;
            std::error_code ec;
            for (fs::path p = fs::path(path).lexically_normal(); !p.empty(); p = p.parent_path()) {
                if (fs::exists(fs::symlink_status(p, ec)) && !fs::is_directory(p, ec)) {
                    named = p.string();
                    break;
                }
                if (p == p.parent_path())
                    break;
            }
            break;
        }
        default:
            return {};
    }
    return WithInserts(Translation::LoadString(text), named, options.LabelProductName());
}

std::int64_t GetNeededSpace(const Options& options) {
    // What goes into the installation folder: what each component installs, and beside a package's
    // files the package runner's copy of itself. The cabinet is in the working folder already, and
    // the package kept for the removal goes to the machine folder.
    std::int64_t total = 0;
    bool package = false;
    for (const ComponentInfo& component : options.components) {
        total += component.approximateSize;
        const std::string name = ToUpperAscii(component.installableName);
        package = package || (name.size() > 4 && name.compare(name.size() - 4, 4, ".MSI") == 0);
    }
    // A package run puts a copy of the package runner into the product's folder.
    std::error_code ec;
    if (const std::string runner = package ? PackageRunnerPath() : std::string(); !runner.empty()) {
        const std::uintmax_t size = fs::file_size(runner, ec);
        if (!ec)
            total += static_cast<std::int64_t>(size);
    }
    return total;
}

std::int64_t GetWorkingFolderSpace(const Options& options) {
    // The cabinet, and what is unpacked from it or downloaded beside it.
    std::int64_t total = options.cabinetSize;
    for (const ComponentInfo& component : options.components)
        total += component.approximateSize;
    return total;
}

std::int64_t GetKeptFilesSize(const Options& options) {
    // The files as they are on the disk: the kept installation files and the logs.
    const fs::path working(options.workingFolder);
    std::vector<std::string> names = options.keepSourceFiles;
    names.push_back(GetLogFileName(options));
    names.push_back(kRunnerLogName);
    std::int64_t total = 0;
    std::error_code ec;
    for (const std::string& name : names) {
        if (options.workingFolder.empty())
            break;
        const std::uintmax_t size = fs::file_size(working / NativePath(name), ec);
        if (!ec)
            total += static_cast<std::int64_t>(size);
    }
    return total;
}

int DeleteFolderContents(const std::string& path, bool isFile) {
    if (isFile)
        return unlink(path.c_str()) == 0 ? 0 : errno;
    // An empty or relative path would empty the current folder.
    if (path.empty() || !fs::path(path).is_absolute())
        return EINVAL;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(path, ec)))
        return ENOTDIR;
    int result = 0;
    for (const auto& entry : fs::directory_iterator(path, ec)) {
        std::error_code removeError;
        fs::remove_all(entry.path(), removeError);
        if (removeError && result == 0)
            result = removeError.value();
    }
    return ec ? ec.value() : result;
}

bool IsWindowsVista() {
    return false;
}

bool IsProcessRunning(const std::string& name) {
    // The kernel keeps the first 15 bytes of a program's name, as the original compared them.
    const std::string wanted = ToUpperAscii(name.substr(0, 15));
    const std::string self = std::to_string(getpid());
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == self)
            continue;
        std::ifstream in(entry.path() / "comm");
        std::string comm;
        if (std::getline(in, comm) && ToUpperAscii(comm.substr(0, 15)) == wanted)
            return true;
    }
    return false;
}

void RestartExplorer(Options& options) {
    WriteLog(options, "Run Explore:");
    std::string windows;
    if (GetSpecialFolder(kCsidlWindows, windows) != 0)
        return;
    platform::Process process;
    const DWORD error = process.Start((fs::path(windows) / "explorer.exe").string(), {});
    if (error != ERROR_SUCCESS)
        WriteLogF(options, "Result code of running: %d", static_cast<int>(error));
}

bool IsInteractiveUser() {
    return System().isInteractiveUser();
}

}  // namespace quenby
