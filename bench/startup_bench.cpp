// What a user waits for: penvale as installed (its default settings, a fresh home folder each
// run) next to a bare wxWidgets program that shows one frame (startup_bench_bare, which links
// wxWidgets only). Each run is timed from outside the process: from starting it to the window
// manager's listing of its main window (_NET_CLIENT_LIST) and to the first paint of that window
// (the X server's damage report on it), and from the close
// request (the window manager's WM_DELETE_WINDOW message) to the end of the process; its
// resident memory is read once it has been idle for a moment after the first paint. The two
// programs run in pairs, in turns, and the medians of the pair ratios are printed. One unmeasured
// start of the bare program comes first: the first GTK program on a display loads the GL driver.
// Everything waits on events (the X connection, a pidfd), never polls.
//
// Two program names from the bench's folder may follow the runs, the measured one and its
// yardstick (by default penvale and startup_bench_bare); startup_bench_menus is a window with
// menus, icon-theme pictures and a text field, which tells what any such window costs, and
// startup_bench_gtk a bare GTK window, which tells what wxWidgets adds to any start. Its CPU time
// (all its threads) to the first paint is printed too.
//
// Needs an X server with a window manager, for example:
//   tests/support/run_in_xvfb.sh --wm build/default/bin/startup_bench [runs [program yardstick]]
#include "x_watch.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace penvale::bench;

constexpr int kTimeoutMs = 30000;
// How long a program must have been shown before its memory counts as idle.
constexpr int kIdleMs = 500;

struct Times {
    double listedMs = -1;
    double shownMs = -1;
    double cpuMs = -1;  // all its threads, up to the first paint
    double closedMs = -1;
    double idleMiB = -1;
};

Times MeasureOnce(XWatch& x, const std::string& program) {
    Times times;
    FreshRun run({program});
    if (!run.Running())
        return times;
    const pid_t pid = run.Pid();
    const int pidfd = run.Pidfd();
    const auto started = run.Started();
    Window window = None;
    bool exited = false;
    const auto deadline = started + std::chrono::milliseconds(kTimeoutMs);
    while (window == None && !exited) {
        window = x.Handle(pid);
        if (window != None)
            break;
        pollfd fds[2] = {{x.Fd(), POLLIN, 0}, {pidfd, POLLIN, 0}};
        if (poll(fds, 2, x.PollTimeout(RemainingMs(deadline))) == 0 && !x.Queued())
            break;
        exited = fds[1].revents & POLLIN;
    }
    if (window != None) {
        times.shownMs = MsSince(started);
        times.cpuMs = CpuMs(pid);
        // The window manager lists the window as it takes it on, before its first paint.
        Clock::time_point listed;
        if (x.ListedAt(pid, listed))
            times.listedMs = std::chrono::duration<double, std::milli>(listed - started).count();
        // Idle for a moment: memory as it stays while nobody does anything.
        if (!WaitForExit(pidfd, Clock::now() + std::chrono::milliseconds(kIdleMs))) {
            times.idleMiB = StatusMiB(pid);
            const auto closing = Clock::now();
            x.Close(window);
            if (WaitForExit(pidfd, closing + std::chrono::milliseconds(kTimeoutMs)))
                times.closedMs = MsSince(closing);
        }
    }
    run.End();
    x.Forget();
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = std::clamp(argc > 1 ? std::atoi(argv[1]) : 10, 1, 100);
    XWatch x;
    if (!x.Open()) {
        std::fprintf(stderr, "needs an X server with the DAMAGE extension (DISPLAY)\n");
        return 2;
    }
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string names[2] = {argc > 3 ? argv[2] : "penvale", argc > 3 ? argv[3] : "startup_bench_bare"};
    std::string programs[2];
    for (int k = 0; k < 2; ++k) {
        // Names only: the programs are the bench's neighbours.
        if (names[k].empty() || names[k].find('/') != std::string::npos || !fs::exists(folder / names[k])) {
            std::fprintf(stderr, "no program %s beside the bench\n", names[k].c_str());
            return 2;
        }
        programs[k] = (folder / names[k]).string();
    }
    StoreGtkVisuals(x, (folder / "startup_bench_bare").string());
    std::vector<double> listed[2], shown[2], cpu[2], closed[2], idle[2], listedRatio, shownRatio, cpuRatio,
        closedRatio, idleRatio;
    for (int run = 0; run < runs; ++run) {
        Times t[2];
        // Turns: neither program always runs first.
        for (int k = 0; k < 2; ++k) {
            const int which = (run + k) % 2;
            t[which] = MeasureOnce(x, programs[which]);
            if (t[which].listedMs < 0 || t[which].shownMs < 0 || t[which].closedMs < 0) {
                std::fprintf(stderr, "run %d of %s failed\n", run, names[which].c_str());
                return 1;
            }
        }
        for (int k = 0; k < 2; ++k) {
            listed[k].push_back(t[k].listedMs);
            shown[k].push_back(t[k].shownMs);
            cpu[k].push_back(t[k].cpuMs);
            closed[k].push_back(t[k].closedMs);
            idle[k].push_back(t[k].idleMiB);
        }
        listedRatio.push_back(t[0].listedMs / t[1].listedMs);
        shownRatio.push_back(t[0].shownMs / t[1].shownMs);
        cpuRatio.push_back(t[0].cpuMs / t[1].cpuMs);
        closedRatio.push_back(t[0].closedMs / t[1].closedMs);
        idleRatio.push_back(t[0].idleMiB / t[1].idleMiB);
    }
    std::printf("medians of %d paired runs\n  first:  %s\n  second: %s\n", runs, names[0].c_str(),
                names[1].c_str());
    std::printf("                                first       second    ratio\n");
    std::printf("start to listed window      %8.1f ms  %8.1f ms  %6.2f\n", Median(listed[0]),
                Median(listed[1]), Median(listedRatio));
    std::printf("start to first paint        %8.1f ms  %8.1f ms  %6.2f\n", Median(shown[0]), Median(shown[1]),
                Median(shownRatio));
    std::printf("CPU time to first paint     %8.1f ms  %8.1f ms  %6.2f\n", Median(cpu[0]), Median(cpu[1]),
                Median(cpuRatio));
    std::printf("close request to exit       %8.1f ms  %8.1f ms  %6.2f\n", Median(closed[0]),
                Median(closed[1]), Median(closedRatio));
    std::printf("idle resident memory        %8.1f MiB %8.1f MiB %6.2f\n", Median(idle[0]), Median(idle[1]),
                Median(idleRatio));
    return 0;
}
