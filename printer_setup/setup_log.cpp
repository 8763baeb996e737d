// The set-up log file and the printer environment's texts in UTF-8.
#include "printer_setup/hollin_internal.h"

#include "options/model/printer_environment.h"
#include "platform/base/exception_text.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/base/utf16.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace hollin {

std::string PrinterName() {
    return platform::Utf16ToUtf8(GetPrinterEnvironment()->GetPrinterName());
}

std::string DriverName() {
    return platform::Utf16ToUtf8(GetPrinterEnvironment()->GetDriverName());
}

std::string RegistryKey() {
    return platform::Utf16ToUtf8(GetPrinterEnvironment()->GetRegistryKey());
}

std::filesystem::path SetupLogPath() {
    return platform::folders::TempPath() / kLogFileName;
}

void WriteSetupLog(const char* format, ...) {
    char message[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::string text;
    for (const char* c = message; *c != '\0'; ++c) {
        if (*c == '\n') {
            text += '\r';
        }
        text += *c;
    }
    // The temporary folder may be shared: never follow a link planted under the log's name, never
    // wait on a FIFO, and never append to a file of another user.
    const int fd = platform::files::OpenOwnFile(SetupLogPath(), true);
    if (fd < 0) {
        return;
    }
    platform::files::WriteAll(fd, text);
    close(fd);
}

void WriteStartLine(const char* what) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    WriteSetupLog("\n\n Start Printer %s at: %ld:%ld:%ld on %ld/%ld/%ld\n.", what, long{local.tm_hour},
                  long{local.tm_min}, long{local.tm_sec}, long{local.tm_mon + 1}, long{local.tm_mday},
                  long{local.tm_year + 1900});
}

void WriteCaughtLog(const char* where, const std::exception_ptr& caught) {
    WriteSetupLog("\n%s: Internal error. %s", where, platform::ExceptionText(caught).c_str());
}

}  // namespace hollin
