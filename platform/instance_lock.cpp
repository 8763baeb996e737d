/*
 * Keeps a name to one holder with an exclusive flock on a file, and lets other processes pass that
 * holder a 32-bit code over a Unix socket beside it. Listen needs a successful Acquire first,
 * which also fills in the socket path. Notify needs no object: it derives the same path from the
 * name and connects there.
 */
#include "platform/instance_lock.h"

#include "platform/runtime_socket.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// A request that does not arrive within this time is dropped, so a stalled peer cannot hold the
// listener.
constexpr auto kRequestTimeout = std::chrono::milliseconds(2000);

// The name becomes part of a file name, so a slash is refused to keep both files inside the
// private folder: "app" gives app.lock and app.sock there.
bool PathsFor(std::string_view name, std::string& lockPath, std::string& socketPath) {
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") {
        errno = EINVAL;
        return false;
    }
    std::string folder;
    if (!runtime::PrivateFolder(folder))
        return false;
    lockPath = folder + "/" + std::string(name) + ".lock";
    socketPath = folder + "/" + std::string(name) + ".sock";
    return true;
}

}  // namespace

InstanceLock::~InstanceLock() {
    Release();
}

InstanceLock::Result InstanceLock::Acquire(std::string_view name) {
    if (IsHeld())
        return Result::Acquired;
    std::string lockPath;
    if (!PathsFor(name, lockPath, socketPath_))
        return Result::Failed;
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Result::Failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may overwrite errno, so flock's reason is saved first.
        const int error = errno;
        close(fd);
        errno = error;
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
    }
    lockFd_ = fd;
    return Result::Acquired;
}

bool InstanceLock::Listen(std::function<void(std::uint32_t)> onRequest) {
    if (!IsHeld() || listener_.IsListening()) {
        errno = EINVAL;
        return false;
    }
    // Holding the lock makes any socket left here a stale one of an ended holder.
    return listener_.Start(socketPath_, 4, [onRequest = std::move(onRequest)](int peer) {
        std::uint32_t code = 0;
        // The user check comes first, so a process of another user is turned away without waiting
        // for its bytes.
        if (runtime::PeerIsThisUser(peer) &&
            runtime::ReadExactly(peer, &code, sizeof code,
                                 std::chrono::steady_clock::now() + kRequestTimeout) &&
            onRequest)
            onRequest(code);
        close(peer);
    });
}

void InstanceLock::Release() {
    // The socket is removed while the lock is still held; unlinked later, the path could already
    // belong to the next holder.
    listener_.Stop();
    if (lockFd_ >= 0) {
        unlink(socketPath_.c_str());
        close(lockFd_);  // the lock file stays: removing it would let two holders lock two files
        lockFd_ = -1;
    }
}

bool InstanceLock::Notify(std::string_view name, std::uint32_t code) {
    std::string lockPath;
    std::string socketPath;
    sockaddr_un address{};
    if (!PathsFor(name, lockPath, socketPath) || !runtime::SocketAddress(socketPath, address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // MSG_NOSIGNAL makes a write to a closed connection return false here instead of raising
    // SIGPIPE.
    bool sent = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                send(fd, &code, sizeof code, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof code);
    close(fd);
    return sent;
}

}  // namespace platform
