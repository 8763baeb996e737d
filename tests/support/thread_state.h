#pragma once
// Whether another thread of this process is asleep (blocked in a wait or a sleep), as the kernel
// tells it: the positive sign that the thread got as far as its wait, where a test would
// otherwise give it "a moment" to do the wrong thing.

#include <chrono>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace penvale::test {

inline pid_t ThisThreadId() {
    return gettid();
}

// The thread's state letter from /proc ('R' running, 'S' asleep...); 0 once it has ended.
inline char ThreadState(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

// Waits until `done()` holds or thread `tid` is asleep; answers whether it is asleep.
template <typename Done>
bool WaitUntilAsleep(pid_t tid, Done done) {
    for (;;) {
        if (done())
            return false;
        if (ThreadState(tid) == 'S')
            return true;
        std::this_thread::yield();
    }
}

}  // namespace penvale::test
