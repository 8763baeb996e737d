#pragma once
// Work a window test runs on a thread of its own, as another process would, while the GUI thread
// answers it.
#include "tests/support/window_test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace penvale::test {

// Runs `work` on a thread of its own while this (the GUI) thread goes on answering events: its
// result once it ended. When it does not end within the wait the test fails there, naming
// `what`, and the thread is left to end by itself (joining it would wait for this thread's
// answer).
template <class Result>
std::optional<Result> OffThread(std::function<Result()> work, const std::string& what) {
    struct Shared {
        std::atomic<bool> done{false};
        Result result{};
    };
    auto shared = std::make_shared<Shared>();
    std::thread thread([shared, work = std::move(work)] {
        shared->result = work();
        shared->done = true;
    });
    if (!WaitFor([&] { return shared->done.load(); })) {
        thread.detach();
        ADD_FAILURE() << what << " was not answered within the wait";
        return std::nullopt;
    }
    thread.join();
    return shared->result;
}

}  // namespace penvale::test
