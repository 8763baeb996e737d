#pragma once
// What the instance lock and the message endpoints share: the private runtime folder of the
// program family, Unix socket addresses in it, the peer check and reads and writes bounded in
// time. Internal to the platform layer.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>
#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>

struct sockaddr_un;

namespace platform::runtime {

// $XDG_RUNTIME_DIR/velbrook, made 0700 when missing; false (errno set) when it exists but is not
// a folder of this user's closed to others. A link of this user's to such a folder stands for it
// (`folder` is then the folder it leads to). On failure `folder` is the folder refused and
// `reason`, when given, says why in a few words.
bool PrivateFolder(std::string& folder, std::string* reason = nullptr);

// False with ENAMETOOLONG when the path does not fit a socket address.
bool SocketAddress(const std::string& path, sockaddr_un& address);

// The uid of the process at the other end of a connected socket (SO_PEERCRED).
bool PeerUid(int fd, uid_t& uid);
// Whether the peer of a connected socket runs as this user. Tests replace the uid source to act
// as a peer of another user.
bool PeerIsThisUser(int fd);
using PeerUidSource = std::function<bool(int fd, uid_t& uid)>;
void Tests_SetPeerUidSource(PeerUidSource source);

using Deadline = std::chrono::steady_clock::time_point;
// Reads or writes exactly `size` bytes before the deadline (Deadline::max(): none); false on
// time-out, error or end.
bool ReadExactly(int fd, void* data, std::size_t size, Deadline deadline);
bool WriteExactly(int fd, const void* data, std::size_t size, Deadline deadline);

// The bounds a listener keeps its peers to, so that idle or slow peers cannot crowd out the others.
struct ListenerLimits {
    // A peer that has not sent its whole request by then is dropped; every `growthStep` bytes
    // that arrive add as much again, so a large request that keeps coming is read to its end
    // while one that stalls is still dropped.
    std::chrono::milliseconds requestTimeout{2000};
    std::size_t growthStep = 256 * 1024;
    // Connections one process may have waiting at once; more are closed at once.
    std::size_t perProcess = 8;
    // Connections waiting at once in all; the oldest makes way for a new one.
    std::size_t total = 128;
};

// The time by which a peer admitted at `admitted`, with `received` bytes of its request read so
// far, must have sent the rest.
Deadline RequestDeadline(Deadline admitted, std::size_t received, const ListenerLimits& limits);

// A listening Unix socket and the thread that serves its connections until Stop. The thread
// reads every waiting connection at once without blocking on any: each has its own deadline.
class SocketListener {
public:
    // How many bytes the request that starts with `received` still lacks: 0 when it is whole, -1
    // when it can never become a valid one (the peer is then dropped).
    using RequestFramer = std::function<std::ptrdiff_t(std::span<const std::uint8_t> received)>;
    // Takes a whole request of a peer of this user, and the peer's descriptor (non-blocking),
    // which it then owns. Runs on the listener's thread, so it must not wait for long.
    using RequestHandler = std::function<void(int peer, std::vector<std::uint8_t> request)>;

    SocketListener() = default;
    ~SocketListener();  // stops
    SocketListener(const SocketListener&) = delete;
    SocketListener& operator=(const SocketListener&) = delete;

    // Listens at `path`, replacing a socket left there (the caller knows it is stale). Peers of
    // other users are closed unread. False (errno set, nothing left behind) when the socket
    // cannot be opened.
    bool Start(const std::string& path, RequestFramer framer, RequestHandler onRequest,
               ListenerLimits limits = {});
    bool IsListening() const { return socketFd_ >= 0; }
    // Ends the thread, closes the socket and the waiting connections and forgets the handlers;
    // the socket file stays.
    void Stop();

private:
    struct Waiting;
    void Serve();
    void Admit(std::vector<Waiting>& waiting, int peer) const;
    // Reads what `peer` has sent; false when it is to be dropped, or was handed on.
    bool ReadSome(Waiting& peer) const;

    int socketFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    RequestFramer framer_;
    RequestHandler onRequest_;
    ListenerLimits limits_;
    std::thread thread_;
};

// Connects to the Unix socket at `path` (retrying a full backlog until the deadline) and checks
// that a process of this user serves it, before anything is sent. The descriptor is
// non-blocking; -1 with errno (EPERM for a server of another user) on failure.
int ConnectToOwnServer(const std::string& path, Deadline deadline);

}  // namespace platform::runtime
