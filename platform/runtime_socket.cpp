/*
 * Provides the local socket plumbing for processes of one user: a folder closed to others, address
 * building, a check of the peer's uid, transfers bounded by a deadline, and a listener with its
 * own thread. Start binds the socket and launches Serve, which waits on both the socket and a wake
 * pipe and passes each accepted descriptor to the handler. Stop writes to that pipe, joins the
 * thread and only then closes the descriptors. Stop must not be called from the handler, because
 * the thread would be joining itself.
 */
#include "platform/runtime_socket.h"

#include "platform/folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::runtime {

namespace {

// Guards g_peerUidSource, which may be replaced while a listener thread is checking a peer.
std::mutex g_sourceMutex;
PeerUidSource g_peerUidSource;

// Makes `folder` when missing; false when it is not a folder of this user's closed to others.
bool OwnFolder(const std::string& folder) {
    // An existing folder is not accepted on trust; it goes through the same checks as a new one.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // lstat does not follow a symbolic link, so a link planted under this name fails the directory
    // test even if its target would pass.
    if (lstat(folder.c_str(), &info) != 0)
        return false;
    // Any permission bit for group or others rejects the folder: 0755 & 077 leaves 055, while 0700
    // & 077 leaves 0.
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

int RemainingMs(Deadline deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Clamped at zero because a negative time-out would make poll wait forever. Fractions are cut,
    // so 1.9 ms left becomes 1.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool WaitFor(int fd, short events, Deadline deadline) {
    for (;;) {
        pollfd wait{fd, events, 0};
        // The remaining time is computed anew on each pass, so interruptions by signals do not
        // extend the deadline. A deadline already past still gets one immediate look.
        const int ready = poll(&wait, 1, RemainingMs(deadline));
        // Hang-ups and errors count as ready too; the read or send that follows reports them.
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
    // A relative value is treated like a missing one. The parent is checked before the folder
    // inside it is made.
    if ((!runtime || runtime[0] != '/') && !OwnFolder(folders::RuntimeFolder().string()))
        return false;
    folder = (folders::RuntimeFolder() / "velbrook").string();
    return OwnFolder(folder);
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // Equality is refused as well, since the terminating zero needs a byte: with a 108-byte
    // sun_path, 107 characters fit and 108 do not.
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
        // Copied so that the source runs without the lock held and may itself take its time or
        // replace the source.
        source = g_peerUidSource;
    }
    uid_t uid = 0;
    const bool known = source ? source(fd, uid) : PeerUid(fd, uid);
    // A peer whose uid could not be found counts as a stranger.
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
        // Zero means the peer closed its end before all bytes came; errno is then not set by the
        // read. Bytes already received stay in the buffer.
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
        // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a fatal signal.
        // MSG_DONTWAIT keeps a large send from blocking past the deadline: if 4 of 10 bytes go
        // out, the loop waits again for the other 6.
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

SocketListener::~SocketListener() {
    Stop();
}

bool SocketListener::Start(const std::string& path, int backlog, PeerHandler onPeer) {
    if (IsListening() || !onPeer) {
        errno = EINVAL;
        return false;
    }
    sockaddr_un address{};
    if (!SocketAddress(path, address))
        return false;
    // bind fails on a path that already exists, even when nobody listens there any more.
    unlink(path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The pipe is made last, so a failure at any of the three steps leaves only the socket and its
    // file to clean up.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, backlog) != 0 || pipe2(wakeFds_, O_CLOEXEC) != 0) {
        // Saved because close and unlink may overwrite the errno the caller is to see.
        const int error = errno;
        close(fd);
        unlink(path.c_str());
        errno = error;
        return false;
    }
    // The members are set before the thread starts, as Serve reads them without a lock.
    socketFd_ = fd;
    onPeer_ = std::move(onPeer);
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void SocketListener::Serve() {
    for (;;) {
        pollfd waits[2] = {{socketFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the socket, so a stop request wins over connections still queued.
        if (waits[1].revents)
            return;
        const int peer = accept4(socketFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            continue;
        // Runs on this thread, so a slow handler delays both the next accept and the join in Stop.
        onPeer_(peer);
    }
}

void SocketListener::Stop() {
    if (thread_.joinable()) {
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = write(wakeFds_[1], &wake, 1);
        thread_.join();
    }
    // Resetting each descriptor to -1 makes a second Stop harmless and lets Start be used again.
    for (int* fd : {&socketFd_, &wakeFds_[0], &wakeFds_[1]}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    // The handler may hold what owns this listener.
    onPeer_ = nullptr;
}

}  // namespace platform::runtime
