#pragma once
// What the instance lock and the message endpoints share: the private runtime folder of the
// program family, Unix socket addresses in it, the peer check and reads and writes bounded in
// time. Internal to the platform layer.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>

struct sockaddr_un;

namespace platform::runtime {

// $XDG_RUNTIME_DIR/velbrook, made 0700 when missing; false (errno set) when it exists but is not
// a folder of this user's closed to others.
bool PrivateFolder(std::string& folder);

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
// Reads or writes exactly `size` bytes before the deadline; false on time-out, error or end.
bool ReadExactly(int fd, void* data, std::size_t size, Deadline deadline);
bool WriteExactly(int fd, const void* data, std::size_t size, Deadline deadline);

// A listening Unix socket and the thread that accepts its connections until Stop.
class SocketListener {
public:
    using PeerHandler = std::function<void(int peer)>;

    SocketListener() = default;
    ~SocketListener();  // stops
    SocketListener(const SocketListener&) = delete;
    SocketListener& operator=(const SocketListener&) = delete;

    // Listens at `path`, replacing a socket left there (the caller knows it is stale), and runs
    // `onPeer` on the listener's thread for each connection; `onPeer` owns the peer's descriptor.
    // False (errno set, nothing left behind) when the socket cannot be opened.
    bool Start(const std::string& path, int backlog, PeerHandler onPeer);
    bool IsListening() const { return socketFd_ >= 0; }
    // Ends the thread, closes the socket and forgets the handler; the socket file stays.
    void Stop();

private:
    void Serve();

    int socketFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    PeerHandler onPeer_;
    std::thread thread_;
};

}  // namespace platform::runtime
