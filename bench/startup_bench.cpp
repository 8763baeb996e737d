// Start-up and close times of penvale next to a bare wxWidgets program with one frame.
// Each run measures, from outside the process, the time from starting it to its main window
// being mapped, and from the close request (the window manager's close) to the process's end.
// The splash's own display time is left out (OSTREL_SPLASH_MS=0).
//
// Needs an X server with a window manager and wmctrl, for example:
//   tests/support/run_in_xvfb.sh --wm build/default/bin/startup_bench [runs]
#include "app/startup/application.h"
#include "platform/process.h"

#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The bare program: one frame, shown at once; closing it ends the program.
class BareApp : public wxApp {
public:
    bool OnInit() override {
        (new wxFrame(nullptr, wxID_ANY, "bare", wxDefaultPosition, wxSize(1024, 720)))->Show();
        return true;
    }
};

// The window id of the first managed window of the process, or empty.
std::string WindowOf(pid_t pid) {
    std::string found;
    if (FILE* out = popen("wmctrl -lp 2>/dev/null", "r")) {
        char line[1024];
        while (!found.size() && fgets(line, sizeof line, out)) {
            char id[64];
            int desktop = 0;
            long owner = 0;
            if (sscanf(line, "%63s %d %ld", id, &desktop, &owner) == 3 && owner == pid)
                found = id;
        }
        pclose(out);
    }
    return found;
}

struct Times {
    double shownMs = -1;
    double closedMs = -1;
};

Times MeasureOnce(const std::string& program, const std::vector<std::string>& args) {
    Times times;
    platform::Process process;
    platform::Process::Options options;
    options.setEnv = {{"OSTREL_SPLASH_MS", "0"}};
    options.quiet = true;
    const auto started = Clock::now();
    if (process.Start(program, args, options) != ERROR_SUCCESS)
        return times;
    std::string window;
    while (window.empty() && Clock::now() - started < std::chrono::seconds(30)) {
        window = WindowOf(process.Pid());
        if (window.empty() && !process.Running())
            return times;
    }
    if (window.empty()) {
        process.Kill();
        return times;
    }
    times.shownMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    const auto closing = Clock::now();
    platform::Process close;
    close.Start("wmctrl", {"-ic", window});
    close.Wait(5000);
    if (process.Wait(30000) != platform::WAIT_OBJECT_0) {
        process.Kill();
        return times;
    }
    times.closedMs = std::chrono::duration<double, std::milli>(Clock::now() - closing).count();
    return times;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

int RunBenchmark(int runs) {
    const std::string self = GetProgramPath().utf8_string();
    const std::string penvale = (GetProgramFolder() + "penvale").utf8_string();
    std::vector<double> shown[2], closed[2];
    for (int i = 0; i < runs; ++i) {
        Times t[2] = {MeasureOnce(penvale, {}), MeasureOnce(self, {"--bare"})};
        for (int k = 0; k < 2; ++k) {
            if (t[k].shownMs < 0 || t[k].closedMs < 0) {
                fprintf(stderr, "run %d of %s failed (is a window manager running?)\n", i,
                        k ? "bare" : "penvale");
                return 1;
            }
            shown[k].push_back(t[k].shownMs);
            closed[k].push_back(t[k].closedMs);
        }
    }
    const double s0 = Median(shown[0]), s1 = Median(shown[1]), c0 = Median(closed[0]), c1 = Median(closed[1]);
    printf("median of %d runs       penvale      bare wx    ratio\n", runs);
    printf("start to window shown  %8.1f ms  %8.1f ms  %6.2f\n", s0, s1, s0 / s1);
    printf("close request to exit  %8.1f ms  %8.1f ms  %6.2f\n", c0, c1, c0 / c1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) {
        setenv("GDK_BACKEND", "x11", 0);
        wxApp::SetInstance(new BareApp);
        return wxEntry(argc, argv);
    }
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    return RunBenchmark(std::clamp(runs, 1, 100));
}
