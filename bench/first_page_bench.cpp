// What a user waits for to read a PDF: `penvale -i file.pdf` as a whole process (its start, the
// engine's start, opening the file, the first page on the screen) next to `pdftoppm` drawing
// that first page as a whole process. The files are text PDFs (bench/text_pdf.h) of 500 and of
// 50,000 pages; a page counts as on the screen when its magenta bar is (the blank page shown
// while it renders has none). The three runs go in turns, the medians of the paired ratios are
// printed, with the resident memory once the first page shows next to pdftoppm's peak.
//
// Needs an X server, for example:
//   tests/support/run_in_xvfb.sh --wm build/default/bin/first_page_bench [runs]
#include "text_pdf.h"
#include "x_watch.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace penvale::bench;

constexpr int kTimeoutMs = 60000;

struct Result {
    double ms = -1;
    double MiB = -1;  // resident with the page shown (penvale), peak (pdftoppm)
};

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// penvale -i pdf, from a fresh home: until its window shows the page's bar.
Result Penvale(XWatch& x, const std::string& program, const fs::path& pdf) {
    Result result;
    FreshRun run({program, "-i", pdf.string()});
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
    auto argv = Pointers(args);
    pid_t pid = -1;
    const auto started = Clock::now();
    if (posix_spawnp(&pid, "pdftoppm", nullptr, nullptr, argv.data(), environ) != 0)
        return result;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        result.ms = MsSince(started);
        result.MiB = usage.ru_maxrss / 1024.0;
    }
    return result;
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
    const char* names[3] = {"penvale, 500 pages", "penvale, 50,000 pages", "pdftoppm, 500 pages"};
    std::vector<double> ms[3], MiB[3], toPdftoppm, largeToSmall;
    for (int run = 0; run < runs; ++run) {
        Result r[3];
        for (int k = 0; k < 3; ++k) {
            const int which = (run + k) % 3;
            r[which] = which == 0   ? Penvale(x, penvale, small)
                       : which == 1 ? Penvale(x, penvale, large)
                                    : Pdftoppm(small, folder / "page");
            if (r[which].ms < 0) {
                std::fprintf(stderr, "run %d of %s failed\n", run, names[which]);
                return 1;
            }
        }
        for (int k = 0; k < 3; ++k) {
            ms[k].push_back(r[k].ms);
            MiB[k].push_back(r[k].MiB);
        }
        toPdftoppm.push_back(r[0].ms / r[2].ms);
        largeToSmall.push_back(r[1].ms / r[0].ms);
    }
    std::printf("medians of %d runs in turns, process start to first page shown\n", runs);
    for (int k = 0; k < 3; ++k)
        std::printf("  %-24s %8.1f ms  %7.1f MiB%s\n", names[k], Median(ms[k]), Median(MiB[k]),
                    k == 2 ? " (peak)" : " (resident, page shown)");
    std::printf("  penvale / pdftoppm, 500 pages:       %5.2f (target <= 1.5)\n", Median(toPdftoppm));
    std::printf("  penvale 50,000 / 500 pages:          %5.2f (target <= 1.2)\n", Median(largeToSmall));
    fs::remove_all(folder);
    return 0;
}
