// signal_start SECONDS PROGRAM [ARGUMENT...]: starts PROGRAM and sends it SIGTERM SECONDS after
// the start, then ends as it did: with its exit code, or 128 + the signal that ended it (124 when
// it had not ended two minutes later). The
// close signals are held back in PROGRAM until it takes them (sigprocmask): a signal while the
// loader still maps its libraries (some 20 ms on an idle machine, far longer under load) comes at
// its first instruction instead, as it would have on an idle machine.
//
// signal_start --shell PROGRAM [ARGUMENT...]: becomes PROGRAM with the close signals as a user's
// shell leaves them (not blocked, their default action), for a caller that signals it itself: a
// program that takes them late then ends as the user sees it, with 143.
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: signal_start SECONDS|--shell PROGRAM [ARGUMENT...]\n");
        return 64;
    }
    sigset_t close;
    sigemptyset(&close);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&close, signal);
    if (std::string_view(argv[1]) == "--shell") {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            std::signal(signal, SIG_DFL);
        sigprocmask(SIG_UNBLOCK, &close, nullptr);
        execv(argv[2], argv + 2);
        std::perror(argv[2]);
        return 127;
    }
    const double seconds = std::atof(argv[1]);
    // Blocked before the fork: the child may not run at all before the signal is sent.
    sigset_t before;
    sigprocmask(SIG_BLOCK, &close, &before);
    const pid_t child = fork();
    if (child < 0)
        return 70;
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    timespec wait{static_cast<time_t>(seconds), static_cast<long>(std::fmod(seconds, 1.0) * 1e9)};
    // not a wait: the moment the signal is sent
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
    kill(child, SIGTERM);
    // A program that ignores the signal is ended after a generous while: 124, as timeout says.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (ended < 0 && errno != EINTR)
            return 70;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return 124;
        }
        timespec pause{0, 100'000'000};
        nanosleep(&pause, nullptr);
    }
}
