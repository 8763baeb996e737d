// The process-wide event tracer: its control block and the way a line travels to its outputs.
#include "app/tracer/event_tracer.h"

#include "app/tracer/event_tracer_internal.h"
#include "platform/process/eventlog.h"
#include "platform/base/exception_text.h"
#include "platform/ipc/sharedmem.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvo::tracer::detail;

namespace {

constexpr std::string_view kEventSource = "TarvoEventTracer";
// ApplyRegistrySettings sets the threshold to this same number, so traces and scope tags just pass
// when the registry names a log file; at 4 they would be dropped there.
constexpr int kTraceLevel = 3;

// The process's tracer is never destroyed: destructors that run after it closed at exit may
// still write, and then find it closed rather than gone.
union ProcessTracer {
    // The constexpr constructor lets the tracer be initialised at compile time, so code that runs
    // before main() finds it closed, not unbuilt. The empty union destructor is what keeps the
    // member's own destructor from running.
    constexpr ProcessTracer() : tracer() {}
    ~ProcessTracer() {}
    EventTracer tracer;
};
constinit ProcessTracer processTracer;

// The block exists from before main(), so a tool can switch tracing on from the first line.
struct OpenAtStart {
    // Leftovers go first, then the own block is opened. RemoveStaleBlocks skips the current
    // process id, so a leftover under that id is left for Open to deal with.
    OpenAtStart() {
        EventTracer::RemoveStaleBlocks();
        processTracer.tracer.Open(static_cast<std::uint32_t>(getpid()));
        std::atexit([] { processTracer.tracer.Close(); });
        // An exit that runs no destructors (a thread still at work that they would pull from
        // under) removes it too.
        std::at_quick_exit([] { processTracer.tracer.Close(); });
    }
} openAtStart;

// Another process may rewrite the block at any moment: read each field once, whole.
struct Fields {
    std::int32_t level;
    std::int32_t output;
    std::uint32_t noEventLog;
};

// Each load is whole, but the three are separate: a tool writing in between can give a new level
// with an old output. The next line reads them all again.
Fields ReadFields(const TracerControlBlock& block) {
    return {__atomic_load_n(&block.level, __ATOMIC_RELAXED), __atomic_load_n(&block.output, __ATOMIC_RELAXED),
            __atomic_load_n(&block.noEventLog, __ATOMIC_RELAXED)};
}

// Swallows whatever `work` throws, a failed allocation included. Steps already done stay done, so
// callers order their work with that in mind.
template <typename F>
void Silently(F&& work) noexcept {
    try {
        work();
    } catch (...) {
        // Tracing never fails its caller.
    }
}

}  // namespace

namespace tarvo::tracer::detail {

// The size test counts the line break. With a limit of 100 and a file of 90 bytes, a text of 9
// still fits (90 + 9 + 1 = 100), while one of 10 gives 101 and renames the file first. An empty
// file is never renamed, so a single line longer than the limit is still written.
void AppendToLog(const std::string& path, std::string_view text, std::uintmax_t limit) {
    std::FILE* file = std::fopen(path.c_str(), "ae");
    if (!file)
        return;
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<std::uintmax_t>(info.st_size) + text.size() + 1 > limit) {
        std::fclose(file);
        // The result is not checked: if the rename fails, the reopened file is the old one and the
        // line is appended past the limit, not lost.
        std::rename(path.c_str(), (path + ".old").c_str());
        file = std::fopen(path.c_str(), "ae");
        if (!file)
            return;
    }
    // The break comes before the text, so a new log starts with an empty line and its last line
    // has no break after it.
    std::fputc('\n', file);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

std::u16string LogFileOf(const TracerControlBlock& block) {
    const auto& field = block.logFile;
    std::size_t length = 0;
    // Stops at 260 units at the latest, even when another process has overwritten the terminator,
    // so the copy below stays inside the field.
    while (length + 1 < std::size(field) && __atomic_load_n(&field[length], __ATOMIC_RELAXED) != u'\0')
        ++length;
    return std::u16string(field, length);
}

}  // namespace tarvo::tracer::detail

EventTracer::~EventTracer() {
    Close();
}

EventTracer& EventTracer::Process() {
    return processTracer.tracer;
}

std::string EventTracer::BlockName(std::uint32_t processId) {
    return "/TarvoTracerSharedMemory" + std::to_string(processId);
}

int EventTracer::RemoveStaleBlocks() {
    int removed = 0;
    Silently([&] {
        // Name 0 ends in the single digit "0"; dropping it leaves the part that all block names
        // share.
        const std::string prefix = BlockName(0).substr(0, BlockName(0).size() - 1);
        for (const std::string& name : platform::SharedMemory::OwnNames(prefix)) {
            const std::string digits = name.substr(prefix.size());
            char* end = nullptr;
            const long pid = std::strtol(digits.c_str(), &end, 10);
            // Only a name that ends in a plain positive number counts. Zero and negative ids must
            // not reach kill(), which would take them as process groups.
            if (digits.empty() || !end || *end != '\0' || pid <= 0 || pid == getpid())
                continue;
            // A process of another user may run under that id; only a missing one is gone.
            if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH &&
                platform::SharedMemory::RemoveOwn(name))
                ++removed;
        }
    });
    return removed;
}

// Closing first lets an open tracer be opened again under another id. If anything below fails,
// block_ stays null and lines are dropped.
void EventTracer::Open(std::uint32_t processId) {
    Close();
    Silently([&] {
        const std::string name = BlockName(processId);
        auto memory = std::make_unique<platform::SharedMemory>();
        const auto opened = memory->Create(name, sizeof(TracerControlBlock));
        if (opened == platform::SharedMemory::Opened::Failed)
            return;
        // Built aside and copied whole: a reader never sees half the settings.
        TracerControlBlock fresh = DefaultBlock();
        // This also applies the age rule, so opening a tracer can replace an expired log with an
        // empty file.
        ApplyRegistrySettings(fresh, ProgramName(), NowFileTime());
        if (opened == platform::SharedMemory::Opened::Foreign) {
            // Someone else's block under our name: neither its settings nor its name are ours.
            // Tracing goes on privately, so no tool can steer it.
            platform::eventlog::Report(kEventSource, platform::eventlog::EVENTLOG_WARNING_TYPE,
                                       "The tracer control block " + name +
                                           " belongs to another user; tracing goes on from the "
                                           "registry's settings, out of reach of tracing tools.");
            // created_ and memory_ stay unset here, so Close frees the private block and touches
            // no shared name.
            private_ = std::make_unique<TracerControlBlock>(fresh);
            block_ = private_.get();
            return;
        }
        auto* block = static_cast<TracerControlBlock*>(memory->Data());
        std::memcpy(block, &fresh, sizeof fresh);
        created_ = true;
        opener_ = static_cast<long>(getpid());
        memory_ = std::move(memory);
        block_ = block;
    });
}

// Can be called repeatedly: by the exit handlers, by Open and by the destructor. block_ is cleared
// before the memory behind it goes.
void EventTracer::Close() {
    block_ = nullptr;
    created_ = false;
    private_.reset();
    if (!memory_)
        return;
    // A child forked without exec shares the mapping but must not take its parent's name away.
    if (opener_ == static_cast<long>(getpid()))
        memory_->Unlink();
    memory_.reset();
}

// Passes true for the log path without copying it, to stay cheap. The answer can therefore be yes
// while WriteLine finds the path empty and writes no log line.
bool EventTracer::Takes(int level) const {
    const TracerControlBlock* block = block_;
    if (!block)
        return false;
    const Fields fields = ReadFields(*block);
    const Route route = RouteLine(fields.level, fields.output, fields.noEventLog, true, level);
    return route.debugger || route.logFile || route.eventLog;
}

// Reads the settings anew instead of relying on Takes, as they may have changed since. Syslog is
// independent of the output field, so one line can go to both.
void EventTracer::WriteLine(std::string_view text, int level) const {
    const TracerControlBlock* block = block_;
    if (!block)
        return;
    Silently([&] {
        const Fields fields = ReadFields(*block);
        const std::u16string logFile = fields.output == kOutputLogFile ? LogFileOf(*block) : std::u16string();
        const Route route =
            RouteLine(fields.level, fields.output, fields.noEventLog, !logFile.empty(), level);
        if (route.debugger)
            platform::eventlog::DebugOutput("\n" + std::string(text));
        if (route.logFile)
            AppendToLog(Utf16ToUtf8(logFile), text);
        if (route.eventLog)
            platform::eventlog::Report(kEventSource, route.eventType, text);
    });
}

// The cut applies to the text alone; the stamp comes on top of the 2047 characters.
void EventTracer::TraceLine(std::string_view text) const {
    if (!Takes(kTraceLevel))
        return;
    Silently(
        [&] { WriteLine(CurrentTimeStamp() + std::string(CutToChars(text, kMaxTraceChars)), kTraceLevel); });
}

// Begin and end each check the level for themselves, so switching tracing during a scope leaves
// one tag without its partner.
void EventTracer::BeginScope(std::string_view name) const {
    if (!Takes(kTraceLevel))
        return;
    Silently([&] { WriteLine(BeginTag(CutToChars(name, kMaxScopeChars), CurrentTimeStamp()), kTraceLevel); });
}

void EventTracer::EndScope(std::string_view name) const {
    if (!Takes(kTraceLevel))
        return;
    Silently([&] { WriteLine(EndTag(CutToChars(name, kMaxScopeChars), CurrentTimeStamp()), kTraceLevel); });
}

void EventTracer::Write(const char* text, int level) {
    if (text)
        Process().WriteLine(text, level);
}

void EventTracer::Write(std::string_view text, int level) {
    Process().WriteLine(text, level);
}

// The level is tested before formatting, so a silent trace costs no formatting. Silently lets no
// exception out, so va_end is always reached.
void EventTracer::Trace(const char* format, ...) {
    if (!format || !Process().Takes(kTraceLevel))
        return;
    va_list args;
    va_start(args, format);
    Silently([&] { Process().TraceLine(FormatBounded(kMaxTraceChars, format, args)); });
    va_end(args);
}

void EventTracer::TraceText(std::string_view text) {
    Process().TraceLine(text);
}

// The message is built inside Silently, because an exception leaving a noexcept function would end
// the process.
void EventTracer::TraceCaught(std::string_view context) noexcept {
    if (!Process().Takes(kTraceLevel))
        return;
    Silently([&] {
        Process().TraceLine(std::string(context) + ": " + platform::ExceptionText(std::current_exception()));
    });
}

// TraceText puts its own stamp in front, so the traced line carries two times.
std::string EventTracer::StartLine(std::string_view now, std::string_view programName) {
    std::string line(now);
    line.append(" ").append(programName).append(" started.");
    return line;
}

// Any code but 0, negative ones too, counts as failure.
std::string EventTracer::ExitLine(std::string_view now, std::string_view programName, int exitCode,
                                  long long elapsedMs) {
    std::string line(now);
    line.append(" ").append(programName).append(" exited ");
    line.append(exitCode != 0 ? "with failure. " : "successfully. ");
    line.append("Work time=").append(std::to_string(elapsedMs)).append(" ms");
    return line;
}

// The name is formatted even when nothing is traced now, since tracing may be on by the time the
// destructor writes the end tag. A null format leaves the name empty, and the tags are still
// written.
EventTracer::Scope::Scope(const char* format, ...) {
    if (format) {
        va_list args;
        va_start(args, format);
        Silently([&] { name_ = FormatBounded(kMaxScopeChars, format, args); });
        va_end(args);
    }
    Process().BeginScope(name_);
}

// Takes the name as it is, so a "%" in it is harmless. If the copy fails, the name stays empty.
EventTracer::Scope::Scope(NameTag, std::string_view name) {
    Silently([&] { name_ = CutToChars(name, kMaxScopeChars); });
    Process().BeginScope(name_);
}

// Also runs while an exception unwinds the stack, so a scope left by a throw still gets its end
// tag.
EventTracer::Scope::~Scope() {
    Process().EndScope(name_);
}
