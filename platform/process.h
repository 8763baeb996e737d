#pragma once
// Starting programs with an argument vector (never through a shell), waiting with a time-out,
// exit codes, and opening a document with the desktop's application.

#include "platform/wintypes.h"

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
        std::filesystem::path workingDir;  // empty: the caller's
        std::vector<std::pair<std::string, std::string>> setEnv;  // added to the caller's environment
        bool quiet = false;  // standard output and error go to /dev/null
    };

    Process() = default;
    ~Process();  // does not end the child; reaps it when it has ended
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;

    // Starts `program` (a path, or a name looked up in PATH) with `args` (without argv[0]).
    // Returns ERROR_SUCCESS or a Win32 error (ERROR_FILE_NOT_FOUND when it cannot be run).
    DWORD Start(const std::string& program, const std::vector<std::string>& args, const Options& options);
    DWORD Start(const std::string& program, const std::vector<std::string>& args) {
        return Start(program, args, Options{});
    }
    // WAIT_OBJECT_0 when the child has ended, WAIT_TIMEOUT, or WAIT_FAILED.
    DWORD Wait(DWORD timeoutMs);
    // The exit code after the child ended: its status, or 128 + signal number.
    bool ExitCode(DWORD& code) const;
    bool Running();
    void Kill();
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    DWORD exitCode_ = 0;
};

// Runs a program to its end (or the time-out, after which it is killed) and returns WAIT_OBJECT_0
// with its exit code, WAIT_TIMEOUT or WAIT_FAILED.
DWORD RunAndWait(const std::string& program, const std::vector<std::string>& args, DWORD timeoutMs,
                 DWORD& exitCode, const Process::Options& options = {});

// ShellExecute "open": hands the file to the desktop's application for it (xdg-open), without
// waiting. The program used can be replaced through $VELBROOK_OPEN_COMMAND (tests).
bool OpenDocument(const std::filesystem::path& file);

}  // namespace platform
