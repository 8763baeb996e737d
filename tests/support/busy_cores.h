#pragma once
// A busy machine for the tests and benches that need one: spinning processes on every core, and
// the machine's load as `uptime` gives it.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace penvale::test {

// `perCore` spinning processes for each core, ended by the destructor (or the process's end).
class Burners {
public:
    explicit Burners(unsigned perCore = 1) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores * perCore; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                // A program ended by a signal leaves none spinning.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
    }
    ~Burners() {
        for (pid_t pid : pids_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    Burners(const Burners&) = delete;
    Burners& operator=(const Burners&) = delete;
    size_t Count() const { return pids_.size(); }

private:
    std::vector<pid_t> pids_;
};

// The load over the last minute; -1 when unread.
inline double LoadNow() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// "load average: 1.00, 2.00, 3.00" as uptime prints it.
inline std::string LoadAverages() {
    double load[3] = {-1, -1, -1};
    char text[64];
    if (getloadavg(load, 3) != 3)
        return "load average: unread";
    std::snprintf(text, sizeof text, "load average: %.2f, %.2f, %.2f", load[0], load[1], load[2]);
    return text;
}

}  // namespace penvale::test
