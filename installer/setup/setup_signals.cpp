#include "installer/setup/setup_signals.h"

#include "installer/core/installer_log.h"
#include "installer/core/options.h"
#include "installer/wizard/messages.h"

#include "platform/process/close_signals.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace quenby {

namespace {

std::mutex g_lock;
std::unique_ptr<platform::CloseSignalWatcher> g_watcher;
std::atomic<bool> g_watching{false};
// Set once the watcher has acted on the signal: an action set later runs at once.
bool g_taken = false;
std::function<void()> g_action;

// What the second signal writes, read in its handler: only fixed buffers, written before the
// index that makes them visible. The running installer's line alternates between two buffers, so
// the one a handler may be reading is not the one being written.
struct Line {
    char text[1536];
    std::size_t size = 0;
};
char g_logFile[PATH_MAX];
std::atomic<bool> g_logSet{false};
Line g_idleLine;
Line g_installerLines[2];
std::atomic<int> g_installerLine{-1};
int g_nextInstallerLine = 0;

void Fill(Line& line, const std::string& text) {
    const std::string withEnd = text + "\n";
    line.size = std::min(withEnd.size(), sizeof line.text);
    std::copy_n(withEnd.data(), line.size, line.text);
    line.text[line.size - 1] = '\n';
}

// In the signal handler: appends the line to our own log file, never through a link.
void WriteLastLine(int) {
    if (!g_logSet.load())
        return;
    const int index = g_installerLine.load();
    const Line& line = index >= 0 ? g_installerLines[index] : g_idleLine;
    const int fd = open(g_logFile, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid()) {
        [[maybe_unused]] const ssize_t written = write(fd, line.text, line.size);
    }
    close(fd);
}

// What the first signal does, with the lock held: the run step's action, else every box ends as
// its Cancel would.
void Act() {
    if (g_action)
        g_action();
    else
        EndDialogsForCloseFromAnyThread();
}

}  // namespace

void NoteSetupSignals() {
    platform::CloseSignalWatcher::NoteSignals();
}

void WatchSetupSignals() {
    {
        std::lock_guard lock(g_lock);
        if (g_watcher)
            return;
        g_taken = false;
        g_action = nullptr;
    }
    auto watcher = std::make_unique<platform::CloseSignalWatcher>([](int) {
        std::lock_guard lock(g_lock);
        g_taken = true;
        Act();
    });
    std::lock_guard lock(g_lock);
    g_watching = watcher->Watching();
    g_watcher = std::move(watcher);
}

void StopWatchingSetupSignals() {
    std::unique_ptr<platform::CloseSignalWatcher> watcher;
    {
        std::lock_guard lock(g_lock);
        watcher = std::move(g_watcher);
        g_watching = false;
        g_action = nullptr;
    }
    // Outside the lock: the watcher's thread may be waiting for it.
    watcher.reset();
    g_logSet = false;
    g_installerLine = -1;
}

bool CloseSignalCame() {
    return g_watching.load() && platform::CloseSignalWatcher::Signalled();
}

void OnCloseSignal(std::function<void()> action) {
    std::lock_guard lock(g_lock);
    g_action = std::move(action);
    if (g_taken)
        Act();
}

void SetSecondSignalLog(const Options& options) {
    const std::string file =
        (std::filesystem::path(options.workingFolder) / GetLogFileName(options)).string();
    if (file.size() >= sizeof g_logFile)
        return;
    g_logSet = false;
    std::copy_n(file.c_str(), file.size() + 1, g_logFile);
    Fill(g_idleLine,
         "A second close signal ended the set-up at once, while no installer was running: nothing more "
         "was installed or removed.");
    g_installerLine = -1;
    g_logSet = true;
    platform::CloseSignalWatcher::RunOnSecondSignal(WriteLastLine);
}

void SetRunningInstallerLine(const std::string& line) {
    if (line.empty()) {
        g_installerLine = -1;
        return;
    }
    const int index = g_nextInstallerLine;
    g_nextInstallerLine = 1 - index;
    Fill(g_installerLines[index], line);
    g_installerLine = index;
}

}  // namespace quenby
