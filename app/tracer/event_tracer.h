#pragma once
// The process-wide diagnostic tracer. Where a line goes (standard error, a log file, syslog) and
// which levels pass is decided by a small control block in shared memory named after the process
// id, which another process of the same user may change while this one runs; the block is read
// afresh for every line. It uses no toolkit, so it works before wxWidgets starts and after it ends.
// No lock is taken: any thread may trace. Every failure is silent.
//
// Levels are 1 to 6: 1 and 2 errors, 3 warnings (Trace and scope tags), 4 information, 5 detail
// (never sent to syslog), 6 success. Texts are UTF-8.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class SharedMemory;
}

#if defined(__GNUC__)
#define PENVALE_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#else
#define PENVALE_PRINTF_FORMAT(formatIndex, firstArg)
#endif

// The control block shared with tools outside the process: a fixed little-endian layout.
struct TracerControlBlock {
    std::int32_t level;        // 0 nothing; 1-5 lines of at most this level; 6 only level 6
    std::int32_t output;       // 1 standard error, 2 the log file, anything else neither
    std::uint32_t noEventLog;  // 0: passing lines also go to syslog
    char16_t logFile[261];     // UTF-16, NUL-terminated
    char16_t reserved[260];    // zero, unused
};
static_assert(sizeof(TracerControlBlock) == 1056);
static_assert(offsetof(TracerControlBlock, level) == 0);
static_assert(offsetof(TracerControlBlock, output) == 4);
static_assert(offsetof(TracerControlBlock, noEventLog) == 8);
static_assert(offsetof(TracerControlBlock, logFile) == 12);
static_assert(offsetof(TracerControlBlock, reserved) == 534);

class EventTracer {
public:
    static constexpr std::int32_t kOutputDebugger = 1;
    static constexpr std::int32_t kOutputLogFile = 2;
    static constexpr std::size_t kMaxTraceChars = 2047;  // a longer Trace text is cut
    static constexpr std::size_t kMaxScopeChars = 519;   // a longer scope name is cut

    constexpr EventTracer() = default;
    ~EventTracer();  // Close()
    EventTracer(const EventTracer&) = delete;
    EventTracer& operator=(const EventTracer&) = delete;

    // ---- The process's tracer. It opens its own block before main() runs and closes it at exit.

    // Writes the text as it is at `level`. A null text writes nothing.
    static void Write(const char* text, int level);
    static void Write(std::string_view text, int level);
    // Formats printf-style, puts the time stamp in front and writes the line at level 3.
    // The format must be a constant: outside text goes in through "%s". A null format writes nothing.
    static void Trace(const char* format, ...) PENVALE_PRINTF_FORMAT(1, 2);
    // Trace without formatting: the text is taken as it is. Prefer this for built texts.
    static void TraceText(std::string_view text);
    // In a catch handler that goes on: traces "<context>: <what the handler caught>" (what() of a
    // std::exception, else "unknown exception"). Throws nothing, so C boundaries may call it.
    static void TraceCaught(std::string_view context) noexcept;

    // The process entry's lines, to pass to TraceText: `now` is the caller's readable time
    // (wxNow()), `programName` the executable's name without folder and extension.
    //   "<now> <programName> started."
    //   "<now> <programName> exited successfully. Work time=<ms> ms" (or "exited with failure. ")
    static std::string StartLine(std::string_view now, std::string_view programName);
    static std::string ExitLine(std::string_view now, std::string_view programName, int exitCode,
                                long long elapsedMs);
    // The executable's file name without folder and extension ("penvale").
    static std::string ProgramName();

    // Begin and end tags of a named scope on the process's tracer, at level 3:
    //   EventTracer::Scope scope("Application::OnInit()");
    //   auto scope = EventTracer::Scope::Named(name);   // outside text: never a format
    class Scope {
    public:
        explicit Scope(const char* format, ...) PENVALE_PRINTF_FORMAT(2, 3);
        static Scope Named(std::string_view name) { return Scope(NameTag{}, name); }
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        const std::string& Name() const { return name_; }

    private:
        struct NameTag {};
        Scope(NameTag, std::string_view name);

        std::string name_;
    };

    // ---- Any tracer (the process's one, or one a test opens under another id).

    // Creates the block of process `processId`: the defaults, or the log file named in HKCU
    // "Software\<company>" "<program>_Log" (level 3, log file, syslog on). A block of this user
    // already under the name is a leftover of a dead process with the same id and is replaced.
    // One of another user is reported to syslog and left alone; tracing then goes on from the
    // registry's settings in a block of this process only.
    void Open(std::uint32_t processId);
    // Unmaps the block and removes its name; from then on every line is dropped.
    void Close();
    bool IsOpen() const { return block_ != nullptr; }
    // True when Open created the shared block; false without one, or with a private one.
    bool CreatedBlock() const { return created_; }
    const TracerControlBlock* Block() const { return block_; }

    void WriteLine(std::string_view text, int level) const;
    void TraceLine(std::string_view text) const;  // with the time stamp, level 3
    void BeginScope(std::string_view name) const;
    void EndScope(std::string_view name) const;

    // The shared-memory name of a process's block ("/TarvoTracerSharedMemory<pid>").
    static std::string BlockName(std::uint32_t processId);
    // Removes the blocks of this user's that processes no longer running left behind (killed
    // ones leave theirs); answers how many.
    static int RemoveStaleBlocks();

    // Tests: the clock (seconds since 1970) the time stamps and the log-file age rule use;
    // 0 puts the system clock back.
    static void Tests_SetNow(long long unixSeconds);

private:
    static EventTracer& Process();
    // Whether any output would take a line of this level now (saves formatting silent lines).
    bool Takes(int level) const;

    TracerControlBlock* block_ = nullptr;
    std::unique_ptr<platform::SharedMemory> memory_;
    std::unique_ptr<TracerControlBlock> private_;  // when the shared name is another user's
    bool created_ = false;
    long opener_ = 0;  // the process that opened the block, the only one that removes its name
};
