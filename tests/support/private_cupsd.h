#pragma once
// A CUPS server of the test's own: cupsd with its configuration, spool, state and log folders in a
// temporary folder, listening on a Unix socket there only, and CUPS_SERVER pointing at it. The PDF
// back end reads /etc/cups/cups-pdf.conf whatever the server is, so cupsd runs in a mount
// namespace of its own where a private cups-pdf.conf (output into the temporary folder) is bound
// over that file; the machine's file and its CUPS are never touched. That takes root (cupsd runs
// the back end as root, as it does for a back end only root may run). Each server has its own
// folder and socket, so test programs running at once never share one.

#include "platform/process/process.h"
#include "tests/support/wait_until.h"
#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace penvale::test {

// A program's standard output and its exit code (-1 when it could not be run).
struct Output {
    int code = -1;
    std::string text;
};

inline Output RunProgram(const std::vector<std::string>& args) {
    Output out;
    int pipes[2];
    if (pipe(pipes) != 0) {
        return out;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipes[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipes[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipes[0], buffer, sizeof buffer)) > 0;) {
        out.text.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipes[0]);
    int status = 0;
    if (started == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        out.code = WEXITSTATUS(status);
    }
    return out;
}

class PrivateCupsd {
public:
    // Starts the server in `folder`; Why() says why it could not.
    explicit PrivateCupsd(const std::filesystem::path& folder) : folder_(folder) {
        namespace fs = std::filesystem;
        if (geteuid() != 0) {
            why_ =
                "a private cupsd with the PDF back end needs root (a mount namespace and a root-only back "
                "end)";
            return;
        }
        if (access("/etc/cups/cups-pdf.conf", F_OK) != 0 ||
            access("/usr/lib/cups/backend/cups-pdf", F_OK) != 0) {
            why_ = "the package printer-driver-cups-pdf is not installed";
            return;
        }
        socket_ = folder_ / "cups.sock";
        if (socket_.string().size() >= sizeof(sockaddr_un{}.sun_path)) {
            why_ = "the socket path " + socket_.string() + " is too long for a Unix socket";
            return;
        }
        for (const char* sub : {"conf", "spool/tmp", "cache", "state", "log", "out", "pdf-spool"}) {
            fs::create_directories(folder_ / sub);
        }
        // cupsd's filters run as lp and pass through the test's folder to the spool.
        for (const fs::path& p : {folder_.parent_path(), folder_}) {
            fs::permissions(p, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
        }
        Write("conf/cupsd.conf", "Listen " + socket_.string() +
                                     "\nLogLevel info\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                     "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                     "</Policy>\n");
        Write("conf/cups-files.conf",
              "ServerRoot " + (folder_ / "conf").string() + "\nRequestRoot " + (folder_ / "spool").string() +
                  "\nTempDir " + (folder_ / "spool/tmp").string() + "\nCacheDir " +
                  (folder_ / "cache").string() + "\nStateDir " + (folder_ / "state").string() +
                  "\nErrorLog " + (folder_ / "log/error_log").string() + "\nAccessLog " +
                  (folder_ / "log/access_log").string() + "\nPageLog " + (folder_ / "log/page_log").string() +
                  "\nUser lp\nGroup lp\n");
        Write("cups-pdf.conf", "Out " + OutputFolder().string() + "\nAnonDirName " + OutputFolder().string() +
                                   "\nSpool " + (folder_ / "pdf-spool").string() + "\nLog " +
                                   (folder_ / "log").string() + "\nGrp root\n");
        const std::string script =
            "mount --bind \"$1\" /etc/cups/cups-pdf.conf && exec cupsd -f -c \"$2\" -s \"$3\"";
        platform::Process::Options options;
        options.quiet = true;
        if (server_.Start("unshare",
                          {"--mount", "--propagation", "private", "sh", "-c", script, "sh",
                           (folder_ / "cups-pdf.conf").string(), (folder_ / "conf/cupsd.conf").string(),
                           (folder_ / "conf/cups-files.conf").string()},
                          options) != ERROR_SUCCESS) {
            why_ = "unshare could not be started";
            return;
        }
        if (!WaitUntil([&] { return Answers(); }, [&] { return !server_.Running(); })) {
            why_ = "cupsd did not answer on its socket (a mount namespace may be refused here); see " +
                   (folder_ / "log/error_log").string();
            Stop();
            return;
        }
        setenv("CUPS_SERVER", socket_.c_str(), 1);
    }

    ~PrivateCupsd() { Stop(); }
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    const std::string& Why() const { return why_; }
    // The back end's output folder.
    std::filesystem::path OutputFolder() const { return folder_ / "out"; }

    void Stop() {
        if (server_.Running()) {
            kill(server_.Pid(), SIGTERM);
            if (server_.Wait(30000) != platform::WAIT_OBJECT_0) {
                server_.Kill();
                server_.Wait(10000);
            }
        }
    }

private:
    bool Answers() const {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socket_.string().copy(address.sun_path, sizeof address.sun_path - 1);
        const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return answered;
    }

    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }

    std::filesystem::path folder_;
    std::filesystem::path socket_;
    platform::Process server_;
    std::string why_;
};

}  // namespace penvale::test
