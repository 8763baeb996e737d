// signal_start SECONDS PROGRAM [ARGUMENT...]: starts PROGRAM and sends it SIGTERM SECONDS after
// the start, then ends as it did: with its exit code, or 128 + the signal that ended it. The
// close signals are held back in PROGRAM until it takes them (sigprocmask): a signal while the
// loader still maps its libraries (some 20 ms on an idle machine, far longer under load) comes at
// its first instruction instead, as it would have on an idle machine.
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: signal_start SECONDS PROGRAM [ARGUMENT...]\n");
        return 64;
    }
    const double seconds = std::atof(argv[1]);
    sigset_t close;
    sigemptyset(&close);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&close, signal);
    const pid_t child = fork();
    if (child < 0)
        return 70;
    if (child == 0) {
        sigprocmask(SIG_BLOCK, &close, nullptr);
        execv(argv[2], argv + 2);
        _exit(127);
    }
    timespec wait{static_cast<time_t>(seconds), static_cast<long>(std::fmod(seconds, 1.0) * 1e9)};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
    kill(child, SIGTERM);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
