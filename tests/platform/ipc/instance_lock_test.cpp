#include "platform/ipc/instance_lock.h"

#include "tests/support/temp_scope.h"
#include "tests/support/thread_state.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::InstanceLock;

class InstanceLockTest : public penvale::test::ScopedTest {};

using penvale::test::WaitUntil;

TEST_F(InstanceLockTest, OneHolderAtATime) {
    InstanceLock first;
    InstanceLock second;
    EXPECT_EQ(first.Acquire("Tarvo SFX"), InstanceLock::Result::Acquired);
    EXPECT_EQ(second.Acquire("Tarvo SFX"), InstanceLock::Result::HeldElsewhere);
    EXPECT_EQ(second.Acquire("Other"), InstanceLock::Result::Acquired);
    first.Release();
    InstanceLock third;
    EXPECT_EQ(third.Acquire("Tarvo SFX"), InstanceLock::Result::Acquired);

    struct stat info {};
    ASSERT_EQ(stat((scope_.Runtime() / "velbrook").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(InstanceLockTest, TheHolderHearsRequests) {
    std::atomic<unsigned> last{0};
    std::atomic<int> count{0};
    {
        InstanceLock holder;
        ASSERT_EQ(holder.Acquire("app"), InstanceLock::Result::Acquired);
        ASSERT_TRUE(holder.Listen([&](std::uint32_t code) {
            last = code;
            ++count;
        }));
        EXPECT_TRUE(InstanceLock::Notify("app", 0x401));
        EXPECT_TRUE(WaitUntil([&] { return count == 1; }));
        EXPECT_EQ(last.load(), 0x401u);
        EXPECT_TRUE(InstanceLock::Notify("app", 7));
        EXPECT_TRUE(WaitUntil([&] { return count == 2; }));
    }
    // Released: nobody listens any more, and the socket is gone.
    EXPECT_FALSE(InstanceLock::Notify("app", 1));
    EXPECT_FALSE(fs::exists(scope_.Runtime() / "velbrook" / "app.sock"));
}

TEST_F(InstanceLockTest, RefusesBadNamesAndAFolderOthersCouldReach) {
    InstanceLock lock;
    for (const char* name : {"", "a/b", "..", "."}) {
        errno = 0;
        EXPECT_EQ(lock.Acquire(name), InstanceLock::Result::Failed) << name;
        EXPECT_EQ(errno, EINVAL) << name;
    }
    fs::create_directories(scope_.Runtime() / "velbrook");
    chmod((scope_.Runtime() / "velbrook").c_str(), 0755);
    EXPECT_EQ(lock.Acquire("app"), InstanceLock::Result::Failed);
    EXPECT_EQ(errno, EACCES);
    EXPECT_FALSE(lock.IsHeld());
}

// Without XDG_RUNTIME_DIR the lock lives in a folder of its own in the temporary folder, which
// it makes itself, and one that another user could have made first is refused.
TEST_F(InstanceLockTest, MakesItsOwnRuntimeFolderWithoutXdgRuntimeDir) {
    const std::string saved = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    unsetenv("XDG_RUNTIME_DIR");
    const fs::path runtime = scope_.Temp() / ("velbrook-runtime-" + std::to_string(getuid()));
    fs::create_directories(scope_.Temp());
    {
        InstanceLock first;
        InstanceLock second;
        EXPECT_EQ(first.Acquire("Tarvo SFX"), InstanceLock::Result::Acquired);
        EXPECT_EQ(second.Acquire("Tarvo SFX"), InstanceLock::Result::HeldElsewhere);
        struct stat info {};
        ASSERT_EQ(stat(runtime.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    fs::remove_all(runtime);
    fs::create_directories(runtime);
    chmod(runtime.c_str(), 0777);
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire("Tarvo SFX"), InstanceLock::Result::Failed);
    EXPECT_EQ(errno, EACCES);
    if (!saved.empty())
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

// Starts take turns: a second one waits for the first, and has its turn once the first lets go,
// or ends in whatever way.
TEST_F(InstanceLockTest, StartsTakeTurns) {
    using namespace std::chrono_literals;
    platform::StartLock first;
    ASSERT_TRUE(first.Acquire("penvale", 0ms));
    platform::StartLock second;
    // Refused, a start with patience waits for its turn (seen asleep in its wait) before it gives
    // up; one that gave up at once would never be seen asleep.
    {
        std::atomic<pid_t> tid{0};
        std::atomic<bool> done{false};
        bool acquired = true;
        int error = 0;
        std::thread timed([&] {
            tid = penvale::test::ThisThreadId();
            acquired = second.Acquire("penvale", 2s);
            error = errno;
            done = true;
        });
        while (tid == 0)
            std::this_thread::yield();
        EXPECT_TRUE(penvale::test::WaitUntilAsleep(tid, [&] { return done.load(); }))
            << "the start gave up without waiting for its turn";
        timed.join();
        EXPECT_FALSE(acquired);
        EXPECT_EQ(error, ETIMEDOUT);
    }
    // Another name is another program's turn.
    platform::StartLock other;
    EXPECT_TRUE(other.Acquire("quenby", 0ms));

    std::atomic<bool> taken{false};
    std::atomic<pid_t> waiterId{0};
    std::thread waiter([&] {
        waiterId = penvale::test::ThisThreadId();
        taken = second.Acquire("penvale", 10s);
    });
    // Once the waiter has the lock file open and sleeps between its tries, it has been refused.
    while (waiterId == 0)
        std::this_thread::yield();
    const auto openCount = [] {
        std::size_t n = 0;
        for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            n += fs::read_symlink(fd.path(), ec).filename() == "penvale.start.lock" ? 1 : 0;
        }
        return n;
    };
    while (!taken && openCount() < 2)
        std::this_thread::yield();
    EXPECT_TRUE(penvale::test::WaitUntilAsleep(waiterId, [&] { return taken.load(); }));
    EXPECT_FALSE(taken);
    first.Release();
    waiter.join();
    EXPECT_TRUE(taken);
    second.Release();

    // A holder that is killed lets go too.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::StartLock held;
        const char byte = held.Acquire("penvale", 0ms) ? 1 : 0;
        [[maybe_unused]] const ssize_t written = write(ready[1], &byte, 1);
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    EXPECT_FALSE(second.Acquire("penvale", 50ms));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(second.Acquire("penvale", 5s));
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
