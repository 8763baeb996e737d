// Preloaded into a program a test starts: notes in order, one line each, every write that changes
// the process's environment ("setenv NAME", "unsetenv NAME", "putenv NAME", "clearenv") and every
// thread GLib starts ("thread NAME"), each line led by the process id, to the file named by
// ENVIRONMENT_WRITES_LOG when the library is loaded. A call that leaves the environment as it was
// (a variable removed that is not there, one not overwritten) is no write and is not noted.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
struct _GThread;
struct _GError;
}

namespace {

using ThreadFunction = void* (*)(void*);
int g_log = -1;

__attribute__((constructor)) void OpenLog() {
    const char* path = getenv("ENVIRONMENT_WRITES_LOG");
    if (path && *path)
        g_log = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

// One write(2) a line, so lines of several threads or processes do not mix.
void Note(const char* what, const char* name, size_t nameLength) {
    if (g_log < 0)
        return;
    char line[512];
    const int length = snprintf(line, sizeof line, "%ld %s %.*s\n", static_cast<long>(getpid()), what,
                                static_cast<int>(nameLength < 400 ? nameLength : 400), name ? name : "");
    if (length > 0 && static_cast<size_t>(length) < sizeof line)
        (void)!write(g_log, line, static_cast<size_t>(length));
}

template <typename T>
T Next(T& next, const char* symbol) {
    if (!next)
        next = reinterpret_cast<T>(dlsym(RTLD_NEXT, symbol));
    return next;
}

size_t Length(const char* name) {
    return name ? strlen(name) : 0;
}

}  // namespace

extern "C" {

int setenv(const char* name, const char* value, int overwrite) noexcept {
    static int (*next)(const char*, const char*, int);
    if (name && (overwrite || !getenv(name)))
        Note("setenv", name, strlen(name));
    return Next(next, "setenv")(name, value, overwrite);
}

int unsetenv(const char* name) noexcept {
    static int (*next)(const char*);
    if (getenv(name))
        Note("unsetenv", name, strlen(name));
    return Next(next, "unsetenv")(name);
}

int putenv(char* assignment) noexcept {
    static int (*next)(char*);
    const char* equals = strchr(assignment, '=');
    Note("putenv", assignment, equals ? static_cast<size_t>(equals - assignment) : strlen(assignment));
    return Next(next, "putenv")(assignment);
}

int clearenv() noexcept {
    static int (*next)();
    Note("clearenv", "", 0);
    return Next(next, "clearenv")();
}

_GThread* g_thread_new(const char* name, ThreadFunction function, void* data) {
    static _GThread* (*next)(const char*, ThreadFunction, void*);
    Note("thread", name, Length(name));
    return Next(next, "g_thread_new")(name, function, data);
}

_GThread* g_thread_try_new(const char* name, ThreadFunction function, void* data, _GError** error) {
    static _GThread* (*next)(const char*, ThreadFunction, void*, _GError**);
    Note("thread", name, Length(name));
    return Next(next, "g_thread_try_new")(name, function, data, error);
}

}  // extern "C"
