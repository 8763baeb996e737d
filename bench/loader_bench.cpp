// The first moment of a start: from the exec to the program's first instruction, the dynamic
// loader's time (mapping the libraries, relocating them), in which a close signal still ends a
// start as the signal does by default. The program's first instruction takes the close signals
// (app/main.cpp), so a run ends at the process's first rt_sigaction: a seccomp filter set before
// the exec ends the process there (SIGSYS, no core file) and nothing of the program runs: no
// display, no settings, no files. A run is timed from just before the exec to the reaping of the
// process (the reaping's own wake-up is in it: on a busy machine a few ms), with the CPU time the
// process had; the rest is time it waited for a core or for the disk.
//
// Next to penvale, in turns: another build's penvale when one is named (say the one before a
// change), and two yardsticks that do nothing but take a signal at their first instruction:
// loader_bench_wx, linking the wxWidgets libraries penvale links (and so all that they bring),
// and loader_bench_probe, linking the C++ library alone. Each one's ratio to penvale is the median
// of the paired ratios. Two series: the machine as it is, then with `burners-per-core` spinning
// processes on every core (0: no second series); the load, as uptime gives it, is printed with
// each. Then the loader's own count of one start of each (LD_DEBUG): objects mapped and
// relocations. (Its time count is not used: on these machines it says 10-12 ms where the exec to
// the first instruction takes 85-125 ms, both read from the time stamp counter.)
//
//   build/default/bin/loader_bench [runs [burners-per-core [other-penvale]]]
// One start to the first instruction, for a timer of whole processes (ends 0 when it got there):
//   build/default/bin/loader_bench --once PROGRAM
#include "tests/support/busy_cores.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace penvale::test;
using Clock = std::chrono::steady_clock;

struct Run {
    bool reached = false;  // ended at its first rt_sigaction
    double ms = -1;        // exec to there
    double cpuMs = -1;
};

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// In the child, between fork and exec: from the exec on, the first rt_sigaction ends the process.
bool EndAtFirstSignalAction() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rt_sigaction, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    // A limit of one byte writes no core file, to a file or to a pipe's handler.
    const rlimit noCore{1, 1};
    return setrlimit(RLIMIT_CORE, &noCore) == 0 && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// One start of `program`, with `extraEnvironment` added to the bench's own.
Run StartToFirstInstruction(const std::string& program,
                            const std::vector<std::string>& extraEnvironment = {}) {
    Run run;
    std::vector<std::string> environment(extraEnvironment);
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string argument0 = program;
    char* argv[] = {argument0.data(), nullptr};
    // The child's time stamp just before its exec.
    auto* stamp = static_cast<Clock::time_point*>(
        mmap(nullptr, sizeof(Clock::time_point), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (stamp == MAP_FAILED)
        return run;
    const pid_t pid = fork();
    if (pid == 0) {
        if (!EndAtFirstSignalAction())
            _exit(126);
        *stamp = Clock::now();
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        run.ms = Ms(Clock::now() - *stamp);
        run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        run.reached = WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS;
    }
    munmap(stamp, sizeof(Clock::time_point));
    return run;
}

struct Program {
    std::string name;
    std::string path;
};

double Quantile(std::vector<double> values, double q) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(q * (values.size() - 1) + 0.5)];
}

void Series(const std::vector<Program>& programs, int runs, const std::string& title) {
    const size_t n = programs.size();
    std::vector<std::vector<double>> ms(n), cpu(n), wait(n), ratio(n);
    const std::string loadBefore = LoadAverages();
    for (int r = 0; r < runs; ++r) {
        std::vector<Run> results(n);
        for (size_t k = 0; k < n; ++k) {
            const size_t which = (r + k) % n;
            results[which] = StartToFirstInstruction(programs[which].path);
            if (!results[which].reached)
                std::fprintf(stderr, "run %d of %s did not reach its first instruction\n", r,
                             programs[which].name.c_str());
        }
        for (size_t k = 0; k < n; ++k) {
            if (!results[k].reached)
                continue;
            ms[k].push_back(results[k].ms);
            cpu[k].push_back(results[k].cpuMs);
            wait[k].push_back(results[k].ms - results[k].cpuMs);
            if (results[0].reached)
                ratio[k].push_back(results[k].ms / results[0].ms);
        }
    }
    std::printf("%s; %d runs in turns\n  before: %s\n  after:  %s\n", title.c_str(), runs, loadBefore.c_str(),
                LoadAverages().c_str());
    std::printf("  %-30s %8s %8s %8s %8s %8s %8s\n", "exec to first instruction, ms", "min", "median", "90%",
                "max", "CPU", "waited");
    for (size_t k = 0; k < n; ++k) {
        if (ms[k].empty())
            continue;
        std::printf("  %-30s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f", programs[k].name.c_str(),
                    Quantile(ms[k], 0), Quantile(ms[k], 0.5), Quantile(ms[k], 0.9), Quantile(ms[k], 1),
                    Quantile(cpu[k], 0.5), Quantile(wait[k], 0.5));
        if (k > 0)
            std::printf("  %.2fx penvale (%.2f-%.2f)", Quantile(ratio[k], 0.5), Quantile(ratio[k], 0),
                        Quantile(ratio[k], 1));
        std::printf("\n");
    }
}

// The loader's report of one start, as "name: value" pairs; one of its lines for every object it
// maps is counted as "objects".
std::map<std::string, std::string> LoaderStatistics(const std::string& program, const char* what) {
    std::map<std::string, std::string> values;
    const fs::path folder = fs::temp_directory_path() / ("loader_bench." + std::to_string(getpid()));
    fs::create_directories(folder);
    StartToFirstInstruction(program,
                            {std::string("LD_DEBUG=") + what, "LD_DEBUG_OUTPUT=" + (folder / "ld").string()});
    int objects = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (line.find("generating link map") != std::string::npos)
                ++objects;
            const size_t colon = line.rfind(": ");
            const size_t tab = line.find('\t');
            if (colon == std::string::npos || tab == std::string::npos || colon < tab)
                continue;
            std::string name = line.substr(tab + 1, colon - tab - 1);
            name.erase(0, name.find_first_not_of(' '));
            values[name] = line.substr(colon + 2);
        }
    }
    fs::remove_all(folder);
    values["objects"] = std::to_string(objects);
    return values;
}

void PrintStatistics(const Program& program) {
    auto stats = LoaderStatistics(program.path, "statistics");
    // The files' lines slow the loader down: counted in a start of their own.
    const std::string objects = LoaderStatistics(program.path, "files")["objects"];
    std::printf(
        "  %s: %s objects besides the program and the loader; relocations: %s symbol, %s of them "
        "from cache, %s relative\n",
        program.name.c_str(), objects.c_str(), stats["number of relocations"].c_str(),
        stats["number of relocations from cache"].c_str(), stats["number of relative relocations"].c_str());
}

std::string InFolderOfThisBench(const std::string& name) {
    return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--once") == 0)
        return StartToFirstInstruction(fs::absolute(argv[2]).string()).reached ? 0 : 1;
    const int runs = std::clamp(argc > 1 ? std::atoi(argv[1]) : 21, 1, 1000);
    const unsigned perCore = std::clamp(argc > 2 ? std::atoi(argv[2]) : 1, 0, 64);
    std::vector<Program> programs = {{"penvale", InFolderOfThisBench("penvale")}};
    if (argc > 3)
        programs.push_back({"other penvale", fs::absolute(argv[3]).string()});
    for (const char* yardstick : {"loader_bench_wx", "loader_bench_probe"})
        programs.push_back({yardstick, InFolderOfThisBench(yardstick)});
    for (const Program& program : programs) {
        if (!StartToFirstInstruction(program.path).reached) {
            std::fprintf(stderr, "%s does not reach its first instruction here\n", program.path.c_str());
            return 1;
        }
        std::printf("%s: %s\n", program.name.c_str(), program.path.c_str());
    }
    std::printf("%u cores\n", std::max(1u, std::thread::hardware_concurrency()));
    Series(programs, runs, "the machine as it is");
    if (perCore > 0) {
        Burners burners(perCore);
        Series(programs, runs,
               "with " + std::to_string(burners.Count()) + " spinning processes (" + std::to_string(perCore) +
                   " per core)");
    }
    std::printf("the loader's own count, one start each:\n");
    for (const Program& program : programs)
        PrintStatistics(program);
    return 0;
}
