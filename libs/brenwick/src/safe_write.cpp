// Replacing a file through a temporary one while keeping its mode, owner and links.
#include "safe_write.h"

#include <cerrno>
#include <climits>
#include <string>
#include <vector>
#include <fcntl.h>
#include <dirent.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace brenwick {

std::string WriteTarget(const std::string& path) {
    std::string current = path;
    // As many links as the kernel follows.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            break;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length <= 0)
            break;
        link.resize(static_cast<size_t>(length));
        if (link[0] != '/') {
            const size_t slash = current.rfind('/');
            if (slash != std::string::npos)
                link.insert(0, current, 0, slash + 1);
        }
        current = link;
    }
    return current;
}

namespace {

// Marks a part file as this program's, so that a later write into its folder can tell it from
// another program's ".part" (a browser's unfinished download) and remove it once it is stale.
constexpr const char* kPartMark = "user.penvale.part";

// Removes the part files of this program in the folder that no writer holds (a process killed
// while it wrote left them): marked, the user's own, and not locked.
void SweepStaleParts(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> parts;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0)
            parts.push_back(folder + "/" + name);
    }
    ::closedir(dir);
    for (const std::string& part : parts) {
        const int fd = ::open(part.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status {};
        char mark = 0;
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
            ::fgetxattr(fd, kPartMark, &mark, 1) == 1 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(part.c_str());
        ::close(fd);
    }
}

std::string FolderOf(const std::string& target) {
    const size_t slash = target.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : target.substr(0, slash);
}

// Eight letters and digits, different for every part file.
std::string RandomSuffix() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[8] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Only unique, not secret: the exclusive create refuses a name already taken.
        static unsigned counter = 0;
        const unsigned long seed = static_cast<unsigned long>(::getpid()) * 1000003ul + ++counter;
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
    }
    std::string suffix;
    for (const unsigned char byte : bytes)
        suffix += kLetters[byte % (sizeof kLetters - 1)];
    return suffix;
}

// A new part file beside `target`, made exclusively under a name nobody else uses; -1 with errno.
int CreatePart(const std::string& target, mode_t mode, std::string& part) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    // The name stays within the file system's 255 bytes.
    const std::string leaf = target.substr(slash == std::string::npos ? 0 : slash + 1, 200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        part = folder + "." + leaf + "." + RandomSuffix() + ".part";
        const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool IsReadOnly(const std::string& path, int access) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    return (status.st_mode & 0222) == 0 || ::access(path.c_str(), access) != 0;
}

}  // namespace

std::string ReadOnlyPart(const std::string& target, bool& folder) {
    folder = false;
    if (IsReadOnly(target, W_OK))
        return target;
    const std::string parent = FolderOf(target);
    folder = IsReadOnly(parent, W_OK | X_OK);
    return folder ? parent : std::string();
}

SafeWrite::SafeWrite(const std::string& path) : target_(WriteTarget(path)) {
    struct stat status {};
    existed_ = ::stat(target_.c_str(), &status) == 0;
    if (existed_) {
        mode_ = status.st_mode & 07777;
        owner_ = status.st_uid;
        group_ = status.st_gid;
    }
    SweepStaleParts(FolderOf(target_));
    // Over an existing file nobody else reads the new bytes before they get its mode; a new
    // file is made as any other, under the umask.
    const int fd = CreatePart(target_, existed_ ? 0600 : 0666, part_);
    if (fd < 0) {
        error_ = errno;
        part_.clear();
        return;
    }
    // Held while the bytes are written, so no sweep takes the file from under the writer; the
    // mark says whose it is (where the file system keeps no marks, a stale one stays).
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    (void)::fsetxattr(fd, kPartMark, "1", 1, 0);
    if (existed_ && ::fchmod(fd, 0600) != 0) {
        error_ = errno;
        ::close(fd);
        ::unlink(part_.c_str());
        return;
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        error_ = errno;
        ::close(fd);
        ::unlink(part_.c_str());
    }
}

SafeWrite::~SafeWrite() {
    if (file_) {
        std::fclose(file_);
        ::unlink(part_.c_str());
    }
}

bool SafeWrite::Commit() {
    if (!file_)
        return false;
    const int fd = ::fileno(file_);
    bool ok = std::fflush(file_) == 0 && ::fsync(fd) == 0;
    if (ok && existed_) {
        // The owner first: changing it clears the set-id bits that the mode then restores. The
        // owner may be another user's, which only a privileged process may give; the group
        // alone may still be possible, and otherwise the file stays the writer's.
        if (::fchown(fd, static_cast<uid_t>(owner_), static_cast<gid_t>(group_)) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(group_));
        ok = ::fchmod(fd, static_cast<mode_t>(mode_)) == 0;
    }
    // The mark says "unfinished": the file about to take the target's place is finished.
    if (ok && ::fremovexattr(fd, kPartMark) != 0 && errno != ENODATA && errno != ENOTSUP)
        ok = false;
    if (!ok)
        error_ = errno ? errno : EIO;
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error_ = errno ? errno : EIO;
    }
    if (ok && std::rename(part_.c_str(), target_.c_str()) != 0) {
        ok = false;
        error_ = errno;
    }
    if (!ok)
        ::unlink(part_.c_str());
    return ok;
}

}  // namespace brenwick
