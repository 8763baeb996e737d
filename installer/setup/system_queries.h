#pragma once
// Facts about the machine that the configuration and the pages ask, and the folders of the
// set-up program. Tests replace the queries through SystemQueries.

#include "installer/core/options.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quenby {

struct Options;

// The version facts the prerequisite decisions ask of the system.
struct SystemVersion {
    int major = 10;
    int minor = 0;
    int servicePackMajor = 0;
};

struct SystemQueries {
    // Whether the running system is of the given kind; this system counts as the NT family.
    std::function<bool(int kind)> isPlatformKind;
    // Whether a system library is present at the needed version (four dotted numbers).
    std::function<bool(Options& options, const std::string& dll, const std::string& needVersion)>
        isDllVersionInstalled;
    // Whether the process may change what belongs to the whole machine.
    std::function<bool()> isAdministrator;
    // Starts the elevated relaunch of the program, or says that nothing can (this run then ends);
    // false when it could not be started.
    std::function<bool(Options& options)> relaunchElevated;
    // Bytes of the folder's volume free to this user; none when the folder cannot be asked.
    std::function<std::optional<std::int64_t>(const std::string& folder)> freeSpace;
    // The system's version facts; this system answers a current one.
    std::function<SystemVersion()> version;
    // Whether the user this process runs for is the one at the desktop (not an elevated relaunch
    // for another user).
    std::function<bool()> isInteractiveUser;
    // Whether the process may add a printer for every user: root, or a member of the group that
    // administers CUPS queues (lpadmin).
    std::function<bool()> mayAddPrinters;
};

// The process-wide queries; every member starts with the real answer.
SystemQueries& System();
// Puts the real answers back.
void ResetSystemQueries();

// Special folders named by their original ids.
constexpr int kCsidlProgramFiles = 0x26;
constexpr int kCsidlWindows = 0x24;
constexpr int kCsidlCommonAppData = 0x23;
constexpr int kCsidlDesktopDirectory = 0x10;

// 0 and the folder on success, another value when the folder is unknown.
int GetSpecialFolder(int csidl, std::string& out);
// The per-user data folder below the machine's common data folder:
// <company>/Installer/<product>/<user>/TarvoSFX_Data, created (with its parents recorded in
// createdFolders).
std::string GetUserDataFolder(Options& options);

// Makes sure a folder exists, creating missing parents first; records each folder it creates in
// createdFolders and logs it. 1 when the folder exists afterwards (an existing one must also pass
// the folder test), else 0.
int CreateFolderChain(Options& options, const std::string& path);
// 0 when a file can be created in the folder and its volume has more than `needed` bytes free,
// 1 when the folder cannot be used, 2 when there is not enough space. errno says why (ENOSPC for 2).
int TestFolderSpace(Options& options, const std::string& folder, std::int64_t needed);
// The message that names why `path` could not be written, for a full disk (ENOSPC, EDQUOT), a
// read-only folder (EROFS, EACCES, EPERM) and a file where a folder must be (ENOTDIR, EEXIST: the
// file is named); empty for another error.
std::string FolderProblemMessage(const Options& options, int error, const std::string& path);
// The space the installation folder needs: every component's approximateSize (what it installs)
// plus, for a package, the size of the package runner that copies itself there.
std::int64_t GetNeededSpace(const Options& options);
// The space the working folder needs: cabinetSize plus every component's approximateSize.
std::int64_t GetWorkingFolderSpace(const Options& options);
// The bytes the kept installation files (keepSourceFiles) and the two logs take in the working
// folder now: what deleting the installation files frees.
std::int64_t GetKeptFilesSize(const Options& options);
// With `isFile`, deletes the file `path`; otherwise everything inside the folder `path`, which must
// be absolute. 0 on success, else an errno value.
int DeleteFolderContents(const std::string& path, bool isFile);

// Whether the system is of the Vista generation (major version 6); never here.
bool IsWindowsVista();
// Whether a process other than this one runs the program `name` (its first 15 characters, case
// ignored, as the system records process names).
bool IsProcessRunning(const std::string& name);
// Starts the shell of the Windows folder again (logged; nothing happens when it is not there).
void RestartExplorer(Options& options);
// Whether this process runs for the user at the desktop.
bool IsInteractiveUser();
// Whether the printer is added: for all users as the printer feature says (always without a
// Services page), for one user only when asked for and allowed.
bool AddsSharedPrinter(const Options& options);

}  // namespace quenby
