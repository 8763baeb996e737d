#pragma once
// Starting programs with an argument vector (never through a shell), waiting with a time-out,
// exit codes, and opening a document with the desktop's application.

#include "platform/base/wintypes.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace platform {

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD INFINITE = 0xFFFFFFFF;

class Process {
public:
    struct Options {
        std::filesystem::path workingDir;                         // empty: the caller's
        std::vector<std::pair<std::string, std::string>> setEnv;  // added to the caller's environment
        bool quiet = false;                                       // standard output and error go to /dev/null
    };

    Process() = default;
    ~Process();  // does not end the child; reaps it when it ends, in the background if need be
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;

    // Starts `program` (a path, or a name looked up in PATH) with `args` (without argv[0]), each
    // passed as it is. Returns ERROR_SUCCESS or a Win32 error: ERROR_FILE_NOT_FOUND when the
    // program is missing, ERROR_ACCESS_DENIED when it may not be run, ERROR_PATH_NOT_FOUND when
    // the working folder is missing, ERROR_INVALID_PARAMETER for text that cannot be passed (a
    // NUL, an environment name with '='). A child started before is let go first.
    DWORD Start(const std::string& program, const std::vector<std::string>& args, const Options& options);
    DWORD Start(const std::string& program, const std::vector<std::string>& args) {
        return Start(program, args, Options{});
    }
    // WAIT_OBJECT_0 when the child has ended, WAIT_TIMEOUT, or WAIT_FAILED.
    DWORD Wait(DWORD timeoutMs);
    // The exit code after the child ended: its status, or 128 + signal number. False while it runs
    // (call Wait first).
    bool ExitCode(DWORD& code) const;
    bool Running();
    // Ends the child at once (SIGKILL) without waiting for it.
    void Kill();
    pid_t Pid() const { return pid_; }

private:
    void Release();
    int TryReap();  // 1 ended, 0 running, -1 not our child

    pid_t pid_ = -1;
    int pidfd_ = -1;
    bool ended_ = false;
    DWORD exitCode_ = 0;
};

// Runs a program to its end (or the time-out, after which it is killed) and returns WAIT_OBJECT_0
// with its exit code, WAIT_TIMEOUT or WAIT_FAILED.
DWORD RunAndWait(const std::string& program, const std::vector<std::string>& args, DWORD timeoutMs,
                 DWORD& exitCode, const Process::Options& options = {});

// ShellExecute "open": hands the file to the desktop's application for it (xdg-open), without
// waiting and without leaving a zombie. False when the file is missing or the opener cannot be
// started. $VELBROOK_OPEN_COMMAND names another opener program (tests); it gets the absolute path
// as its only argument.
bool OpenDocument(const std::filesystem::path& file);

}  // namespace platform
