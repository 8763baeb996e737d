#pragma once
// One running instance per user of a named program: a lock file held with flock in
// $XDG_RUNTIME_DIR/velbrook/ (folder mode 0700), and a Unix socket beside it through which a
// later start asks the holder to come forward. Requests are accepted only from processes of the
// same user, and sent only to a holder of the same user. Reports failure through its results and errno; logs
// nothing.

#include "platform/ipc/runtime_socket.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class InstanceLock {
public:
    enum class Result { Acquired, HeldElsewhere, Failed };

    InstanceLock() = default;
    ~InstanceLock();  // releases
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock of `name`, a plain file name (Failed with EINVAL when it holds "/").
    Result Acquire(std::string_view name);
    bool IsHeld() const { return lockFd_ >= 0; }
    // While the lock is held: `onRequest` runs on a thread of this object's for each request
    // another process of this user sends. False when the socket cannot be opened.
    bool Listen(std::function<void(std::uint32_t code)> onRequest);
    // Stops listening and gives the lock up, so another process can take it.
    void Release();

    // Sends a request to the holder of `name`; false when no holder listens.
    static bool Notify(std::string_view name, std::uint32_t code);

private:
    int lockFd_ = -1;
    std::string socketPath_;
    runtime::SocketListener listener_;
};

// The claim of a program's one running process: a flock on a file in the runtime folder, which the
// kernel lets go of when the process ends, however it ends. The program holds it from before it
// looks for a running instance until its process ends; a start that finds it held waits for the
// holder instead of racing it.
class StartLock {
public:
    StartLock() = default;
    ~StartLock();  // releases
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;

    // Waits at most `patience` for the lock of `name` (a plain file name); false with errno
    // (ETIMEDOUT when another start held it all the while).
    bool Acquire(std::string_view name, std::chrono::milliseconds patience);
    bool IsHeld() const { return lockFd_ >= 0; }
    void Release();

private:
    int lockFd_ = -1;
};

}  // namespace platform
