// What a user waits for: penvale as installed (its default settings, a fresh home folder each
// run) next to a bare wxWidgets program that shows one frame (startup_bench_bare, which links
// wxWidgets only). Each run is timed from outside the process: from starting it to the first
// paint of its main window (the X server's damage report on the window), and from the close
// request (the window manager's WM_DELETE_WINDOW message) to the end of the process; its
// resident memory is read once it has been idle for a moment after the first paint. The two
// programs run in pairs, in turns, and the medians of the pair ratios are printed.
// Everything waits on events (the X connection, a pidfd), never polls.
//
// Needs an X server, for example:
//   xvfb-run -a build/default/bin/startup_bench [runs]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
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
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 30000;
// How long a program must have been shown before its memory counts as idle.
constexpr int kIdleMs = 500;

struct Times {
    double shownMs = -1;
    double closedMs = -1;
    double idleMiB = -1;
};

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int RemainingMs(Clock::time_point deadline) {
    return static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

double ResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    }
    return -1;
}

// Windows come and go, and some take no damage object (input-only ones): those errors are
// expected and change nothing.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

class XWatch {
public:
    bool Open() {
        XSetErrorHandler(IgnoreError);
        display_ = XOpenDisplay(nullptr);
        int error = 0;
        if (!display_ || !XDamageQueryExtension(display_, &damageEvent_, &error))
            return false;
        root_ = DefaultRootWindow(display_);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
        protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        XSync(display_, False);
        return true;
    }
    ~XWatch() {
        if (display_)
            XCloseDisplay(display_);
    }

    int Fd() const { return ConnectionNumber(display_); }

    // Handles what the X server reported; answers the window of `pid` that was painted first.
    Window Handle(pid_t pid) {
        Window painted = None;
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
                // Every new top-level window is watched from its creation, before anything is drawn.
                damages_[event.xcreatewindow.window] =
                    XDamageCreate(display_, event.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (event.type == DestroyNotify) {
                damages_.erase(event.xdestroywindow.window);
            } else if (event.type == damageEvent_ + XDamageNotify) {
                const Window window = reinterpret_cast<XDamageNotifyEvent&>(event).drawable;
                if (painted == None && IsMainWindowOf(window, pid))
                    painted = window;
            }
        }
        return painted;
    }

    void Close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow_);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

    void Forget() {
        XSync(display_, False);
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
        }
        damages_.clear();  // the windows are gone, and their damage objects with them
    }

private:
    // A shown, managed window (not a pop-up such as a splash) of the process.
    bool IsMainWindowOf(Window window, pid_t pid) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window, &attributes) || attributes.override_redirect ||
            attributes.map_state != IsViewable)
            return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool ours = false;
        if (XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) == Success &&
            data && count == 1 && format == 32)
            ours = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data)
            XFree(data);
        return ours;
    }

    Display* display_ = nullptr;
    Window root_ = None;
    int damageEvent_ = 0;
    Atom pidAtom_ = None, protocols_ = None, deleteWindow_ = None;
    std::map<Window, Damage> damages_;
};

// The environment of a run: the caller's, with a fresh, empty home and its XDG folders.
std::vector<std::string> FreshEnvironment(const fs::path& home) {
    std::vector<std::string> env;
    static const char* const kFresh[] = {
        "HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",       "XDG_CACHE_HOME",
        "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "VELBROOK_MACHINE_DIR"};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (std::none_of(std::begin(kFresh), std::end(kFresh),
                         [&](const char* fresh) { return name == fresh; }))
            env.push_back(entry);
    }
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
    env.push_back("XDG_DATA_HOME=" + (home / ".local/share").string());
    env.push_back("XDG_CACHE_HOME=" + (home / ".cache").string());
    env.push_back("XDG_STATE_HOME=" + (home / ".local/state").string());
    env.push_back("XDG_RUNTIME_DIR=" + (home / "run").string());
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    return env;
}

// Waits until the pidfd says the process ended (or the deadline passes).
bool WaitForExit(int pidfd, Clock::time_point deadline) {
    pollfd ended{pidfd, POLLIN, 0};
    while (poll(&ended, 1, RemainingMs(deadline)) < 0) {
    }
    return ended.revents & POLLIN;
}

Times MeasureOnce(XWatch& x, const std::string& program) {
    Times times;
    char pattern[] = "/tmp/startup-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return times;
    const fs::path home = pattern;
    std::vector<std::string> env = FreshEnvironment(home);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};

    pid_t pid = -1;
    const auto started = Clock::now();
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return times;
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    Window window = None;
    bool exited = false;
    const auto deadline = started + std::chrono::milliseconds(kTimeoutMs);
    while (window == None && !exited && pidfd >= 0) {
        window = x.Handle(pid);
        if (window != None)
            break;
        pollfd fds[2] = {{x.Fd(), POLLIN, 0}, {pidfd, POLLIN, 0}};
        if (poll(fds, 2, RemainingMs(deadline)) == 0)
            break;
        exited = fds[1].revents & POLLIN;
    }
    if (window != None) {
        times.shownMs = MsSince(started);
        // Idle for a moment: memory as it stays while nobody does anything.
        if (!WaitForExit(pidfd, Clock::now() + std::chrono::milliseconds(kIdleMs))) {
            times.idleMiB = ResidentMiB(pid);
            const auto closing = Clock::now();
            x.Close(window);
            if (WaitForExit(pidfd, closing + std::chrono::milliseconds(kTimeoutMs)))
                times.closedMs = MsSince(closing);
        }
    }
    if (times.closedMs < 0)
        kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (pidfd >= 0)
        close(pidfd);
    x.Forget();
    std::error_code ec;
    fs::remove_all(home, ec);
    return times;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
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
    const std::string programs[2] = {(folder / "penvale").string(), (folder / "startup_bench_bare").string()};
    const char* names[2] = {"penvale", "bare wx"};
    std::vector<double> shown[2], closed[2], idle[2], shownRatio, closedRatio, idleRatio;
    for (int run = 0; run < runs; ++run) {
        Times t[2];
        // Turns: neither program always runs first.
        for (int k = 0; k < 2; ++k) {
            const int which = (run + k) % 2;
            t[which] = MeasureOnce(x, programs[which]);
            if (t[which].shownMs < 0 || t[which].closedMs < 0) {
                std::fprintf(stderr, "run %d of %s failed\n", run, names[which]);
                return 1;
            }
        }
        for (int k = 0; k < 2; ++k) {
            shown[k].push_back(t[k].shownMs);
            closed[k].push_back(t[k].closedMs);
            idle[k].push_back(t[k].idleMiB);
        }
        shownRatio.push_back(t[0].shownMs / t[1].shownMs);
        closedRatio.push_back(t[0].closedMs / t[1].closedMs);
        idleRatio.push_back(t[0].idleMiB / t[1].idleMiB);
    }
    std::printf("medians of %d paired runs      penvale      bare wx    ratio\n", runs);
    std::printf("start to first paint        %8.1f ms  %8.1f ms  %6.2f\n", Median(shown[0]), Median(shown[1]),
                Median(shownRatio));
    std::printf("close request to exit       %8.1f ms  %8.1f ms  %6.2f\n", Median(closed[0]),
                Median(closed[1]), Median(closedRatio));
    std::printf("idle resident memory        %8.1f MiB %8.1f MiB %6.2f\n", Median(idle[0]), Median(idle[1]),
                Median(idleRatio));
    return 0;
}
