// The watcher of the signals that ask a program to end, with real signals sent to this process.
#include "platform/process/close_signals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using platform::CloseSignalWatcher;

// Only a watcher that never calls would reach it.
constexpr auto kGenerous = std::chrono::seconds(60);

// What the watcher's function was called with, and on which thread.
struct Calls {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> signals;
    std::vector<std::thread::id> threads;

    std::function<void(int)> Function() {
        return [this](int signal) {
            std::lock_guard hold(lock);
            signals.push_back(signal);
            threads.push_back(std::this_thread::get_id());
            changed.notify_all();
        };
    }
    bool WaitFor(std::size_t count) {
        std::unique_lock hold(lock);
        return changed.wait_for(hold, kGenerous, [&] { return signals.size() >= count; });
    }
};

bool DefaultAction(int signal) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    return action.sa_handler == SIG_DFL;
}

TEST(CloseSignalWatcher, EachSignalIsCalledWithItsNumberOnTheWatchersThreadAndTheDefaultComesBack) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Calls calls;
        {
            CloseSignalWatcher watcher(calls.Function());
            ASSERT_TRUE(watcher.Watching());
            EXPECT_FALSE(DefaultAction(signal)) << signal;
            ASSERT_EQ(raise(signal), 0);
            ASSERT_TRUE(calls.WaitFor(1)) << signal;
        }
        EXPECT_EQ(calls.signals, std::vector<int>{signal});
        EXPECT_NE(calls.threads.front(), std::this_thread::get_id()) << "called in the signal handler";
        for (const int other : {SIGTERM, SIGINT, SIGHUP})
            EXPECT_TRUE(DefaultAction(other)) << other << " after watching " << signal;
    }
}

bool Blocked(int signal) {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, signal) == 1;
}

// The handler never runs on the thread that waits for its byte (a sanitizer's runtime holds a
// signal for a thread in read() until the read returns), and the caller's own mask is as it was.
TEST(CloseSignalWatcher, TheWatchersThreadHasTheSignalsBlockedAndTheCallerKeepsItsMask) {
    ASSERT_FALSE(Blocked(SIGTERM));
    Calls calls;
    std::vector<bool> blockedThere;
    CloseSignalWatcher watcher([&](int signal) {
        blockedThere = {Blocked(SIGTERM), Blocked(SIGINT), Blocked(SIGHUP)};
        calls.Function()(signal);
    });
    ASSERT_TRUE(watcher.Watching());
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        EXPECT_FALSE(Blocked(signal)) << signal;
    ASSERT_EQ(raise(SIGINT), 0);
    ASSERT_TRUE(calls.WaitFor(1));
    EXPECT_EQ(blockedThere, (std::vector<bool>{true, true, true}));
}

// While one watches, a second is idle; once the first is gone, a new one watches.
TEST(CloseSignalWatcher, OneWatchesAtATime) {
    Calls first, second;
    {
        CloseSignalWatcher watcher(first.Function());
        CloseSignalWatcher idle(second.Function());
        EXPECT_TRUE(watcher.Watching());
        EXPECT_FALSE(idle.Watching());
        ASSERT_EQ(raise(SIGTERM), 0);
        ASSERT_TRUE(first.WaitFor(1));
    }
    EXPECT_TRUE(second.signals.empty());
    Calls third;
    CloseSignalWatcher again(third.Function());
    EXPECT_TRUE(again.Watching());
    ASSERT_EQ(raise(SIGHUP), 0);
    ASSERT_TRUE(third.WaitFor(1));
    EXPECT_EQ(third.signals, std::vector<int>{SIGHUP});
}

// The first signal begins the program's close; a second one, while that close hangs, ends the
// process as the signal does by default.
TEST(CloseSignalWatcherDeathTest, ASecondSignalEndsTheProcessAsByDefault) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                Calls calls;
                CloseSignalWatcher watcher(calls.Function());
                raise(signal);
                if (!calls.WaitFor(1))
                    std::_Exit(3);
                raise(signal);
                std::_Exit(2);
            },
            testing::KilledBySignal(signal), "")
            << signal;
    }
}

void SayLastWords(int) {
    const char line[] = "last words\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
}

// A program that notes the signals from its start: one that comes before any watcher neither ends
// it nor is lost (the first watcher gets it), a watcher's end leaves them noted, and the second one
// ends the process as by default, after the function it asked for. In a process of its own, since
// the noting stays for the process's life.
TEST(CloseSignalWatcherDeathTest, ANotedSignalWaitsForTheWatcherAndTheSecondEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CloseSignalWatcher::NoteSignals();
            raise(SIGTERM);
            if (!CloseSignalWatcher::Signalled())
                std::_Exit(3);
            Calls calls;
            {
                CloseSignalWatcher watcher(calls.Function());
                if (!calls.WaitFor(1) || calls.signals != std::vector<int>{SIGTERM})
                    std::_Exit(4);
            }
            if (DefaultAction(SIGTERM))
                std::_Exit(5);
            CloseSignalWatcher again(calls.Function());
            CloseSignalWatcher::RunOnSecondSignal(SayLastWords);
            raise(SIGHUP);
            std::_Exit(2);
        },
        testing::KilledBySignal(SIGHUP), "last words");
}

}  // namespace
