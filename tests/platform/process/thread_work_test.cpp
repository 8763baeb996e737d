// Whose work a close waits for: the processor time of the process's threads but the marked ones,
// and the threads a close let go, counted until they end. Real threads at work.
#include "platform/process/thread_work.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

namespace work = platform::thread_work;

constexpr auto kGenerous = std::chrono::seconds(60);
constexpr long long kBusy = 200'000'000;  // of a spinning thread's processor time

long long Nanoseconds(clockid_t clock) {
    timespec used{};
    clock_gettime(clock, &used);
    return used.tv_sec * 1'000'000'000LL + used.tv_nsec;
}

// A thread that spins until it has used kBusy of processor time, marked or not; answers how much
// it used and how much the waited work grew meanwhile, as the calling thread sees it.
struct Grown {
    long long thread = 0, waited = 0;
};
Grown SpinOnce(bool marked) {
    std::atomic<bool> stop{false};
    std::atomic<bool> ready{false};
    clockid_t clock{};
    std::thread spinner([&] {
        if (marked)
            work::MarkUnwaited();
        pthread_getcpuclockid(pthread_self(), &clock);
        ready = true;
        volatile unsigned long sum = 0;
        while (!stop)
            for (int i = 0; i < 10000; ++i)
                sum = sum + static_cast<unsigned long>(i);
    });
    const auto end = std::chrono::steady_clock::now() + kGenerous;
    while (!ready && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    Grown grown;
    const long long threadBefore = Nanoseconds(clock);
    const long long waitedBefore = work::WaitedWorkNanoseconds();
    while (Nanoseconds(clock) - threadBefore < kBusy && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    grown.waited = work::WaitedWorkNanoseconds() - waitedBefore;
    grown.thread = Nanoseconds(clock) - threadBefore;
    stop = true;
    spinner.join();
    return grown;
}

TEST(ThreadWork, AThreadsWorkCountsUnlessItIsMarkedAsOneNoCloseWaitsFor) {
    const Grown plain = SpinOnce(false);
    ASSERT_GE(plain.thread, kBusy);
    // Its time is part of the sum, whatever else ran.
    EXPECT_GE(plain.waited, kBusy - plain.thread / 10) << plain.waited << " of " << plain.thread;

    const Grown marked = SpinOnce(true);
    ASSERT_GE(marked.thread, kBusy);
    // Only the test's other threads, which wait, count.
    EXPECT_LT(marked.waited, marked.thread / 2) << marked.waited << " of " << marked.thread;
}

TEST(ThreadWork, AThreadLetGoCountsAsRunningUntilItEnds) {
    std::mutex lock;
    std::condition_variable changed;
    int id = 0;
    bool release = false;
    std::thread marked([&] {
        work::MarkUnwaited();
        std::unique_lock hold(lock);
        id = work::CurrentThread();
        changed.notify_all();
        changed.wait_for(hold, kGenerous, [&] { return release; });
    });
    {
        std::unique_lock hold(lock);
        ASSERT_TRUE(changed.wait_for(hold, kGenerous, [&] { return id != 0; }));
    }
    EXPECT_FALSE(work::LetGoRunning());
    // A thread not marked is never let go.
    work::LetGo(work::CurrentThread());
    EXPECT_FALSE(work::LetGoRunning());
    work::LetGo(id);
    EXPECT_TRUE(work::LetGoRunning());
    {
        std::lock_guard hold(lock);
        release = true;
    }
    changed.notify_all();
    marked.join();
    EXPECT_FALSE(work::LetGoRunning());
}

}  // namespace
