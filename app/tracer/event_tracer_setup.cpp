// What a new control block starts with: the defaults, the log path from the registry, and the
// age rule of the log file.
#include "app/tracer/event_tracer_internal.h"

#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/registry/registry.h"
#include "platform/storage/storage_paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarvo::tracer::detail {

namespace {
std::atomic<long long> testNow{0};

constexpr std::size_t kLogFileChars = 260;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDifference = 11644473600LL;

// A descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::optional<std::uint64_t> BirthOf(int fd) {
    struct statx info {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME))
        return std::nullopt;
    return FileTimeFromUnix(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
}

// Puts an empty file of the same mode (and owner, where we may) in the log's place: a new file
// is the only way to give it a new birth time here.
bool ReplaceWithEmpty(const std::filesystem::path& file, const struct stat& old) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(file, error);
    if (error)
        return false;
    platform::files::ReplaceOptions options;
    options.mode = old.st_mode & 07777;
    options.keepOwner = true;
    return platform::files::ReplaceFile(target, {}, options);
}
}  // namespace

TracerControlBlock DefaultBlock() {
    TracerControlBlock block;
    std::memset(&block, 0, sizeof block);
    block.level = 0;
    block.output = 0;
    block.noEventLog = 1;
    return block;
}

std::optional<std::u16string> RegistryLogPath(std::string_view programName) {
    platform::RegKey key;
    if (platform::RegKey::Open(platform::RegHive::CurrentUser, platform::storage_paths::kCompanyKey, key) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // 260 characters of up to four UTF-8 bytes each and a NUL; a longer value is refused, not cut,
    // so no line goes to a file that was never named.
    constexpr DWORD kMaxBytes = (kLogFileChars + 1) * 4;
    std::vector<char> data(kMaxBytes + 1, '\0');
    DWORD type = 0;
    DWORD size = kMaxBytes;
    const std::string valueName = std::string(programName) + "_Log";
    if (key.QueryValue(valueName, &type, data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The type is not checked: whatever the value holds counts up to its first NUL.
    std::string_view text(data.data(), std::min(size, kMaxBytes));
    text = text.substr(0, text.find('\0'));
    if (text.empty())
        return std::nullopt;
    auto path = Utf8ToUtf16(text);
    if (!path || path->size() > kLogFileChars)
        return std::nullopt;
    return path;
}

void ApplyRegistrySettings(TracerControlBlock& block, std::string_view programName,
                           std::uint64_t nowFileTime) {
    const auto path = RegistryLogPath(programName);
    if (!path)
        return;
    block.level = 3;
    block.output = EventTracer::kOutputLogFile;
    block.noEventLog = 0;
    std::fill(std::begin(block.logFile), std::end(block.logFile), u'\0');
    std::copy(path->begin(), path->end(), block.logFile);
    ApplyLogAgeRule(Utf16ToUtf8(*path), nowFileTime);
}

std::uint64_t FileTimeFromUnix(std::int64_t seconds, std::uint32_t nanoseconds) {
    return static_cast<std::uint64_t>(seconds + kEpochDifference) * 10'000'000ULL + nanoseconds / 100;
}

bool LogExpired(std::uint64_t createdFileTime, std::uint64_t nowFileTime) {
    const auto createdHigh = static_cast<std::uint32_t>(createdFileTime >> 32);
    const auto nowHigh = static_cast<std::uint32_t>(nowFileTime >> 32);
    return static_cast<std::uint32_t>(nowHigh - createdHigh) > 600;
}

std::optional<std::uint64_t> BirthFileTime(const std::filesystem::path& file) {
    Fd fd(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return std::nullopt;
    return BirthOf(fd.get());
}

bool ApplyLogAgeRule(const std::filesystem::path& file, std::uint64_t nowFileTime) {
    // Only a file we may write is ours to empty.
    Fd fd(open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (fd.get() < 0 || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const auto born = BirthOf(fd.get());
    if (!born || !LogExpired(*born, nowFileTime))
        return false;
    return ReplaceWithEmpty(file, info);
}

std::int64_t NowUnixSeconds() {
    const long long fixed = testNow.load(std::memory_order_relaxed);
    return fixed != 0 ? fixed : static_cast<std::int64_t>(std::time(nullptr));
}

std::uint64_t NowFileTime() {
    if (const long long fixed = testNow.load(std::memory_order_relaxed))
        return FileTimeFromUnix(fixed);
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return FileTimeFromUnix(now.tv_sec, static_cast<std::uint32_t>(now.tv_nsec));
}

std::string CurrentTimeStamp() {
    const std::time_t now = static_cast<std::time_t>(NowUnixSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    return FormatTimeStamp(local);
}

}  // namespace tarvo::tracer::detail

void EventTracer::Tests_SetNow(long long unixSeconds) {
    tarvo::tracer::detail::testNow.store(unixSeconds, std::memory_order_relaxed);
}

std::string EventTracer::ProgramName() {
    return platform::folders::ModulePath().stem().string();
}
