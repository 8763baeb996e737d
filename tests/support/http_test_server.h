#pragma once
// A small HTTP/1.1 server for download tests, on 127.0.0.1 only and an ephemeral port. It serves
// the routes a test gives it, one connection at a time on a thread of its own, and can send a body
// slowly, drop the connection part-way, or redirect.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace penvale::test {

class HttpTestServer {
public:
    // What a path answers; built with the setters, e.g. Route().Body(text).DropAfter(100).
    struct Route {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Length
        // Bytes of the body sent before the connection is closed (the declared length stays that
        // of the whole body); npos sends it all.
        std::size_t dropAfter = std::string::npos;
        std::size_t chunk = 65536;  // bytes per send
        int pauseMs = 0;            // pause after every chunk
        bool declareLength = true;  // false: no Content-Length, the close ends the body
        // After this many bytes of the body nothing is sent for stallMs, unless the client hangs
        // up first; then the rest follows. npos: no stall.
        std::size_t stallAfter = std::string::npos;
        int stallMs = 0;

        Route& Status(int value) { return status = value, *this; }
        Route& Body(std::string value) { return body = std::move(value), *this; }
        Route& Header(std::string name, std::string value) {
            headers.emplace_back(std::move(name), std::move(value));
            return *this;
        }
        Route& DropAfter(std::size_t bytes) { return dropAfter = bytes, *this; }
        Route& Paced(std::size_t bytes, int ms) { return chunk = bytes, pauseMs = ms, *this; }
        Route& WithoutLength() { return declareLength = false, *this; }
        Route& StallAfter(std::size_t bytes, int ms) { return stallAfter = bytes, stallMs = ms, *this; }
    };

    HttpTestServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~HttpTestServer() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0)
            ::close(listener_);
    }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool Running() const { return port_ != 0; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void Serve(const std::string& path, Route route) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(route);
    }
    // Of the first `count` stalls served, in order: whether the client hung up before the stall
    // was over. Waits for them to end, as each does by the server's own count.
    std::vector<bool> StallsTheClientLeft(std::size_t count) const {
        std::unique_lock lock(mutex_);
        stallEnded_.wait(lock, [&] { return stallsLeft_.size() >= count; });
        return stallsLeft_;
    }
    // Paths asked for, in order.
    std::vector<std::string> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Run() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            Answer(client);
            ::close(client);
        }
    }

    void Answer(int client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                return;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        const std::size_t start = request.find(' ');
        const std::size_t end = request.find(' ', start + 1);
        if (start == std::string::npos || end == std::string::npos)
            return;
        const std::string path = request.substr(start + 1, end - start - 1);
        Route route;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(path);
            auto found = routes_.find(path);
            if (found == routes_.end())
                route = Route().Status(404).Body("not here");
            else
                route = found->second;
        }
        std::string head = "HTTP/1.1 " + std::to_string(route.status) + " Status\r\nConnection: close\r\n";
        if (route.declareLength)
            head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
        for (const auto& [name, value] : route.headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";
        if (!Send(client, head.data(), head.size()))
            return;
        const std::size_t total = std::min(route.dropAfter, route.body.size());
        for (std::size_t sent = 0; sent < total && !stop_;) {
            if (sent == route.stallAfter) {
                const bool left = ClientHangsUpWithin(client, route.stallMs);
                {
                    std::lock_guard lock(mutex_);
                    stallsLeft_.push_back(left);
                }
                stallEnded_.notify_all();
                if (left)
                    return;
            }
            std::size_t n = std::min(route.chunk, total - sent);
            if (sent < route.stallAfter)
                n = std::min(n, route.stallAfter - sent);
            if (!Send(client, route.body.data() + sent, n))
                return;
            sent += n;
            if (route.pauseMs > 0)  // not a wait: paces a slow server
                std::this_thread::sleep_for(std::chrono::milliseconds(route.pauseMs));
        }
    }

    // Whether the client closes its end within ms (the server's own count of its waits).
    bool ClientHangsUpWithin(int client, int ms) const {
        for (int waited = 0; waited < ms && !stop_; waited += 50) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char byte;
                if (::recv(client, &byte, 1, MSG_DONTWAIT) <= 0)
                    return true;
            }
        }
        return false;
    }

    static bool Send(int client, const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::send(client, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    int listener_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::vector<std::string> requests_;
    std::vector<bool> stallsLeft_;
    mutable std::condition_variable stallEnded_;
};

}  // namespace penvale::test
