// Memory while reading a long document, in the program itself: `penvale -i` on a 2,000-page text
// PDF (bench/text_pdf.h). Once the first page shows and nothing has been painted for a second, the
// resident memory is taken as the idle figure; then Page Down is pressed in bursts (xdotool) until
// the view stops at the document's end, and the peak resident memory since the idle figure (the
// kernel's peak is reset through /proc/<pid>/clear_refs) is printed next to it (target at most
// 1.3 times).
//
// Needs an X server with a window manager and xdotool, for example:
//   tests/support/run_in_xvfb.sh --wm build/default/bin/paging_memory_bench [pages]
#include "text_pdf.h"
#include "x_watch.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace penvale::bench;

constexpr int kTimeoutMs = 600000;
constexpr int kBurst = 40, kRepeatMs = 25;

// Presses Page Down kBurst times at the repeat rate and waits for xdotool to end.
bool PageDownBurst() {
    std::vector<std::string> args = {
        "xdotool", "key", "--delay", std::to_string(kRepeatMs), "--repeat", std::to_string(kBurst), "Next"};
    pid_t pid = -1;
    int status = 0;
    return Spawn(std::move(args), pid) && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int pages = std::clamp(argc > 1 ? std::atoi(argv[1]) : 2000, 2, 100000);
    XWatch x;
    if (!x.Open()) {
        std::fprintf(stderr, "needs an X server with the DAMAGE extension (DISPLAY)\n");
        return 2;
    }
    const fs::path folder = fs::temp_directory_path() / ("paging_memory_bench." + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path pdf = folder / "text.pdf";
    if (!WriteTextPdf(pdf, pages)) {
        std::fprintf(stderr, "cannot write %s\n", pdf.c_str());
        return 1;
    }
    const std::string penvale = (fs::read_symlink("/proc/self/exe").parent_path() / "penvale").string();
    StoreGtkVisuals(x, penvale);
    FreshRun run({penvale, "-i", pdf.string()});
    if (!run.Running())
        return 1;
    const pid_t pid = run.Pid();
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    // Handles what the X server reports until nothing of the program was painted for `quietMs`;
    // false when the program ended or the time is up.
    auto settle = [&](int quietMs) {
        auto last = Clock::now();
        while (Clock::now() - last < std::chrono::milliseconds(quietMs)) {
            pollfd fds[2] = {{x.Fd(), POLLIN, 0}, {run.Pidfd(), POLLIN, 0}};
            poll(fds, 2, x.PollTimeout(std::min(quietMs, RemainingMs(deadline))));
            if ((fds[1].revents & POLLIN) || Clock::now() >= deadline)
                return false;
            if (!x.Damaged(pid).empty())
                last = Clock::now();
        }
        return true;
    };
    Window window = None;
    int mx = 0, my = 0;
    while (window == None && Clock::now() < deadline) {
        for (Window w : x.Damaged(pid))
            if (x.FindColour(w, kMarkRed, kMarkGreen, kMarkBlue, 40, mx, my))
                window = w;
        pollfd fds[2] = {{x.Fd(), POLLIN, 0}, {run.Pidfd(), POLLIN, 0}};
        if (window == None && (poll(fds, 2, x.PollTimeout(RemainingMs(deadline))), fds[1].revents & POLLIN))
            break;
    }
    if (window == None || !settle(1000)) {
        std::fprintf(stderr, "the first page did not show\n");
        return 1;
    }
    // The window manager gives it the focus; the keys go where the focus is.
    for (int i = 0; i < 100; ++i) {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(x.Connection(), &focus, &revert);
        if (focus == window)
            break;
        settle(50);
    }
    const double idle = StatusMiB(pid);
    std::ofstream(("/proc/" + std::to_string(pid) + "/clear_refs").c_str()) << "5";
    const auto start = Clock::now();
    int bursts = 0;
    std::vector<unsigned long> before = x.Column(window, mx + 10);
    for (;;) {
        if (!PageDownBurst() || !settle(300)) {
            std::fprintf(stderr, "paging stopped after %d bursts\n", bursts);
            return 1;
        }
        ++bursts;
        std::vector<unsigned long> now = x.Column(window, mx + 10);
        if (now == before)
            break;
        before = std::move(now);
    }
    const double seconds = MsSince(start) / 1000;
    const double peak = StatusMiB(pid, "VmHWM"), after = StatusMiB(pid);
    run.End();
    std::printf("penvale -i, paging through %d pages of text with Page Down (%d keys, %.1f s)\n", pages,
                bursts * kBurst, seconds);
    std::printf("  resident, idle with the first page shown: %7.1f MiB\n", idle);
    std::printf("  peak resident while paging:               %7.1f MiB  (%.2f times; target <= 1.3)\n", peak,
                peak / idle);
    std::printf("  resident at the end:                      %7.1f MiB\n", after);
    fs::remove_all(folder);
    return 0;
}
