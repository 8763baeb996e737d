/*
 * Provides two flock-based claims on a name. InstanceLock tries once and, while held, can listen
 * on a Unix socket for 32-bit codes that Notify sends from other processes; StartLock retries
 * until a deadline and has no socket. Both build their paths with PathsFor but lock different
 * files, so one process can hold both for the same name. Listen depends on the socket path that a
 * successful Acquire leaves behind.
 */
#include "platform/ipc/instance_lock.h"

#include "platform/ipc/runtime_socket.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>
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
    // The lock belongs to the open file description, so a program started with an inherited copy
    // of the descriptor would keep it locked after Release; O_CLOEXEC prevents that. O_NOFOLLOW
    // makes the open fail when the lock file's name is a symbolic link.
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
    if (!IsHeld() || listener_.IsListening()) {
        errno = EINVAL;
        return false;
    }
    // Holding the lock makes any socket left here a stale one of an ended holder.
    runtime::ListenerLimits limits;
    limits.requestTimeout = kRequestTimeout;
    return listener_.Start(
        socketPath_,
        [](std::span<const std::uint8_t> received) {
            // Counts the bytes still to come: 1 received gives 3, and 4 gives 0. The signed casts
            // make 6 received give -2 rather than a huge unsigned number.
            return static_cast<std::ptrdiff_t>(sizeof(std::uint32_t)) -
                   static_cast<std::ptrdiff_t>(received.size());
        },
        [onRequest = std::move(onRequest)](int peer, std::vector<std::uint8_t> request) {
            // No answer is sent, so the connection is closed before the callback, which may take
            // long.
            close(peer);
            std::uint32_t code = 0;
            std::memcpy(&code, request.data(), sizeof code);
            if (onRequest)
                onRequest(code);
        },
        limits);
}

void InstanceLock::Release() {
    // Stop listening and unlink before the lock goes, or the unlink could remove a new holder's
    // socket.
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
    if (!PathsFor(name, lockPath, socketPath))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + kRequestTimeout;
    // One deadline covers both connecting and writing, so the two together get 2 seconds, not 2
    // each.
    const int fd = runtime::ConnectToOwnServer(socketPath, deadline);
    if (fd < 0)
        return false;
    const bool sent = runtime::WriteExactly(fd, &code, sizeof code, deadline);
    close(fd);
    return sent;
}

StartLock::~StartLock() {
    Release();
}

bool StartLock::Acquire(std::string_view name, std::chrono::milliseconds patience) {
    if (IsHeld())
        return true;
    std::string lockPath;
    std::string socketPath;
    if (!PathsFor(name, lockPath, socketPath))
        return false;
    // Inserts before the five characters of ".lock": "app.lock" becomes "app.start.lock", apart
    // from the file InstanceLock locks for "app".
    lockPath.insert(lockPath.size() - 5, ".start");
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // flock has no time-out of its own: try again in short steps until the deadline.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The lock is tried before the clock is checked, so a patience of 0 still gets one attempt.
    // With 25 ms, attempts fall at about 0, 10, 20 and 30 ms, and the last one gives up.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            close(fd);
            errno = error == EWOULDBLOCK ? ETIMEDOUT : error;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    lockFd_ = fd;
    return true;
}

void StartLock::Release() {
    if (lockFd_ >= 0)
        close(lockFd_);  // the file stays, as the instance lock's does
    lockFd_ = -1;
}

}  // namespace platform
