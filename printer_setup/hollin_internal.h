#pragma once
// The printer set-up library's steps, shared by its files (and by the tests of its logic).
// Strings are UTF-8; the exports convert the UTF-16 texts they are given.

#include "platform/msi/msi.h"
#include "platform/storage_paths.h"
#include "platform/wintypes.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hollin {

// The parts of the virtual printer that the printer environment does not name.
inline constexpr char kMonitorName[] = "Tarvo PDF Port Monitor";
inline constexpr char kPortName[] = "Tarvo PDF Port:";
inline constexpr char kMonitorDll[] = "tarvolocalmon.dll";
inline constexpr char kMonitorUiDll[] = "tarvolocalui.dll";
inline constexpr char kDataType[] = "NT EMF 1.008";
inline constexpr char kPrintProcessor[] = "winprint";
inline constexpr DWORD kPrinterAttributes = 0x301;  // queued, keep printed jobs, complete first
inline constexpr const char* kRebootKey = platform::storage_paths::kCompanyKey;
inline constexpr char kLogFileName[] = "LogPenvaleDriverInstall.txt";

// Texts of the printer environment, in UTF-8.
std::string PrinterName();
std::string DriverName();
std::string RegistryKey();

// The log: "LogPenvaleDriverInstall.txt" in the temporary folder, appended message by message
// with every line feed written as CR LF. A message longer than 2047 bytes is cut there; when the
// file cannot be opened the message is lost.
std::filesystem::path SetupLogPath();
void WriteSetupLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "\n\n Start Printer <what> at: h:m:s on month/day/year\n." in local time.
void WriteStartLine(const char* what);
// For a handler that goes on: "\n<where>: Internal error. <what() of a std::exception, else
// "unknown exception">".
void WriteCaughtLog(const char* where, const std::exception_ptr& caught);

// Logs which spooler the steps reach; true for CUPS.
bool LogSpooler();

// Installation.
UINT InstallPrinterDrv(platform::msi::MSIHANDLE handle);
BOOL PrinterSetup(const std::string& printerName, const std::string& sourceFolder);
// The INF text with its placeholders replaced; the bytes are UTF-16LE (an odd last byte is kept).
std::string CustomizeInfText(std::string_view bytes);
// Rewrites the source folder's INF file; failures are logged, never thrown.
void CustomizeInfFile(const std::filesystem::path& sourceFolder);
BOOL IsPrintMonitorInstalled();
// Sends "AddPort" or "DeletePort" for the product's port to the product's monitor: the call's
// error, else the monitor's status.
DWORD ProductPortCommand(const char* command);

// Removal.
UINT UnInstallPrinterDrv(platform::msi::MSIHANDLE handle);
void PrinterSetDown(const std::string& name);
// Bounded wait for the spooler's restart, in place of waiting for "net stop/start spooler".
inline constexpr DWORD kSpoolerRestartTimeoutMs = 30000;

// Desktop shortcut.
// "CustomActionData" read with the property's sizing rule; none when it cannot be read or is empty.
std::optional<std::string> ReadCustomActionData(platform::msi::MSIHANDLE handle);
std::vector<std::string> SplitCustomActionData(std::string_view text);
// The user's desktop entry; for all users, the machine's applications folders' entries in the
// order they are tried (see platform::shortcut::CommonApplicationFolders).
std::vector<std::filesystem::path> ShortcutFiles(bool allUsers);
UINT InstallDesctopShortcut(platform::msi::MSIHANDLE handle);
UINT UninstallDesctopShortcut(platform::msi::MSIHANDLE handle);

}  // namespace hollin
