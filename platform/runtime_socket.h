#pragma once
// What the instance lock and the message endpoints share: the private runtime folder of the
// program family, Unix socket addresses in it, the peer check and reads and writes bounded in
// time. Internal to the platform layer.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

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

}  // namespace platform::runtime
