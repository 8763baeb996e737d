#include "platform/ipc/sharedmem.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A portable object name: one leading slash and no other.
bool ValidName(const std::string& name) {
    return name.size() > 1 && name.size() <= NAME_MAX && name[0] == '/' &&
           name.find('/', 1) == std::string::npos;
}

// Only an object that this user made for this user alone may be trusted: anyone else could
// have prepared its contents.
bool Trusted(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

void* MapWhole(int fd, std::size_t size) {
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return data == MAP_FAILED ? nullptr : data;
}

}  // namespace

SharedMemory::~SharedMemory() {
    Close();
}

SharedMemory::Opened SharedMemory::Create(const std::string& name, std::size_t size) {
    Close();
    if (!ValidName(name) || size == 0)
        return Opened::Failed;
    // Another process may create or remove the object between our calls; a few rounds settle it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // The mode given above is subject to the umask; set it exactly.
            void* data = nullptr;
            if (fchmod(fd, 0600) == 0 && ftruncate(fd, static_cast<off_t>(size)) == 0)
                data = MapWhole(fd, size);
            close(fd);
            if (!data) {
                shm_unlink(name.c_str());
                return Opened::Failed;
            }
            name_ = name;
            data_ = data;
            size_ = size;
            return Opened::Created;
        }
        if (errno != EEXIST)
            return Opened::Failed;

        // Something is there already: whose is it?
        fd = shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
        if (fd < 0) {
            if (errno == ENOENT)
                continue;  // removed meanwhile: create it
            // Not even readable to us: another user's.
            return errno == EACCES ? Opened::Foreign : Opened::Failed;
        }
        struct stat st {};
        const bool known = fstat(fd, &st) == 0;
        close(fd);
        if (!known)
            return Opened::Failed;
        // Root could remove it, but a block another user made is still not ours to take.
        if (st.st_uid != geteuid())
            return Opened::Foreign;
        // Our own leftover: whatever it holds was meant for a process that is gone.
        if (shm_unlink(name.c_str()) != 0 && errno != ENOENT)
            return Opened::Failed;
    }
    return Opened::Failed;
}

bool SharedMemory::OpenExisting(const std::string& name, std::size_t size) {
    Close();
    if (!ValidName(name) || size == 0)
        return false;
    const int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct stat st {};
    void* data = nullptr;
    if (fstat(fd, &st) == 0 && Trusted(st) && static_cast<std::size_t>(st.st_size) >= size)
        data = MapWhole(fd, size);
    close(fd);
    if (!data)
        return false;
    name_ = name;
    data_ = data;
    size_ = size;
    return true;
}

std::vector<std::string> SharedMemory::OwnNames(std::string_view prefix) {
    std::vector<std::string> names;
    if (prefix.empty() || prefix[0] != '/')
        return names;
    // Linux keeps POSIX shared memory as files of this folder.
    DIR* dir = opendir("/dev/shm");
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = std::string("/") + entry->d_name;
        struct stat st {};
        if (name.compare(0, prefix.size(), prefix) == 0 && ValidName(name) &&
            fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == geteuid())
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

bool SharedMemory::RemoveOwn(const std::string& name) {
    if (!ValidName(name))
        return false;
    const int fd = shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool own = fstat(fd, &st) == 0 && st.st_uid == geteuid();
    close(fd);
    return own && shm_unlink(name.c_str()) == 0;
}

void SharedMemory::Unlink() {
    // Forget the name, so a second call cannot remove a block that someone made since.
    if (!name_.empty())
        shm_unlink(name_.c_str());
    name_.clear();
}

void SharedMemory::Close() {
    if (data_)
        munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    name_.clear();
}

}  // namespace platform
