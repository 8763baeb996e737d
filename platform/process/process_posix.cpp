/*
 * Starts child programs with posix_spawn, waits for them and collects their exit status with
 * waitpid. Starting records the pid and, where the kernel gives one, a pidfd; waiting sleeps on
 * that descriptor or in short naps and leaves it to a non-blocking reap to tell whether the child
 * has ended. That reap stores the exit code, closes the descriptor and sets the ended flag, which
 * keeps later calls off a pid that may since be reused. An object that drops a running child hands
 * it to a detached thread.
 */
#include "platform/process/process.h"

#include "platform/base/errors.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// An exit with status 3 gives 3, and a death by SIGKILL (9) gives 128 + 9 = 137.
DWORD ExitCodeOf(int status) {
    if (WIFEXITED(status))
        return static_cast<DWORD>(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return 128u + static_cast<DWORD>(WTERMSIG(status));
    return 0;
}

bool HasNul(const std::string& text) {
    return text.find('\0') != std::string::npos;
}

// The caller's environment with `setEnv` laid over it; false when a name or value cannot be passed.
bool BuildEnvironment(const std::vector<std::pair<std::string, std::string>>& setEnv,
                      std::vector<std::string>& out) {
    for (char** entry = environ; entry && *entry; ++entry)
        out.emplace_back(*entry);
    for (const auto& [name, value] : setEnv) {
        if (name.empty() || name.find('=') != std::string::npos || HasNul(name) || HasNul(value))
            return false;
        const std::string prefix = name + "=";
        // The '=' in the prefix keeps longer names apart: setting PATH drops "PATH=/bin" but not
        // "PATHS=x". When setEnv names a variable twice, the later value wins.
        std::erase_if(out, [&](const std::string& item) { return item.starts_with(prefix); });
        out.push_back(prefix + value);
    }
    return true;
}

// The pointers reach into the strings, so the vector must stay alive and unchanged until the spawn
// call returns; the null entry ends the list for exec.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (auto& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Straight system calls: glibc 2.36's <sys/pidfd.h> declares its wrappers without C linkage, so
// they fail to link from C++ on a machine without the later fix.
int OpenPidfd(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0u));
}

int SignalPidfd(int pidfd, int signal) {
    return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0u));
}

// A child we no longer wait for is still ours to reap, or it stays a zombie until we exit.
void ReapInBackground(pid_t pid, int pidfd) {
    try {
        std::thread([pid, pidfd] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            if (pidfd >= 0)
                close(pidfd);
        }).detach();
    } catch (const std::system_error&) {
        // No thread was started, so the descriptor is still ours to close.
        if (pidfd >= 0)
            close(pidfd);
    }
}

class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attr_);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    int Prepare(const Process::Options& options) {
        // The child starts with no blocked signals and default dispositions, whatever ours are.
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        int rc = posix_spawnattr_setsigmask(&attr_, &none);
        if (rc == 0)
            rc = posix_spawnattr_setsigdefault(&attr_, &all);
        if (rc == 0)
            rc = posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        // File actions run in the child before the program is loaded, so a relative program path
        // with a slash is looked up from the working folder.
        if (rc == 0 && !options.workingDir.empty())
            rc = posix_spawn_file_actions_addchdir_np(&actions_, options.workingDir.c_str());
        if (rc == 0 && options.quiet) {
            // Standard output must be opened first, as standard error is then made a copy of it.
            rc = posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            if (rc == 0)
                rc = posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
        }
        return rc;
    }

    const posix_spawn_file_actions_t* Actions() const { return &actions_; }
    const posix_spawnattr_t* Attributes() const { return &attr_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

}  // namespace

Process::~Process() {
    Release();
}

Process::Process(Process&& other) noexcept
    : pid_(other.pid_), pidfd_(other.pidfd_), ended_(other.ended_), exitCode_(other.exitCode_) {
    // The moved-from object gives up the descriptor, so its destructor cannot close it a second
    // time; with a pid of -1 it counts as having no child.
    other.pid_ = -1;
    other.pidfd_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        Release();
        pid_ = other.pid_;
        pidfd_ = other.pidfd_;
        ended_ = other.ended_;
        exitCode_ = other.exitCode_;
        other.pid_ = -1;
        other.pidfd_ = -1;
    }
    return *this;
}

void Process::Release() {
    // A child still running takes the descriptor along to the background thread, so it stays open
    // here. One that has just ended is reaped by TryReap, which closes it.
    if (pid_ > 0 && !ended_ && TryReap() == 0) {
        ReapInBackground(pid_, pidfd_);
    } else if (pidfd_ >= 0) {
        close(pidfd_);
    }
    pid_ = -1;
    pidfd_ = -1;
    ended_ = false;
    exitCode_ = 0;
}

int Process::TryReap() {
    // A second waitpid on a reaped pid would fail or, once the number is reused, could hit another
    // child of ours.
    if (ended_)
        return 1;
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid_, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == 0)
        return 0;
    if (done < 0)
        return -1;
    ended_ = true;
    exitCode_ = ExitCodeOf(status);
    if (pidfd_ >= 0) {
        close(pidfd_);
        pidfd_ = -1;
    }
    return 1;
}

DWORD Process::Start(const std::string& program, const std::vector<std::string>& args,
                     const Options& options) {
    // Letting go comes first, so a failed start also leaves the object without a child.
    Release();
    if (program.empty() || HasNul(program) || std::any_of(args.begin(), args.end(), HasNul))
        return ERROR_INVALID_PARAMETER;
    // A missing folder would otherwise look like a missing program.
    std::error_code ec;
    if (!options.workingDir.empty() && !std::filesystem::is_directory(options.workingDir, ec))
        return ERROR_PATH_NOT_FOUND;

    std::vector<std::string> argv;
    argv.reserve(args.size() + 1);
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp;
    if (!BuildEnvironment(options.setEnv, envp))
        return ERROR_INVALID_PARAMETER;
    auto argvPointers = Pointers(argv);
    auto envPointers = Pointers(envp);

    SpawnSetup setup;
    if (const int rc = setup.Prepare(options); rc != 0)
        return Win32ErrorFromErrno(rc);
    pid_t pid = -1;
    // A name without a slash is looked up in PATH; a path is taken as it is.
    const int rc = program.find('/') == std::string::npos
                       ? posix_spawnp(&pid, program.c_str(), setup.Actions(), setup.Attributes(),
                                      argvPointers.data(), envPointers.data())
                       : posix_spawn(&pid, program.c_str(), setup.Actions(), setup.Attributes(),
                                     argvPointers.data(), envPointers.data());
    if (rc != 0)
        return Win32ErrorFromErrno(rc);
    pid_ = pid;
    ended_ = false;
    exitCode_ = 0;
    // Until we reap it the pid cannot be reused, so the descriptor names this child. Without one
    // (an old kernel) waits poll instead.
    pidfd_ = OpenPidfd(pid);
    return ERROR_SUCCESS;
}

DWORD Process::Wait(DWORD timeoutMs) {
    if (pid_ <= 0)
        return WAIT_FAILED;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The child is checked before the clock, so a time-out of 0 still reports one that has
        // already ended.
        const int state = TryReap();
        if (state > 0)
            return WAIT_OBJECT_0;
        if (state < 0)
            return WAIT_FAILED;
        long long leftMs = -1;
        if (timeoutMs != INFINITE) {
            // Rounded up, so 0.3 ms left waits 1 ms instead of timing out early.
            leftMs = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (leftMs <= 0)
                return WAIT_TIMEOUT;
        }
        if (pidfd_ >= 0) {
            pollfd item{pidfd_, POLLIN, 0};
            // poll takes an int, while a finite time-out can reach 4294967294 ms; a longer wait is
            // cut to INT_MAX and the loop goes round again. -1 waits without limit.
            const int pollMs = leftMs < 0 ? -1 : static_cast<int>(std::min<long long>(leftMs, INT_MAX));
            if (poll(&item, 1, pollMs) < 0 && errno != EINTR)
                return WAIT_FAILED;
        } else {
            const long long sleepMs = leftMs < 0 ? 10 : std::min<long long>(leftMs, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
        }
    }
}

// Reports only what Wait or Running has already recorded; it does not look for an ended child
// itself.
bool Process::ExitCode(DWORD& code) const {
    if (pid_ <= 0 || !ended_)
        return false;
    code = exitCode_;
    return true;
}

// Also reaps a child that has ended, after which ExitCode answers. False as well when waitpid
// fails.
bool Process::Running() {
    return pid_ > 0 && TryReap() == 0;
}

void Process::Kill() {
    // After a reap the pid may name another process, so nothing is sent. Killing does not set the
    // ended flag; a later Wait or Running does.
    if (pid_ <= 0 || ended_)
        return;
    if (pidfd_ >= 0)
        SignalPidfd(pidfd_, SIGKILL);
    else
        kill(pid_, SIGKILL);
}

// exitCode is written only with WAIT_OBJECT_0; a failed start gives WAIT_FAILED without its
// reason.
DWORD RunAndWait(const std::string& program, const std::vector<std::string>& args, DWORD timeoutMs,
                 DWORD& exitCode, const Process::Options& options) {
    Process process;
    if (process.Start(program, args, options) != ERROR_SUCCESS)
        return WAIT_FAILED;
    const DWORD waited = process.Wait(timeoutMs);
    if (waited == WAIT_TIMEOUT) {
        process.Kill();
        // Reaps the killed child here, so the destructor has nothing left to hand to a background
        // thread.
        process.Wait(INFINITE);
        return WAIT_TIMEOUT;
    }
    if (waited != WAIT_OBJECT_0 || !process.ExitCode(exitCode))
        return WAIT_FAILED;
    return WAIT_OBJECT_0;
}

// True means the opener was started, not that it managed to show the document.
bool OpenDocument(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec))
        return false;
    // An absolute path never starts with '-', so the opener cannot take it for an option.
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec)
        return false;
    const char* configured = std::getenv("VELBROOK_OPEN_COMMAND");
    // A variable that is set but empty counts as unset.
    const std::string opener = configured && *configured ? configured : "xdg-open";
    Process process;
    // Not waited for: the process reaps the opener in the background when it ends.
    return process.Start(opener, {absolute.string()}) == ERROR_SUCCESS;
}

}  // namespace platform
