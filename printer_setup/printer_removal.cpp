// Removal of the virtual PDF printer: the default printer handed back, the queue purged, the
// printer, its driver with its files, the port and the monitor deleted. No step stops the rest.
#include "printer_setup/hollin_internal.h"

#include "platform/storage/folders.h"
#include "platform/registry/registry.h"
#include "platform/spooler/spooler.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace hollin {

namespace fs = std::filesystem;
namespace sp = platform::spooler;
using platform::RegHive;
using platform::RegKey;

namespace {

void RestartSpooler() {
    WriteSetupLog("\nPrinterSetDown: RestartSpooler()...");
    if (const DWORD err = sp::RestartSpooler(kSpoolerRestartTimeoutMs); err != ERROR_SUCCESS) {
        WriteSetupLog("\n did not restart spooler. Reason: %u", err);
    }
}

// A handle with all access, trying once more after a spooler restart; null when there is none.
sp::PrinterHandle OpenMyPrinter(const std::string& name, DWORD& error) {
    WriteSetupLog("\nPrinterSetDown: %s: OpenMyPrinter()...", name.c_str());
    sp::PRINTER_DEFAULTS defaults;
    defaults.pDatatype = kDataType;
    defaults.DesiredAccess = sp::PRINTER_ALL_ACCESS;
    sp::PrinterHandle handle = nullptr;
    error = sp::OpenPrinter(name, &handle, &defaults);
    if (error == ERROR_SUCCESS) {
        return handle;
    }
    WriteSetupLog("\n Unable to open printer: %s. Reason: %u. Try to restart spooler", name.c_str(), error);
    RestartSpooler();
    error = sp::OpenPrinter(name, &handle, &defaults);
    if (error == ERROR_SUCCESS) {
        return handle;
    }
    WriteSetupLog("\n Unable to open printer: %s. Reason: %u.", name.c_str(), error);
    return nullptr;
}

BOOL DeletePrinterJobs(const std::string& name) {
    WriteSetupLog("\nPrinterSetDown: %s: DeletePrinterJobs()...", name.c_str());
    DWORD error = ERROR_SUCCESS;
    sp::PrinterHandle handle = OpenMyPrinter(name, error);
    if (handle == nullptr) {
        return TRUE;
    }
    BOOL result = TRUE;
    if (const DWORD err = sp::SetPrinter(handle, nullptr, sp::PRINTER_CONTROL_PURGE); err != ERROR_SUCCESS) {
        WriteSetupLog("\nDeletePrinterJobs: Unable to delete jobs. Reason: %u", err);
        result = FALSE;
    }
    sp::ClosePrinter(handle);
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    return result;
}

std::optional<std::string> GetPrevDefPrinterFromReg(const std::string& name) {
    WriteSetupLog("\nPrinterSetDown: %s: GetPrevDefPrinterFromReg()...", name.c_str());
    RegKey key;
    std::string previous;
    DWORD err = RegKey::Open(RegHive::CurrentUser, RegistryKey(), key);
    if (err == ERROR_SUCCESS) {
        err = key.GetString("PrevDefPrinter", previous);
    }
    if (err != ERROR_SUCCESS) {
        WriteSetupLog("\nGetPrevDefPrinterFromReg(): Unable to read from registry - not fatal. Reason: %u",
                      err);
        return std::nullopt;
    }
    return previous;
}

BOOL IsPrinterValid(const std::string& name) {
    WriteSetupLog("\nPrinterSetDown: %s: IsPrinterValid()...", name.c_str());
    std::vector<sp::PRINTER_INFO_5> local;
    sp::EnumPrinters(sp::PRINTER_ENUM_LOCAL, local);
    for (const auto& printer : local) {
        if (printer.pPrinterName == name) {
            return TRUE;
        }
    }
    std::vector<sp::PRINTER_INFO_1> connections;
    sp::EnumPrinters(sp::PRINTER_ENUM_CONNECTIONS, connections);
    for (const auto& printer : connections) {
        if (printer.pName == name) {
            return TRUE;
        }
    }
    WriteSetupLog("\nIsPrinterValid(): %s: Is not valid printer", name.c_str());
    return FALSE;
}

std::optional<std::string> GetFirstPrinterName(const std::string& skip) {
    WriteSetupLog("\nPrinterSetDown: %s: GetFirstPrinterName()...", skip.c_str());
    std::optional<std::string> first;
    std::vector<sp::PRINTER_INFO_5> local;
    sp::EnumPrinters(sp::PRINTER_ENUM_LOCAL, local);
    for (const auto& printer : local) {
        if (printer.pPrinterName != skip) {
            first = printer.pPrinterName;
            break;
        }
    }
    if (!first) {
        std::vector<sp::PRINTER_INFO_1> connections;
        sp::EnumPrinters(sp::PRINTER_ENUM_CONNECTIONS, connections);
        if (!connections.empty()) {
            first = connections.front().pName;
        }
    }
    if (first) {
        WriteSetupLog(
            "\nGetFirstPrinterName(): %s: returns as first printer in enumeration except our printer",
            first->c_str());
    } else {
        WriteSetupLog("\nGetFirstPrinterName(): did not any printer in enumeration except our printer");
    }
    return first;
}

// Remembers for the next installation that the printer was the default; a printer that was not
// leaves nothing behind (the value is what an installation wrote, so it goes with it).
void SetImDefaultFlag(DWORD flag) {
    WriteSetupLog("\nPrinterSetDown: SetImDefaultFlag()...DefaultFlag %u. ", flag);
    if (flag != 0) {
        RegKey key;
        if (RegKey::Create(RegHive::CurrentUser, RegistryKey(), key) == ERROR_SUCCESS) {
            key.SetDword("DefaultFlag", flag);
        }
        return;
    }
    RemoveValueAndEmptyKeys(RegistryKey(), "DefaultFlag");
}

void ResetDefPrinter(const std::string& name) {
    WriteSetupLog("\nPrinterSetDown: %s: ResetDefPrinter()...", name.c_str());
    std::string current;
    const DWORD err = sp::GetDefaultPrinter(current);
    if (err == ERROR_FILE_NOT_FOUND) {
        WriteSetupLog("\nResetDefPrinter(): GetDefaultPrinter() returns zero buffer size");
        return;
    }
    if (err != ERROR_SUCCESS) {
        // Not knowing the default, leave it alone.
        WriteSetupLog("\nResetDefPrinter(): Unable to GetDefaultPrinter(). Reason: %u", err);
    }
    DWORD flag = 0;
    if (err == ERROR_SUCCESS && current == name) {
        std::optional<std::string> candidate = GetPrevDefPrinterFromReg(name);
        if (!candidate || !IsPrinterValid(*candidate)) {
            candidate = GetFirstPrinterName(name);
        }
        if (const DWORD setErr = sp::SetDefaultPrinter(candidate.value_or(std::string()));
            setErr != ERROR_SUCCESS) {
            WriteSetupLog("\nResetDefPrinter(): Unable to SetDefaultPrinter(). Reason: %u", setErr);
        }
        flag = 1;
    }
    SetImDefaultFlag(flag);
}

BOOL RemovePrintMonitor() {
    if (!IsPrintMonitorInstalled()) {
        return TRUE;
    }
    WriteSetupLog("\nRemovePrintMonitor: - trying to remove printer port: %s", kPortName);
    // Through the monitor that owns the port, and with the monitor's own answer examined: the
    // original asked the local port monitor and took a refusal for success.
    if (const DWORD err = ProductPortCommand("DeletePort"); err != ERROR_SUCCESS) {
        WriteSetupLog("\n\tRemovePrintMonitor: Unable to delete port. Error code: %u", err);
    }
    WriteSetupLog("\nRemovePrintMonitor: - trying to remove print monitor: %s", kMonitorName);
    if (const DWORD err = sp::DeleteMonitor(sp::kEnvironment, kMonitorName); err != ERROR_SUCCESS) {
        WriteSetupLog("\n\tRemovePrintMonitor: Unable to remove print monitor. Error code: %u", err);
        return FALSE;
    }
    // The monitor's libraries were copied into the system folder by the installation; with the
    // monitor gone nothing loads them any more. The folders made for them go when left empty.
    const fs::path system = platform::folders::Get(platform::folders::SpecialFolder::System);
    std::error_code ec;
    for (const char* name : {kMonitorDll, kMonitorUiDll}) {
        fs::remove(system / name, ec);
    }
    fs::remove(system, ec);
    fs::remove(system.parent_path(), ec);
    return TRUE;
}

}  // namespace

void RemoveValueAndEmptyKeys(const std::string& keyName, const char* value, RegHive hive) {
    RegKey key;
    if (RegKey::Open(hive, keyName, key) != ERROR_SUCCESS) {
        return;
    }
    key.DeleteValue(value);
    key = RegKey();
    // The key and its parents, while they hold nothing.
    for (std::string name = keyName; !name.empty();) {
        RegKey parent;
        std::string any;
        if (RegKey::Open(hive, name, parent) != ERROR_SUCCESS ||
            parent.EnumValue(0, any) != ERROR_NO_MORE_ITEMS ||
            parent.EnumKey(0, any) != ERROR_NO_MORE_ITEMS) {
            break;
        }
        parent = RegKey();
        if (RegKey::DeleteKey(hive, name) != ERROR_SUCCESS) {
            break;
        }
        const std::size_t slash = name.rfind('\\');
        name = slash == std::string::npos ? std::string() : name.substr(0, slash);
    }
}

void PrinterSetDown(const std::string& name) {
    WriteStartLine("Uninstallation");
    const bool cups = LogSpooler();
    ResetDefPrinter(name);

    WriteSetupLog("\nPrinterSetDown: %s: Deleting printer jobs...", name.c_str());
    if (!DeletePrinterJobs(name)) {
        RestartSpooler();
    }

    WriteSetupLog("\nPrinterSetDown: %s: Deleting printer...", name.c_str());
    DWORD err = ERROR_SUCCESS;
    if (sp::PrinterHandle handle = OpenMyPrinter(name, err); handle != nullptr) {
        err = sp::DeletePrinter(handle);
        sp::ClosePrinter(handle);
    } else {
        err = ERROR_INVALID_HANDLE;  // what deleting through no handle answers
    }
    if (err != ERROR_SUCCESS) {
        WriteSetupLog("\nPrinterSetDown: Unable to delete printer. Reason: %u", err);
    }

    if (cups) {
        WriteSetupLog("\nPrinterSetDown: CUPS keeps no printer driver, port or port monitor: skipped.");
        return;
    }
    WriteSetupLog("\nPrinterSetDown %s: Deleting printerdrivers...", name.c_str());
    if (const DWORD driverErr =
            sp::DeletePrinterDriverEx(sp::kEnvironment, DriverName(), sp::DPD_DELETE_ALL_FILES, 0);
        driverErr != ERROR_SUCCESS) {
        WriteSetupLog("\nPrinterSetDown: Unable to delete printer driver. Reason: %u", driverErr);
    }

    WriteSetupLog("\nPrinterSetDown:  Removing print processor...");
    if (!RemovePrintMonitor()) {
        WriteSetupLog("\nPrinterSetDown:  Unable to delete print processor ...");
    }
    // The driver folder and the folders above it that the installation's copies made, when left
    // empty, up to the machine folder.
    std::string driverDir;
    if (sp::GetPrinterDriverDirectory(sp::kEnvironment, driverDir) == ERROR_SUCCESS) {
        const fs::path machine = platform::storage_paths::MachineFolder();
        std::error_code ec;
        for (fs::path folder = fs::path(driverDir).lexically_normal();
             folder.has_relative_path() && folder != machine &&
             folder.string().rfind(machine.string(), 0) == 0;
             folder = folder.parent_path()) {
            if (!fs::remove(folder, ec)) {
                break;
            }
        }
    }
}

UINT UnInstallPrinterDrv(platform::msi::MSIHANDLE handle) {
    try {
        const std::string name = PrinterName();
        const ScopedData data = SplitScopedData(ReadCustomActionData(handle).value_or(std::string()));
        const PrinterOwner owner = ThisInstallation(ReadProductCode(handle), data.allUsers);
        // An installation without the printer takes no printer step and writes nothing, not even
        // the set-up log.
        if (!HasPrinterSteps(owner)) {
            return ERROR_SUCCESS;
        }
        // The installation's note that a restart was due goes with it.
        RemoveValueAndEmptyKeys(kRebootKey, "NeedReboot");
        if (!ReleasePrinter(owner, PrinterPresent(name))) {
            WriteSetupLog("\nUnInstallPrinterDrv: %s is not removed.", name.c_str());
            return ERROR_SUCCESS;
        }
        PrinterSetDown(name);
    } catch (...) {
        WriteCaughtLog("UnInstallPrinterDrv", std::current_exception());
    }
    return ERROR_SUCCESS;
}

}  // namespace hollin
