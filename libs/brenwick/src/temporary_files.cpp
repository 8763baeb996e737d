#include "temporary_files.h"

#include "brenwick_internal.h"
#include "file_names.h"
#include "pdf/pdf_edit.h"

#include <wx/filename.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brenwick {
namespace {

namespace fs = std::filesystem;

std::vector<wxString>& Noted() {
    static std::vector<wxString> files;
    return files;
}

// This run's working folder and the descriptor of its lock file, which holds the lock.
struct Working {
    std::string folder;
    int lock = -1;
};
Working& Run() {
    static Working run;
    return run;
}

constexpr const char* kLockName = "lock";
// Working copies of runs that kept them loose in the temporary folder.
constexpr const char* kLooseStem = "penvale-document-";

std::string TemporaryRoot() {
    return FileNameBytes(wxFileName::GetTempDir());
}

// "<temporary folder>/penvale-<uid>", the user's own and nobody else's; empty when it cannot be
// had (someone else's, or a link).
std::string UserFolder(bool make) {
    const std::string folder = TemporaryRoot() + "/penvale-" + std::to_string(::getuid());
    if (make)
        (void)::mkdir(folder.c_str(), 0700);
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return std::string();
    // The user's own folder that others may look into is closed to them first.
    if ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return std::string();
    return folder;
}

// Whether a process holds the lock of the working folder (or it cannot be told).
bool IsHeld(const std::string& folder) {
    const int fd = ::open((folder + "/" + kLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno != ENOENT;  // a folder without a lock is a run that died making it
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// The (device, inode) of every file some process of the user's has open, as far as /proc shows.
std::vector<std::pair<dev_t, ino_t>> OpenFiles() {
    std::vector<std::pair<dev_t, ino_t>> open;
    std::error_code ec;
    for (fs::directory_iterator process("/proc", ec), end; !ec && process != end; process.increment(ec)) {
        const std::string name = process->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code fdError;
        for (fs::directory_iterator fd(process->path() / "fd", fdError); !fdError && fd != end;
             fd.increment(fdError)) {
            struct stat status {};
            if (::stat(fd->path().c_str(), &status) == 0 && S_ISREG(status.st_mode))
                open.emplace_back(status.st_dev, status.st_ino);
        }
    }
    return open;
}

void SweepLoose() {
    const std::string root = TemporaryRoot();
    DIR* dir = ::opendir(root.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(kLooseStem, 0) == 0)
            stale.push_back(root + "/" + name);
    }
    ::closedir(dir);
    if (stale.empty())
        return;
    const auto open = OpenFiles();
    for (const std::string& path : stale) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid())
            continue;
        if (std::find(open.begin(), open.end(), std::make_pair(status.st_dev, status.st_ino)) != open.end())
            continue;
        if (::unlink(path.c_str()) == 0)
            Trace(4, "removed a working copy a run left behind: " + wxString::FromUTF8(path));
    }
}

}  // namespace

void NoteTemporaryFile(const wxString& path) {
    // The folder is shared with other users' programs; what a document holds is nobody else's.
    ::chmod(FileNameBytes(path).c_str(), S_IRUSR | S_IWUSR);
    if (std::find(Noted().begin(), Noted().end(), path) == Noted().end())
        Noted().push_back(path);
}

void RemoveTemporaryFile(const wxString& path) {
    const auto it = std::find(Noted().begin(), Noted().end(), path);
    if (it == Noted().end())
        return;
    ::unlink(FileNameBytes(path).c_str());
    Noted().erase(it);
}

void RemoveTemporaryFiles() {
    for (const wxString& path : Noted())
        ::unlink(FileNameBytes(path).c_str());
    Noted().clear();
    Working& run = Run();
    if (!run.folder.empty()) {
        std::error_code ec;
        fs::remove_all(run.folder, ec);
        ::close(run.lock);
        run = Working();
    }
}

wxString WorkingFolder() {
    Working& run = Run();
    struct stat status {};
    if (!run.folder.empty() && ::stat(run.folder.c_str(), &status) == 0)
        return wxString(run.folder.c_str(), *wxConvFileName) + "/";
    if (run.lock >= 0)
        ::close(run.lock);
    run = Working();
    const std::string user = UserFolder(true);
    if (user.empty())
        return wxString();
    std::random_device random;
    for (int attempt = 0; attempt < 10 && run.folder.empty(); ++attempt) {
        const std::string folder =
            user + "/" + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000);
        if (::mkdir(folder.c_str(), 0700) != 0)
            continue;
        const int lock = ::open((folder + "/" + kLockName).c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            if (lock >= 0)
                ::close(lock);
            std::error_code ec;
            fs::remove_all(folder, ec);
            continue;
        }
        run.folder = folder;
        run.lock = lock;
    }
    return run.folder.empty() ? wxString() : wxString(run.folder.c_str(), *wxConvFileName) + "/";
}

wxString NewWorkingFile() {
    const wxString folder = WorkingFolder();
    return folder.empty() ? wxString() : wxFileName::CreateTempFileName(folder + "document-");
}

void SweepWorkingFolders() {
    SweepLoose();
    const std::string user = UserFolder(false);
    if (user.empty())
        return;
    std::error_code ec;
    for (fs::directory_iterator entry(user, ec), end; !ec && entry != end; entry.increment(ec)) {
        const std::string folder = entry->path().string();
        if (folder == Run().folder || entry->is_symlink() || !entry->is_directory() || IsHeld(folder))
            continue;
        std::error_code removeError;
        fs::remove_all(folder, removeError);
        Trace(4, "removed the working copies of a run that ended: " + wxString::FromUTF8(folder));
    }
}

}  // namespace brenwick
