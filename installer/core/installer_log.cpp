#include "installer/core/installer_log.h"

#include "installer/core/options.h"
#include "installer/core/translation.h"

#include "platform/storage/files.h"
#include "platform/storage/folders.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace quenby {

namespace {

Options* logOptions = nullptr;
std::thread::id logThread;
FolderChooser folderChooser;
LogWarning logWarning;

// Where lines go once the working folder failed: a folder the user chose, or standard error.
// Remembered so the warning and the prompt come once, not for every line.
enum class Fallback { None, Folder, StandardError };
Fallback fallback = Fallback::None;
std::string fallbackFolder;

std::string LogPath(const std::string& folder, const Options& options) {
    return (std::filesystem::path(folder) / GetLogFileName(options)).string();
}

// The log's folder comes from the command line or the continuation file and may be one others
// can write to: only our own regular file is appended to, never through a link or into a FIFO.
FILE* OpenLogFile(const std::string& folder, const Options& options) {
    const int fd = platform::files::OpenOwnFile(LogPath(folder, options), true);
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, "a");
    if (!file)
        close(fd);
    return file;
}

std::string Format(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string FormatPlaceholder(const std::string& pattern, const std::string& value) {
    std::string text = pattern;
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

FILE* OpenLog(Options& options) {
    if (fallback == Fallback::StandardError)
        return nullptr;
    const std::string folder = fallback == Fallback::Folder ? fallbackFolder : options.workingFolder;
    if (FILE* file = OpenLogFile(folder, options))
        return file;
    const std::string text = FormatPlaceholder(Translation::LoadString(80), folder);
    if (logWarning)
        logWarning(text, options.LabelProductName());
    else
        std::fprintf(stderr, "%s: %s\n", options.LabelProductName().c_str(), text.c_str());
    const std::string chosen = folderChooser ? folderChooser(options) : std::string();
    if (chosen.empty()) {
        fallback = Fallback::StandardError;
        return nullptr;
    }
    options.tempFolder = chosen;
    fallback = Fallback::Folder;
    fallbackFolder = chosen;
    return OpenLogFile(chosen, options);
}

}  // namespace

std::string GetLogFileName(const Options& options) {
    return options.CompactProductName() + "_Log.txt";
}

bool WriteLog(Options& options, std::string_view message) {
    if (!options.logReady) {
        options.pendingLog.append(message);
        options.pendingLog += '\n';
        return true;
    }
    FILE* file = OpenLog(options);
    FILE* out = file ? file : stderr;
    if (!options.pendingLog.empty()) {
        std::fprintf(out, "%s\n", options.pendingLog.c_str());
        options.pendingLog.clear();
    }
    const std::string line(message);
    std::fprintf(out, "%s\n", line.c_str());
    if (file)
        return std::fclose(file) == 0;
    std::fflush(stderr);
    return true;
}

bool WriteLog(std::string_view message) {
    if (!logOptions)
        return false;
    return WriteLog(*logOptions, message);
}

bool WriteLogF(Options& options, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = Format(format, args);
    va_end(args);
    return WriteLog(options, message);
}

bool LogFailedCheck(const std::string& line) {
    // The options are the main thread's; a worker's check goes to standard error only.
    if (logOptions && std::this_thread::get_id() == logThread)
        WriteLog(line);
    return false;
}

void SetLogOptions(Options* options) {
    logOptions = options;
    logThread = std::this_thread::get_id();
}

void FlushPendingLog(Options& options) {
    if (options.pendingLog.empty())
        return;
    FILE* file = nullptr;
    if (fallback == Fallback::None && !options.workingFolder.empty())
        file = OpenLogFile(options.workingFolder, options);
    else if (fallback == Fallback::Folder)
        file = OpenLogFile(fallbackFolder, options);
    // A run that ends before it has a working folder keeps its log in the temporary folder: its
    // reasons reached the user already, and the whole log is no message for standard error.
    if (!file && fallback == Fallback::None && !options.tempFolder.empty())
        file = OpenLogFile(options.tempFolder, options);
    if (!file && fallback == Fallback::None)
        file = OpenLogFile(platform::folders::TempPath().string(), options);
    if (!file && fallback != Fallback::StandardError) {
        options.pendingLog.clear();
        return;
    }
    FILE* out = file ? file : stderr;
    std::fputs(options.pendingLog.c_str(), out);
    options.pendingLog.clear();
    if (file)
        std::fclose(file);
}

FolderChooser SetLogFolderChooser(FolderChooser chooser) {
    FolderChooser previous = std::move(folderChooser);
    folderChooser = std::move(chooser);
    return previous;
}

LogWarning SetLogWarning(LogWarning warning) {
    LogWarning previous = std::move(logWarning);
    logWarning = std::move(warning);
    return previous;
}

void ResetLogFallback() {
    fallback = Fallback::None;
    fallbackFolder.clear();
}

}  // namespace quenby
