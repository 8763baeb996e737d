/*
 * Checks that a runtime folder belongs to the current user alone and carries requests over Unix
 * sockets between that user's processes. On the serving side, Start runs Serve on a thread of its
 * own; it takes connections in through Admit and collects bytes through ReadSome until the framer
 * finds a request whole, when descriptor and bytes pass to the request handler. On the connecting
 * side, ConnectToOwnServer returns a descriptor fit for ReadExactly and WriteExactly. Both sides
 * ask PeerIsThisUser before any payload moves. Time limits are absolute steady-clock points, so
 * retries and partial transfers do not restart the clock.
 */
#include "platform/ipc/runtime_socket.h"

#include "platform/storage/folders.h"
#include "platform/storage/storage_paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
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

// Guards g_peerUidSource, which a listener's thread may read while another thread replaces it. An
// empty source means the kernel's SO_PEERCRED answer is used.
std::mutex g_sourceMutex;
PeerUidSource g_peerUidSource;

bool Refuse(std::string* reason, const char* why, int error) {
    if (reason)
        *reason = why;
    errno = error;
    return false;
}

// Makes `folder` when missing; false when it is not a folder of this user's closed to others.
// A link that this user made (only this user can replace it in a folder of theirs, or in a
// sticky one) is followed once, and `folder` becomes where it leads.
bool OwnFolder(std::string& folder, std::string* reason) {
    // EEXIST is no failure here: whatever already has the name, even a dangling link, is judged by
    // the checks below.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return Refuse(reason, std::strerror(errno), errno);
    // lstat looks at the name itself; stat would follow a link and hide who made it.
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0)
        return Refuse(reason, std::strerror(errno), errno);
    if (S_ISLNK(info.st_mode)) {
        if (info.st_uid != geteuid())
            return Refuse(reason, "it is a link of another user", EACCES);
        char* target = realpath(folder.c_str(), nullptr);
        if (!target)
            return Refuse(reason, "it is a link that leads nowhere", errno);
        std::string resolved = target;
        std::free(target);
        // realpath has resolved every link, so this examines the target itself, which must pass
        // the same owner and mode tests as a plain folder. Until they pass, `folder` keeps the
        // original name, and that is the one reported as refused.
        if (lstat(resolved.c_str(), &info) != 0)
            return Refuse(reason, std::strerror(errno), errno);
        if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0)
            return Refuse(reason, "it is a link to a folder that is not this user's alone", EACCES);
        folder = std::move(resolved);
        return true;
    }
    if (!S_ISDIR(info.st_mode))
        return Refuse(reason, "it is not a folder", ENOTDIR);
    if (info.st_uid != geteuid())
        return Refuse(reason, "it belongs to another user", EACCES);
    // No group or other bit may be set: 0700 & 077 is 0 and passes, while 0750 & 077 is 050 and is
    // refused.
    if ((info.st_mode & 077) != 0)
        return Refuse(reason, "other users may open it", EACCES);
    return true;
}

// Turns a deadline into a poll timeout: -1 waits without end, 0 means it has passed. Part
// milliseconds are cut off, so 1.7 ms left gives 1, and a very distant deadline is capped at
// INT_MAX.
int RemainingMs(Deadline deadline) {
    // The latest deadline there is stands for none.
    if (deadline == Deadline::max())
        return -1;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(std::min<long long>(left.count(), INT_MAX)) : 0;
}

// True means that poll reported something, which may be a hang-up or an error rather than
// `events`; the caller's read or send then finds out which. After a signal the remaining time is
// computed afresh, so interruptions cannot stretch the wait.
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

bool PrivateFolder(std::string& folder, std::string* reason) {
    // Without $XDG_RUNTIME_DIR the runtime folder lies in the shared temporary folder: nobody
    // made it for us, and one someone else made first must not be used.
    std::string parent = folders::RuntimeFolder().string();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative $XDG_RUNTIME_DIR counts as unset. OwnFolder may replace `parent` with the target
    // of a link, and the subfolder is then built on that resolved path.
    if ((!runtime || runtime[0] != '/') && !OwnFolder(parent, reason)) {
        folder = std::move(parent);
        return false;
    }
    folder = parent + "/" + storage_paths::kRuntimeFolder;
    return OwnFolder(folder, reason);
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The terminating null must fit too: with Linux's 108-byte sun_path, 107 characters are
    // accepted and 108 are refused.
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
        // The source is copied under the lock and called after it is released, so a slow source
        // does not hold up other threads and one that calls Tests_SetPeerUidSource does not
        // deadlock.
        std::lock_guard lock(g_sourceMutex);
        source = g_peerUidSource;
    }
    uid_t uid = 0;
    const bool known = source ? source(fd, uid) : PeerUid(fd, uid);
    // A failed lookup counts as a stranger. Without `known`, the initial uid 0 would match when
    // this process runs as root.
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
        // Readiness can prove false or a signal can interrupt; both lead back to WaitFor, which
        // still applies the same deadline. A read of 0 is the peer's end of stream and fails,
        // since bytes are still owed.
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
        // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE that could
        // end the process. MSG_DONTWAIT keeps a blocking descriptor from holding send past the
        // deadline.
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

// A connection whose request is still incomplete. It owns `fd` until ReadSome closes it or hands
// it on, which sets it to -1. `admitted` stays fixed as the base for every new `deadline`, and
// `missing` is the framer's latest answer, above 0 while the peer waits.
struct SocketListener::Waiting {
    int fd = -1;
    pid_t pid = 0;
    Deadline admitted;
    Deadline deadline;
    std::vector<std::uint8_t> bytes;
    std::size_t missing = 0;
};

SocketListener::~SocketListener() {
    Stop();
}

bool SocketListener::Start(const std::string& path, RequestFramer framer, RequestHandler onRequest,
                           ListenerLimits limits) {
    if (IsListening() || !framer || !onRequest || limits.perProcess == 0 || limits.total == 0) {
        errno = EINVAL;
        return false;
    }
    sockaddr_un address{};
    if (!SocketAddress(path, address))
        return false;
    // bind fails with EADDRINUSE while any file has this name, so the old one goes first.
    unlink(path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // The pipe comes last, so on any failure here there is no pipe to close. errno is saved
    // because close and unlink may overwrite it.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, SOMAXCONN) != 0 || pipe2(wakeFds_, O_CLOEXEC) != 0) {
        const int error = errno;
        close(fd);
        unlink(path.c_str());
        errno = error;
        return false;
    }
    socketFd_ = fd;
    framer_ = std::move(framer);
    onRequest_ = std::move(onRequest);
    limits_ = limits;
    // The thread starts after all fields are set, because Serve reads them without a lock. They
    // must then stay unchanged until Stop has joined it.
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void SocketListener::Admit(std::vector<Waiting>& waiting, int peer) const {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // An empty request tells how many bytes to ask for first. A framer that wants none, or rejects
    // the empty start, leaves nothing to read, so the peer is closed.
    const std::ptrdiff_t first = framer_(std::span<const std::uint8_t>());
    if (!PeerIsThisUser(peer) || getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        first <= 0) {
        close(peer);
        return;
    }
    const auto sameProcess = std::count_if(waiting.begin(), waiting.end(),
                                           [&](const Waiting& w) { return w.pid == credentials.pid; });
    // This check precedes the eviction below, so a process at its own bound cannot push out
    // others. With perProcess 8, a ninth waiting connection from one pid is closed.
    if (static_cast<std::size_t>(sameProcess) >= limits_.perProcess) {
        close(peer);
        return;
    }
    // The front is the oldest: new entries go to the back and Serve keeps the order when it
    // rebuilds the list. Dropping one first keeps the size within `total`.
    if (waiting.size() >= limits_.total) {
        close(waiting.front().fd);
        waiting.erase(waiting.begin());
    }
    Waiting entry;
    entry.fd = peer;
    entry.pid = credentials.pid;
    entry.admitted = std::chrono::steady_clock::now();
    entry.deadline = RequestDeadline(entry.admitted, 0, limits_);
    entry.missing = static_cast<std::size_t>(first);
    waiting.push_back(std::move(entry));
}

Deadline RequestDeadline(Deadline admitted, std::size_t received, const ListenerLimits& limits) {
    // Whole steps only, counted from admission rather than from the last read. With the default
    // limits, 600 KiB received gives 2 steps, so the deadline is 3 × 2000 = 6000 ms after
    // admission. A growthStep of 0 keeps the timeout fixed and avoids dividing by zero.
    const std::size_t steps = limits.growthStep > 0 ? received / limits.growthStep : 0;
    return admitted + limits.requestTimeout * static_cast<std::int64_t>(1 + steps);
}

// Reads until the socket runs dry (true, keep waiting), the request is whole, or the peer fails.
// After false the caller must forget the entry, as its descriptor is closed or belongs to the
// handler.
bool SocketListener::ReadSome(Waiting& peer) const {
    for (;;) {
        const std::size_t have = peer.bytes.size();
        // Never asks for more than is missing, so bytes after the request stay in the socket. With
        // 100000 missing, the first read takes at most 65536; if it gets them all, a framer
        // expecting that same total answers 34464.
        peer.bytes.resize(have + std::min<std::size_t>(peer.missing, 65536));
        const ssize_t got = read(peer.fd, peer.bytes.data() + have, peer.bytes.size() - have);
        peer.bytes.resize(have + static_cast<std::size_t>(got > 0 ? got : 0));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (got <= 0)
            break;
        peer.deadline = RequestDeadline(peer.admitted, peer.bytes.size(), limits_);
        const std::ptrdiff_t missing = framer_(peer.bytes);
        if (missing < 0)
            break;
        if (missing == 0) {
            onRequest_(peer.fd, std::move(peer.bytes));
            peer.fd = -1;
            return false;
        }
        peer.missing = static_cast<std::size_t>(missing);
    }
    close(peer.fd);
    peer.fd = -1;
    return false;
}

void SocketListener::Serve() {
    std::vector<Waiting> waiting;
    std::vector<pollfd> waits;
    for (;;) {
        // The wait list is rebuilt each round: slot 0 is the listening socket, slot 1 the wake
        // pipe, and slot i + 2 belongs to waiting[i].
        waits.assign({{socketFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}});
        Deadline next = Deadline::max();
        for (const Waiting& w : waiting) {
            waits.push_back({w.fd, POLLIN, 0});
            next = std::min(next, w.deadline);
        }
        // Rounded up, so a deadline is not polled for again just before it passes.
        const int timeout = next == Deadline::max() ? -1 : RemainingMs(next) + 1;
        if (poll(waits.data(), waits.size(), timeout) < 0 && errno != EINTR)
            break;
        if (waits[1].revents)
            break;
        const auto now = std::chrono::steady_clock::now();
        std::vector<Waiting> still;
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            Waiting& w = waiting[i];
            const bool ready = waits[i + 2].revents != 0;
            // Reading comes before the deadline check, so bytes that have just arrived can still
            // complete a request or extend its deadline.
            if (ready && !ReadSome(w))
                continue;
            if (w.deadline <= now) {
                close(w.fd);
                continue;
            }
            still.push_back(std::move(w));
        }
        waiting = std::move(still);
        // New peers are admitted only after the loop above, since adding or evicting entries
        // earlier would break the match between `waiting` and `waits`. The queue is emptied until
        // accept4 reports an error such as EAGAIN.
        if (waits[0].revents) {
            for (;;) {
                const int peer = accept4(socketFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (peer < 0) {
                    if (errno == EINTR || errno == ECONNABORTED)
                        continue;
                    break;
                }
                Admit(waiting, peer);
            }
        }
    }
    for (const Waiting& w : waiting)
        close(w.fd);
}

// Does no harm when nothing was started or when called twice. It must not run on the listener's
// own thread, for example from the request handler, because that thread would be joining itself.
void SocketListener::Stop() {
    if (thread_.joinable()) {
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = write(wakeFds_[1], &wake, 1);
        thread_.join();
    }
    // Descriptors are closed after the join, so Serve cannot poll a number that has been reused
    // for something else. Setting them to -1 lets Start be called again.
    for (int* fd : {&socketFd_, &wakeFds_[0], &wakeFds_[1]}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    // The handlers may hold what owns this listener.
    framer_ = nullptr;
    onRequest_ = nullptr;
}

int ConnectToOwnServer(const std::string& path, Deadline deadline) {
    sockaddr_un address{};
    if (!SocketAddress(path, address))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // A Unix socket refuses a non-blocking connect while the server's backlog is full; the
    // server empties it quickly, so try again until the deadline.
    int error = 0;
    while (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = errno;
        // Only a full backlog is worth another try; a missing or dead socket fails at once. When
        // time runs out, EAGAIN is reported as ETIMEDOUT, set after close so that close cannot
        // overwrite it.
        if (error != EAGAIN || std::chrono::steady_clock::now() >= deadline) {
            close(fd);
            errno = error == EAGAIN ? ETIMEDOUT : error;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // What we send (a command line with file names, say) is for a process of this user only.
    if (!PeerIsThisUser(fd)) {
        close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

}  // namespace platform::runtime
