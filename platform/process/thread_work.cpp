#include "platform/process/thread_work.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform::thread_work {
namespace {

std::mutex g_lock;
std::vector<int> g_unwaited;  // threads marked and not yet ended
std::vector<int> g_letGo;     // of those, the ones a close let go

// Unmarks its thread when the thread ends, after the thread's other own objects (made later) are
// gone.
struct Mark {
    int thread = 0;
    ~Mark() {
        std::lock_guard lock(g_lock);
        std::erase(g_unwaited, thread);
        std::erase(g_letGo, thread);
    }
};

// The processor-time clock of a thread of this process, as pthread_getcpuclockid makes it from
// the thread's number (CPUCLOCK_SCHED, per thread).
clockid_t ClockOf(int thread) {
    return static_cast<clockid_t>((~static_cast<unsigned>(thread) << 3) | 6u);
}

}  // namespace

int CurrentThread() {
    return static_cast<int>(syscall(SYS_gettid));
}

void MarkUnwaited() {
    thread_local Mark mark;
    if (mark.thread)
        return;
    mark.thread = CurrentThread();
    std::lock_guard lock(g_lock);
    g_unwaited.push_back(mark.thread);
}

void LetGo(int thread) {
    std::lock_guard lock(g_lock);
    if (std::find(g_unwaited.begin(), g_unwaited.end(), thread) != g_unwaited.end())
        g_letGo.push_back(thread);
}

bool LetGoRunning() {
    std::lock_guard lock(g_lock);
    return !g_letGo.empty();
}

long long WaitedWorkNanoseconds() {
    std::vector<int> skipped;
    {
        std::lock_guard lock(g_lock);
        skipped = g_unwaited;
    }
    skipped.push_back(CurrentThread());
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return 0;
    long long total = 0;
    while (const dirent* entry = readdir(tasks)) {
        char* end = nullptr;
        const long thread = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end || thread <= 0 ||
            std::find(skipped.begin(), skipped.end(), static_cast<int>(thread)) != skipped.end())
            continue;
        // A thread that ended since the folder was read has no clock any more.
        timespec used{};
        if (clock_gettime(ClockOf(static_cast<int>(thread)), &used) == 0)
            total += used.tv_sec * 1'000'000'000LL + used.tv_nsec;
    }
    closedir(tasks);
    return total;
}

}  // namespace platform::thread_work
