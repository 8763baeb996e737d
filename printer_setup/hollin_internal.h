#pragma once
// The printer set-up library's steps, shared by its files (and by the tests of its logic).
// Strings are UTF-8; the exports convert the UTF-16 texts they are given.

#include "platform/msi/msi.h"
#include "platform/registry/registry.h"
#include "platform/storage/storage_paths.h"
#include "platform/base/wintypes.h"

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
// Deletes a value of the user's (or the machine's) registry, then the key and its parents that are
// left empty.
void RemoveValueAndEmptyKeys(const std::string& keyName, const char* value,
                             platform::RegHive hive = platform::RegHive::CurrentUser);
void PrinterSetDown(const std::string& name);
// Bounded wait for the spooler's restart, in place of waiting for "net stop/start spooler".
inline constexpr DWORD kSpoolerRestartTimeoutMs = 30000;

// The owners of the shared printer: REG_MULTI_SZ "PrinterOwners" under HKLM GetRegistryKey,
// one "<product code>;<all-users|per-user>;<uid>" per installation that added or reuses it.
inline constexpr char kOwnersValue[] = "PrinterOwners";
struct PrinterOwner {
    std::string productCode;
    bool allUsers = true;
    unsigned uid = 0;
};
// The installation running this action: its product code, scope and the process's user.
PrinterOwner ThisInstallation(const std::string& productCode, bool allUsers);
// The session's "ProductCode"; empty when it has none.
std::string ReadProductCode(platform::msi::MSIHANDLE handle);
bool PrinterPresent(const std::string& name);
// After an installation attempt: a printer this run added (or, in the emulated spooler, tried to
// add) gets a record of this owner alone; one that was there and has recorded owners gets this
// owner too. A printer without a record, or
// with one that cannot be read, is not claimed. Failures are logged.
void ClaimPrinter(const PrinterOwner& owner, bool wasPresent, bool added);
// Before a removal: takes this owner out of the record and answers whether the printer is to be
// deleted: when this was its last owner, or when no printer is there to protect. An owner that
// is not recorded, a missing or unreadable record with a printer present: false, and logged.
bool ReleasePrinter(const PrinterOwner& owner, bool present);
// Whether a removal has printer steps to take: only an installation the record names as an owner
// (or a record that cannot be read) has any, whoever else owns a printer or queue. The emulated
// spooler's record is read alone, without the spooler, whose first use writes its initial state.
bool HasPrinterSteps(const PrinterOwner& owner);
// The printer actions' data: an optional scope, "(1)" for all users and "(0)" for one user,
// followed by the text the action takes (the installation's folder). Data without the scope comes
// from a package that installed for all users only.
struct ScopedData {
    bool allUsers = true;
    std::string rest;
};
ScopedData SplitScopedData(const std::string& data);

// Desktop shortcut.
// "CustomActionData" read with the property's sizing rule; none when it cannot be read or is empty.
std::optional<std::string> ReadCustomActionData(platform::msi::MSIHANDLE handle);
std::vector<std::string> SplitCustomActionData(std::string_view text);
// The entry in the user's applications folder ($XDG_DATA_HOME/applications); for all users, the
// machine's applications folders' entries in the order they are tried (see
// platform::shortcut::CommonApplicationFolders).
std::vector<std::filesystem::path> ShortcutFiles(bool allUsers);
// The copy of a user's entry on that user's desktop.
std::filesystem::path DesktopCopy();
UINT InstallDesctopShortcut(platform::msi::MSIHANDLE handle);
UINT UninstallDesctopShortcut(platform::msi::MSIHANDLE handle);

}  // namespace hollin
