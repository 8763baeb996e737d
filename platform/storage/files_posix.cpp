/*
 * Replaces files through a temporary sibling and a rename, and reads files only after checking the
 * opened descriptor. ReplaceFile is the centre: CopyFileReplacing hands it the source's bytes, and
 * RemoveLeftovers finds its temporary files by the name pattern they share. Readers pass a
 * descriptor from OpenOwnFile or OpenRegular to ReadToEnd, which closes it. The only shared state
 * is the test hook, which has no lock, so it must be set while no replacement runs. Errors travel
 * in errno, so cleanup steps save it first.
 */
#include "platform/storage/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <limits>
#include <system_error>

namespace platform::files {

namespace fs = std::filesystem;

namespace {

// mkostemp needs the template to end in these six characters and replaces them. IsTemporaryName
// uses the length, so both change together.
constexpr std::string_view kTempSuffix = "XXXXXX";

std::function<void(const fs::path&)>& BeforeRename() {
    static std::function<void(const fs::path&)> hook;
    return hook;
}

mode_t CurrentUmask() {
    // umask() can only be read by changing it, which races with other threads; the kernel
    // reports it here instead.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // A line "Umask:" followed by a tab and 0022 leaves the tab and the digits; stoul skips
        // the tab and reads octal 022.
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

std::string TempPrefix(const fs::path& target) {
    return "." + target.filename().string() + ".";
}

// Whether `name` is one of the temporary files of `target`.
bool IsTemporaryName(const fs::path& target, std::string_view name) {
    // For "a.txt" the prefix ".a.txt." has 7 characters, so a match has exactly 13. ".a.txt.bak"
    // has 10 and is left alone.
    const std::string prefix = TempPrefix(target);
    return name.size() == prefix.size() + kTempSuffix.size() && name.substr(0, prefix.size()) == prefix;
}

// Failures are not reported, because by then the rename has already taken effect.
void SyncFolder(const fs::path& folder) {
    if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

}  // namespace

std::vector<fs::path> MissingFolders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code ec;
    // Walks from the folder outwards to the first one that exists. With /srv present, /srv/a/b
    // collects /srv/a/b and then /srv/a, and the return reverses them.
    for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        // The root is its own parent, so without this test the loop would not end.
        if (p == p.parent_path())
            break;
    }
    return {missing.rbegin(), missing.rend()};
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take only part: if 4 of 10 bytes went out, the next round offers the remaining
        // 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool ReplaceFile(const fs::path& file, std::string_view bytes, const ReplaceOptions& options) {
    fs::path target = file;
    std::error_code ec;
    // Resolved first, so that the temporary file is created beside the real file. Without
    // throughLink the rename replaces the link itself.
    if (options.throughLink && fs::is_symlink(file, ec)) {
        target = fs::weakly_canonical(file, ec);
        if (ec) {
            errno = ec.value();
            return false;
        }
    }
    // A path ending in a slash has no file name to replace.
    if (target.filename().empty()) {
        errno = EISDIR;
        return false;
    }
    // The same folder keeps both names on one file system, which rename requires.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // mkostemp creates the name exclusively (O_EXCL): a link planted under it is never followed.
    std::string temp = (folder / (TempPrefix(target) + std::string(kTempSuffix))).string();
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    const mode_t mode = options.mode ? *options.mode
                        : exists     ? existing.st_mode & 07777
                                     : 0666 & ~CurrentUmask();
    // Comes before fchmod, because changing the owner can clear the set-user-ID and set-group-ID
    // bits.
    if (options.keepOwner && exists && (existing.st_uid != geteuid() || existing.st_gid != getegid()) &&
        fchown(fd, existing.st_uid, existing.st_gid) != 0)
        errno = 0;  // without the privilege the file stays ours
    // The data is synced before the rename, so that after a crash the target's name cannot lead to
    // a half-written file.
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    // Kept because close and unlink below may change errno.
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && BeforeRename())
        BeforeRename()(target);
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        errno = error;
        return false;
    }
    // The rename itself survives a crash only once the folder is on disk.
    SyncFolder(folder);
    return true;
}

void RemoveLeftovers(const fs::path& target) {
    std::error_code ec;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // With the error code passed in, a missing folder gives an empty walk instead of an exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Only our own regular files: a name another user made is not ours to remove.
        struct stat info {};
        if (IsTemporaryName(target, name) && lstat(entry.path().c_str(), &info) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == geteuid())
            fs::remove(entry.path(), ec);
    }
}

int OpenOwnFile(const fs::path& file, bool append) {
    const int flags =
        (append ? O_WRONLY | O_APPEND | O_CREAT : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = open(file.c_str(), flags, 0600);
    if (fd < 0) {
        // A FIFO without a reader refuses a non-blocking writer: it is no regular file either way.
        if (errno == ENXIO)
            errno = EINVAL;
        return -1;  // ELOOP when the name is a link
    }
    struct stat info {};
    int error = 0;
    // The checks use the open descriptor and not the name, so they hold for the very file that is
    // returned even if the name is changed meanwhile.
    if (fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if (info.st_uid != geteuid() || info.st_nlink != 1)  // a second name may be another's file
        error = EPERM;
    else if (const int status = fcntl(fd, F_GETFL);
             status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0) {
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

namespace {

// A regular file opened for reading without blocking on a FIFO; -1 with errno.
int OpenRegular(const fs::path& file, bool followLink, struct stat& info) {
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    // A failed fstat is reported as EINVAL too. On success info describes the opened file, and
    // CopyFileReplacing takes the mode from it.
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Takes over fd and closes it before each return. bytes changes only on success.
bool ReadToEnd(int fd, std::size_t maxBytes, std::string& bytes) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            const int error = errno;
            close(fd);
            if (got < 0) {
                errno = error;
                return false;
            }
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        // Tested after appending, so a file of exactly maxBytes passes, and memory can exceed the
        // limit by at most one buffer.
        if (text.size() > maxBytes) {
            close(fd);
            errno = EFBIG;
            return false;
        }
    }
    bytes = std::move(text);
    return true;
}

}  // namespace

bool ReadRegularFile(const fs::path& file, std::size_t maxBytes, std::string& bytes, bool ownOnly) {
    struct stat info {};
    const int fd = ownOnly ? OpenOwnFile(file, false) : OpenRegular(file, false, info);
    return fd >= 0 && ReadToEnd(fd, maxBytes, bytes);
}

bool CopyFileReplacing(const fs::path& source, const fs::path& target) {
    struct stat info {};
    const int fd = OpenRegular(source, true, info);
    std::string bytes;
    // The largest size_t means no limit: the whole source is held in memory before the target is
    // touched.
    if (fd < 0 || !ReadToEnd(fd, std::numeric_limits<std::size_t>::max(), bytes))
        return false;
    ReplaceOptions options;
    options.mode = info.st_mode & 07777;
    return ReplaceFile(target, bytes, options);
}

void Tests_SetBeforeRename(std::function<void(const fs::path& target)> hook) {
    BeforeRename() = std::move(hook);
}

}  // namespace platform::files
