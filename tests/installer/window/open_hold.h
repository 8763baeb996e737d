#pragma once
// Holds a program at a moment of its own: fanotify makes every open of a file in the watched
// folders wait for this test's answer, which a thread of the watch gives. `decide` sees each open
// (the opening process and the file) and answers whether to hold it until Release(); it may act
// there too (kill the opener). Needs CAP_SYS_ADMIN: Error() says why it cannot watch.

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/fanotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quenby::test {

class OpenHold {
public:
    using Decide = std::function<bool(pid_t opener, const std::filesystem::path& file)>;

    OpenHold(const std::vector<std::filesystem::path>& folders, Decide decide) : decide_(std::move(decide)) {
        watch_ = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
        if (watch_ < 0) {
            error_ = std::string("fanotify is not available: ") + std::strerror(errno);
            return;
        }
        for (const std::filesystem::path& folder : folders) {
            if (fanotify_mark(watch_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                              folder.c_str()) != 0) {
                error_ = std::string("fanotify cannot hold opens: ") + std::strerror(errno);
                return;
            }
        }
        thread_ = std::thread([this] { Run(); });
    }
    ~OpenHold() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (watch_ >= 0)
            close(watch_);
    }
    OpenHold(const OpenHold&) = delete;
    OpenHold& operator=(const OpenHold&) = delete;

    const std::string& Error() const { return error_; }
    bool Held() const { return held_; }
    // Lets the held open go on.
    void Release() { release_ = true; }

private:
    void Allow(int fd) {
        fanotify_response answer{fd, FAN_ALLOW};
        (void)!write(watch_, &answer, sizeof answer);
        close(fd);
    }

    void Run() {
        int heldFd = -1;
        while (!stop_) {
            if (heldFd >= 0 && release_) {
                Allow(heldFd);
                heldFd = -1;
            }
            pollfd ready{watch_, POLLIN, 0};
            if (poll(&ready, 1, 20) <= 0)
                continue;
            alignas(fanotify_event_metadata) char buffer[4096];
            const ssize_t length = read(watch_, buffer, sizeof buffer);
            auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
            for (ssize_t left = length; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
                if (event->fd < 0)
                    continue;
                std::error_code ec;
                const std::filesystem::path opened =
                    std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(event->fd), ec);
                if (!held_ && decide_(event->pid, opened)) {
                    heldFd = event->fd;
                    held_ = true;
                    continue;
                }
                Allow(event->fd);
            }
        }
        if (heldFd >= 0)
            Allow(heldFd);
    }

    Decide decide_;
    int watch_ = -1;
    std::string error_;
    std::thread thread_;
    std::atomic<bool> held_{false};
    std::atomic<bool> release_{false};
    std::atomic<bool> stop_{false};
};

}  // namespace quenby::test
