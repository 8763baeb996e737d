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
        const int error = errno;
        close(fd);
        errno = error;
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
    }
    lockFd_ = fd;
    return Result::Acquired;
}

bool InstanceLock::Listen(std::function<void(std::uint32_t)> onRequest) {
    if (!IsHeld() || socketFd_ >= 0) {
        errno = EINVAL;
        return false;
    }
    sockaddr_un address{};
    if (!runtime::SocketAddress(socketPath_, address))
        return false;
    // Holding the lock makes any socket left here a stale one of an ended holder.
    unlink(socketPath_.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0 ||
        pipe2(wakeFds_, O_CLOEXEC) != 0) {
        const int error = errno;
        close(fd);
        unlink(socketPath_.c_str());
        errno = error;
        return false;
    }
    socketFd_ = fd;
    onRequest_ = std::move(onRequest);
    listener_ = std::thread([this] { Serve(); });
    return true;
}

void InstanceLock::Serve() {
    for (;;) {
        pollfd waits[2] = {{socketFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (waits[1].revents)
            return;
        const int peer = accept4(socketFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            continue;
        std::uint32_t code = 0;
        if (runtime::PeerIsThisUser(peer) &&
            runtime::ReadExactly(peer, &code, sizeof code,
                                 std::chrono::steady_clock::now() + kRequestTimeout) &&
            onRequest_)
            onRequest_(code);
        close(peer);
    }
}

void InstanceLock::Release() {
    if (listener_.joinable()) {
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = write(wakeFds_[1], &wake, 1);
        listener_.join();
    }
    for (int* fd : {&socketFd_, &wakeFds_[0], &wakeFds_[1]}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    if (lockFd_ >= 0) {
        unlink(socketPath_.c_str());
        close(lockFd_);  // the lock file stays: removing it would let two holders lock two files
        lockFd_ = -1;
    }
    onRequest_ = nullptr;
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
    bool sent = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                send(fd, &code, sizeof code, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof code);
    close(fd);
    return sent;
}

}  // namespace platform
