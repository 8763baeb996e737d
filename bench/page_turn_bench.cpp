// Held Page Down in `penvale -i` on a 500-page text PDF: the key goes down and up at an
// autorepeat rate (30 a second) for three seconds, then is released; the time from the release to
// the moment the view is still with every visible page drawn is printed (median and worst of the
// runs; the target is 100 ms). The view is watched in three columns of the window's pixels that
// cross the pages' text, taken at each paint: any change in them (a move, a page filling in) is a
// change, and a stretch of a page without a dark pixel in any column, longer than a page's
// margins can be, is a page not yet drawn.
//
// Needs an X server with a window manager and xdotool, for example:
//   tests/support/run_in_xvfb.sh --wm build/default/bin/page_turn_bench [runs]
#include "text_pdf.h"
#include "x_watch.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace penvale::bench;

constexpr int kTimeoutMs = 60000;
constexpr int kHoldMs = 3000, kRepeatMs = 33;
// The view counts as still once it has not moved for this long.
constexpr int kStillMs = 1500;
constexpr unsigned long kBackground = 0x808080;

using Columns = std::vector<std::vector<unsigned long>>;

Columns Take(XWatch& x, Window window, const std::vector<int>& at) {
    Columns columns;
    for (int c : at)
        columns.push_back(x.Column(window, c));
    return columns;
}

bool Dark(unsigned long pixel) {
    return ((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff) < 3 * 0x80;
}

// Whether every page in sight is drawn: a page's run of rows (between the grey gaps) with no dark
// pixel in any column for longer than `blank` rows is still the blank page shown while it renders.
bool AllDrawn(const Columns& columns, int blank) {
    if (columns.empty() || columns[0].empty())
        return false;
    int white = 0;
    for (size_t y = 0; y < columns[0].size(); ++y) {
        bool gap = true, dark = false;
        for (const auto& column : columns) {
            if (y >= column.size())
                return false;
            gap = gap && column[y] == kBackground;
            dark = dark || Dark(column[y]);
        }
        white = gap || dark ? 0 : white + 1;
        if (white > blank)
            return false;
    }
    return true;
}

// Presses and releases Page Down at the repeat rate for the hold time (xdotool, a process of its
// own, sends the keys whether or not the program keeps up); answers its pidfd, -1 on failure.
int HoldPageDown(pid_t& pid) {
    std::vector<std::string> args = {"xdotool",  "key",
                                     "--delay",  std::to_string(kRepeatMs),
                                     "--repeat", std::to_string(kHoldMs / kRepeatMs),
                                     "Next"};
    if (!Spawn(std::move(args), pid))
        return -1;
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// One run: ms from the release to the view still with every visible page drawn; -1 when the run
// failed, or when the view never moved (the keys did not reach it). `moves` counts the changes seen.
double RunOnce(XWatch& x, const std::string& program, const fs::path& pdf, int& moves) {
    moves = 0;
    FreshRun run({program, "-i", pdf.string()});
    if (!run.Running())
        return -1;
    const pid_t pid = run.Pid();
    const int pidfd = run.Pidfd();
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    Window window = None;
    int mx = 0, my = 0;
    auto wait = [&](int ms) {
        pollfd fds[2] = {{x.Fd(), POLLIN, 0}, {pidfd, POLLIN, 0}};
        poll(fds, 2, x.PollTimeout(std::min(ms, RemainingMs(deadline))));
        return !(fds[1].revents & POLLIN) && Clock::now() < deadline;
    };
    // The first page on the screen.
    while (window == None) {
        for (Window w : x.Damaged(pid))
            if (x.FindColour(w, kMarkRed, kMarkGreen, kMarkBlue, 40, mx, my))
                window = w;
        if (window == None && !wait(kTimeoutMs))
            break;
    }
    double settle = -1;
    if (window != None) {
        // The window manager gives it the focus; the keys go where the focus is.
        for (int i = 0; i < 100; ++i) {
            Window focus = None;
            int revert = 0;
            XGetInputFocus(x.Connection(), &focus, &revert);
            if (focus == window)
                break;
            wait(50);
            x.Damaged(pid);
        }
        // Through the bar and the text below it. The text's lines leave no more than the page's
        // margins white: its bottom one, about 14% of the page, is the longest (the bar's width
        // is 468 of the page's 612 points).
        int bar = 0;
        while (bar < 4000 && x.FindColour(window, kMarkRed, kMarkGreen, kMarkBlue, bar + 41, mx, my))
            bar += 40;
        const double page = (bar + 40) * 612.0 / 468.0 * 792.0 / 612.0;
        const int blank = static_cast<int>(page * 0.2);
        const std::vector<int> at = {mx + 10, mx + 60, mx + 110};
        Columns seen = Take(x, window, at);
        pid_t keys = -1;
        const int keysFd = HoldPageDown(keys);
        bool released = false;
        Clock::time_point releasedAt{}, lastMove = Clock::now();
        while (keysFd >= 0) {
            pollfd fds[3] = {{x.Fd(), POLLIN, 0}, {pidfd, POLLIN, 0}, {keysFd, POLLIN, 0}};
            poll(fds, released ? 2 : 3, x.PollTimeout(std::min(100, RemainingMs(deadline))));
            if ((fds[1].revents & POLLIN) || Clock::now() >= deadline)
                break;
            if (!released && (fds[2].revents & POLLIN)) {
                released = true;
                releasedAt = Clock::now();
            }
            if (!x.Damaged(pid).empty()) {
                Columns now = Take(x, window, at);
                if (now != seen) {
                    ++moves;
                    seen = std::move(now);
                    lastMove = Clock::now();
                }
            }
            if (released && AllDrawn(seen, blank) &&
                Clock::now() - std::max(lastMove, releasedAt) > std::chrono::milliseconds(kStillMs)) {
                settle =
                    std::max(0.0, std::chrono::duration<double, std::milli>(lastMove - releasedAt).count());
                break;
            }
        }
        if (keys > 0) {
            waitpid(keys, nullptr, 0);
            close(keysFd);
        }
    }
    run.End();
    x.Forget();
    return moves > 0 ? settle : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = std::clamp(argc > 1 ? std::atoi(argv[1]) : 5, 1, 50);
    XWatch x;
    if (!x.Open()) {
        std::fprintf(stderr, "needs an X server with the DAMAGE extension (DISPLAY)\n");
        return 2;
    }
    const fs::path folder = fs::temp_directory_path() / ("page_turn_bench." + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path pdf = folder / "text500.pdf";
    if (!WriteTextPdf(pdf, 500)) {
        std::fprintf(stderr, "cannot write %s\n", pdf.c_str());
        return 1;
    }
    const std::string penvale = (fs::read_symlink("/proc/self/exe").parent_path() / "penvale").string();
    StoreGtkVisuals(x, penvale);
    std::vector<double> settle, moved;
    for (int run = 0; run < runs; ++run) {
        int moves = 0;
        const double ms = RunOnce(x, penvale, pdf, moves);
        if (ms < 0) {
            std::fprintf(stderr, "run %d failed\n", run);
            return 1;
        }
        settle.push_back(ms);
        moved.push_back(moves);
    }
    std::printf("held Page Down for %d ms at %d ms a key, %d runs\n", kHoldMs, kRepeatMs, runs);
    std::printf(
        "  release to a still view, every visible page drawn: median %7.1f ms, worst %7.1f ms "
        "(target <= 100)\n",
        Median(settle), *std::max_element(settle.begin(), settle.end()));
    std::printf("  changes of the view seen: median %.0f\n", Median(moved));
    fs::remove_all(folder);
    return 0;
}
