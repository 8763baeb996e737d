#pragma once
// What the start-up and viewer benchmarks share: watching a program's windows through the X
// server (created, painted, what they show), a fresh home folder per run, waiting for a process
// to end, memory figures and medians. Everything waits on events, never polls.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace penvale::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline int RemainingMs(Clock::time_point deadline) {
    return static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

// Starts the program args[0] names (looked up on PATH) with the arguments; false when it could
// not be started.
inline bool Spawn(std::vector<std::string> args, pid_t& pid) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
}

// A memory figure of /proc/<pid>/status in MiB: "VmRSS" now, "VmHWM" at its peak; -1 when unread.
inline double StatusMiB(pid_t pid, const char* field = "VmRSS") {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::atof(line.c_str() + prefix.size()) / 1024.0;
    }
    return -1;
}

// The CPU time the process's threads have had so far (/proc/<pid>/task/*/schedstat), in ms.
inline double CpuMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double ns = 0;
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
            double run = 0;
            if (stat >> run)
                ns += run;
        }
        closedir(dir);
    }
    return ns / 1e6;
}

// Windows come and go, and some take no damage object (input-only ones): those errors are
// expected and change nothing.
inline int IgnoreError(Display*, XErrorEvent*) {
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
        // The window manager's list of the windows it manages is a property of the root window.
        XSelectInput(display_, root_, SubstructureNotifyMask | PropertyChangeMask);
        pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
        clientListAtom_ = XInternAtom(display_, "_NET_CLIENT_LIST", False);
        protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        XSync(display_, False);
        return true;
    }
    ~XWatch() {
        if (display_ && shm_.shmaddr)
            XShmDetach(display_, &shm_);
        if (display_)
            XCloseDisplay(display_);
        if (shm_.shmaddr)
            shmdt(shm_.shmaddr);
    }

    int Fd() const { return ConnectionNumber(display_); }
    // Events that Xlib already took off the connection while it waited for a reply: poll on Fd()
    // does not see them, so a wait must not block while there are any.
    bool Queued() const { return XEventsQueued(display_, QueuedAlready) > 0; }
    // The timeout to poll Fd() with: none while events wait in Xlib's queue.
    int PollTimeout(int ms) const { return Queued() ? 0 : ms; }
    Display* Connection() const { return display_; }

    // The first pixel of a run of at least `run` pixels of exactly this colour in the window's
    // part on the screen (every second row is looked at); false when there is none.
    bool FindColour(Window window, unsigned char r, unsigned char g, unsigned char b, int run, int& x,
                    int& y) {
        int left = 0, top = 0, width = 0, height = 0;
        if (!OnScreen(window, left, top, width, height))
            return false;
        XImage* image = Pixels(window, left, top, width, height);
        if (!image)
            return false;
        const unsigned long want = (static_cast<unsigned long>(r) << 16) | (g << 8) | b;
        bool found = false;
        for (int row = 0; row < image->height && !found; row += 2) {
            int length = 0;
            for (int col = 0; col < image->width; ++col) {
                length = (XGetPixel(image, col, row) & 0xffffff) == want ? length + 1 : 0;
                if (length == run) {
                    x = left + col - run + 1;
                    y = top + row;
                    found = true;
                    break;
                }
            }
        }
        Release(image);
        return found;
    }
    // One column of the window's pixels on the screen, as 0xRRGGBB values from top to bottom.
    std::vector<unsigned long> Column(Window window, int x) {
        std::vector<unsigned long> column;
        int left = 0, top = 0, width = 0, height = 0;
        if (!OnScreen(window, left, top, width, height) || x < left || x >= left + width)
            return column;
        if (XImage* image = XGetImage(display_, window, x, top, 1, height, AllPlanes, ZPixmap)) {
            for (int row = 0; row < image->height; ++row)
                column.push_back(XGetPixel(image, 0, row) & 0xffffff);
            XDestroyImage(image);
        }
        return column;
    }

    // Handles what the X server reported; answers the window of `pid` that was painted first.
    Window Handle(pid_t pid) {
        const std::vector<Window> painted = Damaged(pid);
        return painted.empty() ? None : painted.front();
    }
    // Handles what the X server reported; answers the windows of `pid` painted meanwhile.
    std::vector<Window> Damaged(pid_t pid) {
        std::vector<Window> painted;
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
                // Every new top-level window is watched from its creation, before anything is drawn.
                damages_[event.xcreatewindow.window] =
                    XDamageCreate(display_, event.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (event.type == DestroyNotify) {
                damages_.erase(event.xdestroywindow.window);
            } else if (event.type == PropertyNotify && event.xproperty.atom == clientListAtom_ &&
                       !listed_.count(pid) && ListsWindowOf(pid)) {
                listed_[pid] = Clock::now();
            } else if (event.type == damageEvent_ + XDamageNotify) {
                const auto& notify = reinterpret_cast<XDamageNotifyEvent&>(event);
                const Window window = notify.drawable;
                // Reported again only once the damage is taken away.
                XDamageSubtract(display_, notify.damage, None, None);
                if (std::find(painted.begin(), painted.end(), window) == painted.end() &&
                    IsMainWindowOf(window, pid))
                    painted.push_back(window);
            }
        }
        return painted;
    }

    // When the window manager first listed a window of `pid` among those it manages (seen by
    // Damaged); false while it has not.
    bool ListedAt(pid_t pid, Clock::time_point& when) const {
        const auto it = listed_.find(pid);
        if (it == listed_.end())
            return false;
        when = it->second;
        return true;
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
        listed_.clear();
    }

private:
    // The window's pixels in the rectangle, through shared memory where the server offers it: read
    // through the connection, a screen-sized window takes the server 60-90 ms, so a watcher
    // would see a page drawn meanwhile that much late. Given back with Release.
    XImage* Pixels(Window window, int left, int top, int width, int height) {
        XWindowAttributes attributes;
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        if (XGetWindowAttributes(display_, window, &attributes) && SharedMemory(bytes)) {
            if (XImage* image = XShmCreateImage(
                    display_, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                    shm_.shmaddr, &shm_, static_cast<unsigned>(width), static_cast<unsigned>(height))) {
                if (static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height) <= shmBytes_ &&
                    XShmGetImage(display_, window, image, left, top, AllPlanes))
                    return image;
                image->data = nullptr;
                XDestroyImage(image);
            }
        }
        return XGetImage(display_, window, left, top, width, height, AllPlanes, ZPixmap);
    }
    void Release(XImage* image) {
        if (shm_.shmaddr && image->data == shm_.shmaddr)
            image->data = nullptr;  // the segment is kept for the next picture
        XDestroyImage(image);
    }
    // A shared segment of at least `bytes`; false when the server has none to share.
    bool SharedMemory(size_t bytes) {
        if (shmBytes_ >= bytes)
            return true;
        if (shmRefused_ || !XShmQueryExtension(display_))
            return false;
        if (shm_.shmaddr) {
            XShmDetach(display_, &shm_);
            XSync(display_, False);
            shmdt(shm_.shmaddr);
            shm_ = {};
            shmBytes_ = 0;
        }
        shm_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (shm_.shmid < 0) {
            shmRefused_ = true;
            return false;
        }
        void* address = shmat(shm_.shmid, nullptr, 0);
        shm_.shmaddr = address == reinterpret_cast<void*>(-1) ? nullptr : static_cast<char*>(address);
        shm_.readOnly = False;
        const bool attached = shm_.shmaddr && XShmAttach(display_, &shm_);
        XSync(display_, False);
        // Gone with the last process detached from it.
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        if (!attached) {
            if (shm_.shmaddr)
                shmdt(shm_.shmaddr);
            shm_ = {};
            shmRefused_ = true;
            return false;
        }
        shmBytes_ = bytes;
        return true;
    }

    // The window's part on the screen, in its own coordinates. Reading pixels outside it fails:
    // the window manager may place a large window partly below the screen's edge.
    bool OnScreen(Window window, int& left, int& top, int& width, int& height) {
        XWindowAttributes attributes, screen;
        if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable ||
            !XGetWindowAttributes(display_, root_, &screen))
            return false;
        int rootX = 0, rootY = 0;
        Window child = None;
        if (!XTranslateCoordinates(display_, window, root_, 0, 0, &rootX, &rootY, &child))
            return false;
        left = std::max(0, -rootX);
        top = std::max(0, -rootY);
        width = std::min(attributes.width, screen.width - rootX) - left;
        height = std::min(attributes.height, screen.height - rootY) - top;
        return width > 0 && height > 0;
    }

    // A shown, managed window (not a pop-up such as a splash) of the process.
    bool IsMainWindowOf(Window window, pid_t pid) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window, &attributes) || attributes.override_redirect ||
            attributes.map_state != IsViewable)
            return false;
        return PidOf(window) == pid;
    }

    bool ListsWindowOf(pid_t pid) {
        const std::vector<unsigned long> windows = Longs(root_, clientListAtom_, XA_WINDOW, 4096);
        return std::any_of(windows.begin(), windows.end(), [&](unsigned long w) { return PidOf(w) == pid; });
    }

    pid_t PidOf(Window window) {
        const std::vector<unsigned long> pid = Longs(window, pidAtom_, XA_CARDINAL, 1);
        return pid.size() == 1 ? static_cast<pid_t>(pid[0]) : 0;
    }

    // A 32-bit property of the window (up to `length` items); empty when it has none.
    std::vector<unsigned long> Longs(Window window, Atom property, Atom type, long length) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        if (XGetWindowProperty(display_, window, property, 0, length, False, type, &actual, &format, &count,
                               &after, &data) == Success &&
            data && format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        if (data)
            XFree(data);
        return values;
    }

    Display* display_ = nullptr;
    Window root_ = None;
    int damageEvent_ = 0;
    Atom pidAtom_ = None, protocols_ = None, deleteWindow_ = None, clientListAtom_ = None;
    std::map<Window, Damage> damages_;
    std::map<pid_t, Clock::time_point> listed_;
    XShmSegmentInfo shm_ = {};
    size_t shmBytes_ = 0;
    bool shmRefused_ = false;
};

// The environment of a run: the caller's, with a fresh, empty home and its XDG folders.
inline std::vector<std::string> FreshEnvironment(const fs::path& home) {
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
inline bool WaitForExit(int pidfd, Clock::time_point deadline) {
    pollfd ended{pidfd, POLLIN, 0};
    while (poll(&ended, 1, RemainingMs(deadline)) < 0) {
    }
    return ended.revents & POLLIN;
}

// A program started from a fresh, empty home folder (FreshEnvironment); End kills it if it
// still runs, reaps it and removes the folder.
class FreshRun {
public:
    // args[0] is the program's path; files (paths in the home folder and their text) are written
    // before it starts.
    explicit FreshRun(std::vector<std::string> args,
                      const std::vector<std::pair<fs::path, std::string>>& files = {}) {
        char pattern[] = "/tmp/penvale-bench-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        home_ = pattern;
        std::vector<std::string> env = FreshEnvironment(home_);
        for (const auto& [path, text] : files) {
            fs::create_directories((home_ / path).parent_path());
            std::ofstream(home_ / path) << text;
        }
        std::vector<char*> envp, argv;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        started_ = Clock::now();
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        else
            pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    }
    ~FreshRun() { End(); }
    FreshRun(const FreshRun&) = delete;
    FreshRun& operator=(const FreshRun&) = delete;

    bool Running() const { return pid_ > 0 && pidfd_ >= 0; }
    pid_t Pid() const { return pid_; }
    int Pidfd() const { return pidfd_; }
    Clock::time_point Started() const { return started_; }
    void End() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (pidfd_ >= 0)
            close(pidfd_);
        pid_ = -1;
        pidfd_ = -1;
        std::error_code ec;
        if (!home_.empty())
            fs::remove_all(home_, ec);
        home_.clear();
    }

private:
    pid_t pid_ = -1;
    int pidfd_ = -1;
    fs::path home_;
    Clock::time_point started_;
};

// The first GTK program on a display loads the GL driver to pick its visuals and stores them on
// the root window ("GDK_VISUALS"); every later one reads them there. A desktop has them stored
// long before a user starts penvale, so a bench starts `program` (the bare frame) once,
// unmeasured, until they are there; says so when they could not be stored.
inline void StoreGtkVisuals(XWatch& x, const std::string& program) {
    Display* display = x.Connection();
    const Window root = DefaultRootWindow(display);
    const Atom visuals = XInternAtom(display, "GDK_VISUALS", False);
    const auto stored = [&] {
        int count = 0;
        Atom* atoms = XListProperties(display, root, &count);
        const bool found = atoms && std::find(atoms, atoms + count, visuals) != atoms + count;
        if (atoms)
            XFree(atoms);
        return found;
    };
    if (stored())
        return;
    // The watch takes the root window's property changes (Open), so a stored property wakes the wait.
    XSync(display, False);
    {
        FreshRun run({program});
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (run.Running() && !stored() && Clock::now() < deadline) {
            pollfd fds[2] = {{x.Fd(), POLLIN, 0}, {run.Pidfd(), POLLIN, 0}};
            if (poll(fds, 2, x.PollTimeout(RemainingMs(deadline))) > 0 && (fds[1].revents & POLLIN))
                break;
            x.Forget();
        }
    }
    x.Forget();
    if (!stored())
        std::fprintf(stderr, "the display's GL visuals are not stored: the first run pays for them\n");
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace penvale::bench
