// What a user waits for to read a PDF: `penvale -i file.pdf` as a whole process (its start, the
// engine's start, opening the file, the first page on the screen) next to `pdftoppm` drawing that
// first page as a whole process and, when they are installed, next to the GTK viewers zathura and
// evince showing it (`apt-get install zathura zathura-pdf-poppler evince`). The files are text PDFs
// (bench/text_pdf.h) of 500 and of 50,000 pages; a page counts as on the screen when its magenta bar
// is (the blank page shown while it renders has none). The programs run in turns, and the medians
// of the paired ratios are printed with each one's CPU time (user and system, all its threads) to
// the first page and its resident memory then (pdftoppm's: its peak).
// Two series: on the machine as it is, then with a CPU burner on every core, started by the bench;
// the machine's load is printed with each.
//
// Needs an X server, for example:
//   tests/support/run_in_xvfb.sh --wm build/default/bin/first_page_bench [runs [other-penvale]]
// A second penvale (another build's program, say the one before a change) runs in the same turns
// on the 500-page file, so a change is measured in pairs against it on the same machine.
#include "tests/support/busy_cores.h"
#include "text_pdf.h"
#include "x_watch.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace penvale::bench;
using namespace penvale::test;

constexpr int kTimeoutMs = 60000;

struct Result {
    double ms = -1;
    double cpuMs = -1;
    double MiB = -1;  // resident with the page shown; a process's peak for pdftoppm
};

bool Installed(const char* program) {
    const char* path = std::getenv("PATH");
    std::string paths = path ? path : "/usr/bin";
    size_t start = 0;
    while (start <= paths.size()) {
        const size_t end = std::min(paths.find(':', start), paths.size());
        if (access((paths.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// A viewer, started from a fresh home: until its window shows the page's bar.
Result Viewer(XWatch& x, std::vector<std::string> args,
              const std::vector<std::pair<fs::path, std::string>>& files = {}) {
    Result result;
    if (args[0].find('/') == std::string::npos)
        for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
            if (access((dir + args[0]).c_str(), X_OK) == 0) {
                args[0] = dir + args[0];
                break;
            }
    FreshRun run(args, files);
    if (!run.Running())
        return result;
    const pid_t pid = run.Pid();
    const int pidfd = run.Pidfd();
    const auto started = run.Started();
    const auto deadline = started + std::chrono::milliseconds(kTimeoutMs);
    bool exited = false;
    while (!exited) {
        int mx = 0, my = 0;
        bool shown = false;
        for (Window w : x.Damaged(pid))
            shown = shown || x.FindColour(w, kMarkRed, kMarkGreen, kMarkBlue, 40, mx, my);
        if (shown) {
            result.ms = MsSince(started);
            result.cpuMs = CpuMs(pid);
            result.MiB = StatusMiB(pid);
            break;
        }
        pollfd fds[2] = {{x.Fd(), POLLIN, 0}, {pidfd, POLLIN, 0}};
        if (poll(fds, 2, x.PollTimeout(RemainingMs(deadline))) == 0 && !x.Queued())
            break;
        exited = fds[1].revents & POLLIN;
    }
    run.End();
    x.Forget();
    return result;
}

// pdftoppm drawing the first page at 96 dpi into a PNG: until it ends.
Result Pdftoppm(const fs::path& pdf, const fs::path& out) {
    Result result;
    std::vector<std::string> args = {"pdftoppm", "-f", "1",    "-l",         "1",
                                     "-r",       "96", "-png", pdf.string(), out.string()};
    pid_t pid = -1;
    const auto started = Clock::now();
    if (!Spawn(std::move(args), pid))
        return result;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        result.ms = MsSince(started);
        result.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        result.MiB = usage.ru_maxrss / 1024.0;
    }
    return result;
}

struct Program {
    std::string name;
    std::function<Result()> run;
};

void Series(const std::vector<Program>& programs, int runs, const char* title) {
    const size_t n = programs.size();
    std::vector<std::vector<double>> ms(n), cpu(n), MiB(n), ratio(n), cpuRatio(n);
    const double loadBefore = LoadNow();
    for (int run = 0; run < runs; ++run) {
        std::vector<Result> r(n);
        for (size_t k = 0; k < n; ++k) {
            const size_t which = (run + k) % n;
            r[which] = programs[which].run();
            if (r[which].ms < 0)
                std::fprintf(stderr, "run %d of %s failed\n", run, programs[which].name.c_str());
        }
        for (size_t k = 0; k < n; ++k) {
            if (r[k].ms < 0 || r[0].ms < 0)
                continue;
            ms[k].push_back(r[k].ms);
            cpu[k].push_back(r[k].cpuMs);
            MiB[k].push_back(r[k].MiB);
            // The second program is penvale with the long file: next to the short one.
            ratio[k].push_back(k == 1 ? r[1].ms / r[0].ms : r[0].ms / r[k].ms);
            cpuRatio[k].push_back(k == 1 ? r[1].cpuMs / r[0].cpuMs : r[0].cpuMs / r[k].cpuMs);
        }
    }
    std::printf("%s (load %.1f before, %.1f after); medians of %d runs in turns\n", title, loadBefore,
                LoadNow(), runs);
    std::printf("  %-24s %9s %9s %9s  %s\n", "process start to page", "ms", "CPU ms", "MiB",
                "penvale 500 / it: time, CPU");
    for (size_t k = 0; k < n; ++k) {
        if (ms[k].empty())
            continue;
        std::printf("  %-24s %9.1f %9.1f %9.1f  %5.2f %5.2f%s\n", programs[k].name.c_str(), Median(ms[k]),
                    Median(cpu[k]), Median(MiB[k]), Median(ratio[k]), Median(cpuRatio[k]),
                    k == 1 ? "  (it / penvale 500)" : "");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = std::clamp(argc > 1 ? std::atoi(argv[1]) : 7, 1, 100);
    XWatch x;
    if (!x.Open()) {
        std::fprintf(stderr, "needs an X server with the DAMAGE extension (DISPLAY)\n");
        return 2;
    }
    const fs::path folder = fs::temp_directory_path() / ("first_page_bench." + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path small = folder / "text500.pdf", large = folder / "text50000.pdf";
    if (!WriteTextPdf(small, 500) || !WriteTextPdf(large, 50000)) {
        std::fprintf(stderr, "cannot write the test files in %s\n", folder.c_str());
        return 1;
    }
    const std::string penvale = (fs::read_symlink("/proc/self/exe").parent_path() / "penvale").string();
    StoreGtkVisuals(x, penvale);
    std::vector<Program> programs = {
        {"penvale, 500 pages",
         [&] {
             return Viewer(x, {penvale, "-i", small.string()});
         }},
        {"penvale, 50,000 pages",
         [&] {
             return Viewer(x, {penvale, "-i", large.string()});
         }},
        {"pdftoppm, 500 pages", [&] { return Pdftoppm(small, folder / "page"); }},
    };
    if (argc > 2) {
        const std::string other = fs::absolute(argv[2]).string();
        programs.push_back({"other penvale, 500 pages", [&x, other, &small] {
                                return Viewer(x, {other, "-i", small.string()});
                            }});
    }
    for (const char* peer : {"zathura", "evince"})
        if (Installed(peer))
            programs.push_back({std::string(peer) + ", 500 pages", [&x, peer, &small] {
                                    return Viewer(x, {peer, small.string()});
                                }});
    // zathura opens at 800x600 where penvale fills the screen: also at the screen's size, as the
    // page is then drawn about as large as penvale draws it.
    if (Installed("zathura")) {
        Screen* screen = DefaultScreenOfDisplay(x.Connection());
        const std::string rc = "set window-width " + std::to_string(WidthOfScreen(screen)) +
                               "\nset window-height " + std::to_string(HeightOfScreen(screen)) + "\n";
        programs.push_back(
            {"zathura, screen-sized", [&x, rc, &small] {
                 return Viewer(x, {"zathura", small.string()}, {{".config/zathura/zathurarc", rc}});
             }});
    }
    Series(programs, runs, "the machine as it is");
    {
        Burners burners;
        char title[80];
        std::snprintf(title, sizeof title, "with %zu CPU burners, one per core", burners.Count());
        Series(programs, runs, title);
    }
    std::printf(
        "targets: penvale / pdftoppm <= 1.2 and / zathura <= 1.0 on a quiet machine, CPU time and\n"
        "memory at most zathura's; the busy ratios at most 1.5x the quiet ones; 50,000 pages\n"
        "at most 1.2x 500\n");
    fs::remove_all(folder);
    return 0;
}
