#include "platform/runtime_socket.h"

#include "platform/folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::runtime {

namespace {

std::mutex g_sourceMutex;
PeerUidSource g_peerUidSource;

// Makes `folder` when missing; false when it is not a folder of this user's closed to others.
bool OwnFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

int RemainingMs(Deadline deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool WaitFor(int fd, short events, Deadline deadline) {
    for (;;) {
        pollfd wait{fd, events, 0};
        const int ready = poll(&wait, 1, RemainingMs(deadline));
        if (ready > 0)
            return true;
        if (ready == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        if (errno != EINTR)
            return false;
    }
}

}  // namespace

bool PrivateFolder(std::string& folder) {
    // Without $XDG_RUNTIME_DIR the runtime folder lies in the shared temporary folder: nobody
    // made it for us, and one someone else made first must not be used.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if ((!runtime || runtime[0] != '/') && !OwnFolder(folders::RuntimeFolder().string()))
        return false;
    folder = (folders::RuntimeFolder() / "velbrook").string();
    return OwnFolder(folder);
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool PeerUid(int fd, uid_t& uid) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    uid = credentials.uid;
    return true;
}

bool PeerIsThisUser(int fd) {
    PeerUidSource source;
    {
        std::lock_guard lock(g_sourceMutex);
        source = g_peerUidSource;
    }
    uid_t uid = 0;
    const bool known = source ? source(fd, uid) : PeerUid(fd, uid);
    return known && uid == geteuid();
}

void Tests_SetPeerUidSource(PeerUidSource source) {
    std::lock_guard lock(g_sourceMutex);
    g_peerUidSource = std::move(source);
}

bool ReadExactly(int fd, void* data, std::size_t size, Deadline deadline) {
    auto* bytes = static_cast<unsigned char*>(data);
    while (size > 0) {
        if (!WaitFor(fd, POLLIN, deadline))
            return false;
        const ssize_t got = read(fd, bytes, size);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteExactly(int fd, const void* data, std::size_t size, Deadline deadline) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        if (!WaitFor(fd, POLLOUT, deadline))
            return false;
        const ssize_t put = send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace platform::runtime
