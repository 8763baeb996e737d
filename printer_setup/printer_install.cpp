// Installation of the virtual PDF printer: driver and monitor files, port monitor, port, driver,
// printer, the previous default printer and the reboot flag. On CUPS the printer is a queue on the
// PDF back end, and the steps that have no meaning there are skipped.
#include "printer_setup/hollin_internal.h"

#include "options/model/printer_environment.h"
#include "platform/base/errors.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/registry/registry.h"
#include "platform/spooler/spooler.h"
#include "platform/base/utf16.h"

#include <cerrno>
#include <system_error>

namespace hollin {

namespace fs = std::filesystem;
namespace sp = platform::spooler;
using platform::RegHive;
using platform::RegKey;

namespace {

// Takes a pointer to one of the environment's getters, so the constructor can name each driver
// file by its getter and the conversion to UTF-8 is written once.
std::string EnvFile(std::u16string_view (CPrinterEnvironment::*getter)() const) {
    return platform::Utf16ToUtf8((GetPrinterEnvironment()->*getter)());
}

// CopyFile with overwriting: the target is replaced whole, never half written.
DWORD CopyFileOver(const fs::path& source, const fs::path& target) {
    // errno is read only on the failure branch and straight after the copy; any call put in
    // between could overwrite the reason that is logged.
    return platform::files::CopyFileReplacing(source, target) ? ERROR_SUCCESS
                                                              : platform::Win32ErrorFromErrno(errno);
}

// One run of PrinterSetup: its names and the four source paths of the driver's files.
class Installation {
public:
    Installation(std::string printerName, const std::string& sourceFolder)
        : printerName_(std::move(printerName)),
          sourceFolder_(sourceFolder),
          graphics_(sourceFolder_ / EnvFile(&CPrinterEnvironment::GetGraphicsDriverName)),
          data_(sourceFolder_ / EnvFile(&CPrinterEnvironment::GetDataFileName)),
          ui_(sourceFolder_ / EnvFile(&CPrinterEnvironment::GetUIDriverName)),
          help_(sourceFolder_ / EnvFile(&CPrinterEnvironment::GetHelpFileName)) {}

    // Each step needs what the ones before it set up, and the first fatal failure ends the run
    // with FALSE. Nothing already done is undone here; on the emulated spooler ClaimPrinter still
    // records a failed attempt, so that a later removal can clear what it left.
    BOOL Run() {
        cups_ = LogSpooler();
        if (cups_) {
            WriteSetupLog(
                "\nPrinterSetup: CUPS keeps no driver files, port monitor or port: the INF file, "
                "the file copies, the print monitor and the port are skipped.");
            if (!sp::PdfDriverInstalled()) {
                WriteSetupLog(
                    "\nAddMyPrinterDriver: The PDF back end of CUPS is missing: install the package %s.",
                    sp::kPdfDriverPackage);
                return FALSE;
            }
        } else {
            // This rewrites the INF file in the source folder itself. A failure is only logged
            // there and does not stop the installation.
            CustomizeInfFile(sourceFolder_);
            // The order matters: the monitor's files are copied before the monitor is added, and
            // the port is added through the monitor, which is opened by name. The || stops at the
            // first step that fails.
            if (!CopyFiles() || !InstallPrintMonitor() || !AddProductPort() || !AddMyPrinterDriver()) {
                return FALSE;
            }
        }
        if (!AddMyPrinter()) {
            return FALSE;
        }
        // From here on the printer exists, and neither of these two steps can change the result.
        WriteDefPrinterToReg();
        GetImDefaultFlag();
        return TRUE;
    }

private:
    BOOL CopyFiles() {
        std::string driverDir;
        if (const DWORD err = sp::GetPrinterDriverDirectory(sp::kEnvironment, driverDir);
            err != ERROR_SUCCESS) {
            WriteSetupLog("\nCopyFiles: GetPrinterDriverDirectory() fails  - %u.", err);
            return FALSE;
        }
        // Each message is used as a format string with the source and the target, so a new entry
        // needs exactly two %s in that order.
        const std::pair<const fs::path*, const char*> driverFiles[] = {
            {&graphics_, "\nCopyFiles: Unable to copy graphic driver from %s to %s."},
            {&data_, "\nCopyFiles: Unable to copy data file from %s to %s."},
            {&ui_, "\nCopyFiles: Unable to copy UI driver from %s to %s."},
            {&help_, "\nCopyFiles: Unable to copy help file from %s to %s."},
        };
        for (const auto& [source, message] : driverFiles) {
            // Only the file name is kept, so all four files land directly in the driver directory.
            const fs::path target = fs::path(driverDir) / source->filename();
            if (const DWORD err = CopyFileOver(*source, target); err != ERROR_SUCCESS) {
                WriteSetupLog(message, source->c_str(), target.c_str());
                WriteSetupLog("\nError code is %u.", err);
                return FALSE;
            }
        }
        // The system folder always exists where the original runs.
        const fs::path system = platform::folders::Get(platform::folders::SpecialFolder::System);
        // The error is not looked at: an existing folder is no error, and one that could not be
        // made shows up as a failed copy below.
        std::error_code ec;
        fs::create_directories(system, ec);
        const std::pair<const char*, const char*> monitorFiles[] = {
            {kMonitorDll, "\nCopyFiles: Unable to copy print monitor file from %s to %s."},
            {kMonitorUiDll, "\nCopyFiles: Unable to copy print monitor UI file from %s to %s."},
        };
        for (const auto& [name, message] : monitorFiles) {
            // This is plain string concatenation, not a path join, so the source folder must end
            // in a slash: "/opt/p/i386/" and "m.dll" give "/opt/p/i386/m.dll", while without the
            // slash the result would be "/opt/p/i386m.dll".
            const fs::path source = sourceFolder_.string() + name;
            const fs::path target = system / name;
            // Unlike the driver files above, a monitor file that cannot be copied is logged and
            // the run goes on.
            if (const DWORD err = CopyFileOver(source, target); err != ERROR_SUCCESS) {
                WriteSetupLog(message, source.c_str(), target.c_str());
                WriteSetupLog("\nError code is %u.", err);
            }
        }
        return TRUE;
    }

    // A monitor already registered under this name is kept, so a repeated installation passes this
    // step without adding it again.
    BOOL InstallPrintMonitor() {
        if (IsPrintMonitorInstalled()) {
            return TRUE;
        }
        const sp::MONITOR_INFO_2 monitor{kMonitorName, sp::kEnvironment, kMonitorDll};
        if (const DWORD err = sp::AddMonitor(monitor); err != ERROR_SUCCESS) {
            WriteSetupLog("\nInstallPrintMonitor: Unable to add print monitor. Error code: %u", err);
            return FALSE;
        }
        // Called only for the lines it logs; its answer does not change the result.
        IsPrintMonitorInstalled();
        return TRUE;
    }

    // The original's monitor makes its port itself when the spooler loads it; this spooler's
    // monitors are told through their XcvData.
    BOOL AddProductPort() {
        WriteSetupLog("\nAddProductPort: adding printer port: %s", kPortName);
        const DWORD err = ProductPortCommand("AddPort");
        // A port left by an earlier run is as good as a new one, so ERROR_ALREADY_EXISTS counts as
        // success.
        if (err != ERROR_SUCCESS && err != ERROR_ALREADY_EXISTS) {
            WriteSetupLog("\nAddProductPort: Unable to add printer port. Error code: %u", err);
            return FALSE;
        }
        return TRUE;
    }

    BOOL AddMyPrinterDriver() {
        sp::DRIVER_INFO_3 driver;
        driver.cVersion = 3;
        driver.pName = DriverName();
        driver.pEnvironment = sp::kEnvironment;
        // The four paths point into the source folder, not at the copies CopyFiles made, while the
        // dependent files below are bare names: "/opt/p/i386/g.dll" is listed there as "g.dll".
        driver.pDriverPath = graphics_.string();
        driver.pDataFile = data_.string();
        driver.pConfigFile = ui_.string();
        driver.pHelpFile = help_.string();
        driver.pDependentFiles = {graphics_.filename().string(), ui_.filename().string(),
                                  data_.filename().string(), help_.filename().string()};
        driver.pDefaultDataType = kDataType;
        if (const DWORD err = sp::AddPrinterDriverEx(driver, sp::APD_COPY_ALL_FILES); err != ERROR_SUCCESS) {
            WriteSetupLog("\nAddMyPrinterDriver: Unable to install printer driver.");
            WriteSetupLog("\nError code is %u.", err);
            return FALSE;
        }
        return TRUE;
    }

    BOOL AddMyPrinter() {
        sp::PRINTER_INFO_2 printer;
        printer.pPrinterName = printerName_;
        // On CUPS no port was added, so the queue is tied directly to the PDF device.
        printer.pPortName = cups_ ? sp::kPdfDevice : kPortName;
        printer.pDriverName = DriverName();
        if (cups_) {
            printer.pComment = platform::Utf16ToUtf8(GetPrinterEnvironment()->GetProductName());
        }
        printer.pPrintProcessor = kPrintProcessor;
        printer.Attributes = kPrinterAttributes;
        sp::PrinterHandle handle = nullptr;
        if (const DWORD err = sp::AddPrinter(printer, &handle); err != ERROR_SUCCESS) {
            WriteSetupLog("\nAddMyPrinter: Unable to install printer.");
            WriteSetupLog("\nError code is %u.", err);
            return FALSE;
        }
        // The handle is not needed further; it is closed at once so that it does not leak.
        sp::ClosePrinter(handle);
        return TRUE;
    }

    static void WriteDefPrinterToReg() {
        std::string current;
        const DWORD err = sp::GetDefaultPrinter(current);
        // Having no default printer is logged apart from a real error. Both return early and leave
        // any PrevDefPrinter value from before untouched.
        if (err == ERROR_FILE_NOT_FOUND) {
            WriteSetupLog("\nWriteDefPrinterToReg(): GetDefaultPrinter() returns zero buffer size");
            return;
        }
        if (err != ERROR_SUCCESS) {
            WriteSetupLog("\nWriteDefPrinterToReg(): Unable to GetDefaultPrinter(). Reason: %u", err);
            return;
        }
        RegKey key;
        // The name is compared first: if this printer is already the default, nothing is written,
        // so it is never recorded as its own predecessor, and the key is not created for nothing.
        if (current != PrinterName() &&
            RegKey::Create(RegHive::CurrentUser, RegistryKey(), key) == ERROR_SUCCESS) {
            key.SetString("PrevDefPrinter", current);
        }
    }

    static DWORD GetImDefaultFlag() {
        WriteSetupLog("\nPrinterSetDown: GetImDefaultFlag()...");
        RegKey key;
        DWORD flag = 0;
        // Goes in as the size of the buffer, so it must match the type of flag.
        DWORD size = sizeof flag;
        if (RegKey::Open(RegHive::CurrentUser, RegistryKey(), key) != ERROR_SUCCESS ||
            key.QueryValue("DefaultFlag", nullptr, &flag, &size) != ERROR_SUCCESS) {
            WriteSetupLog("\n GetImDefaultFlag()... Unable to get me is Default printer flag from registry");
            return 0;
        }
        // The flag is consumed by reading it, so the next run finds none and gets 0. Run ignores
        // the returned value; for it, this deletion is what counts.
        key.DeleteValue("DefaultFlag");
        return flag;
    }

    bool cups_ = false;
    std::string printerName_;
    // Members are initialized in the order of declaration, and the four paths below are built from
    // this one, so it must stay above them.
    fs::path sourceFolder_;
    fs::path graphics_;
    fs::path data_;
    fs::path ui_;
    fs::path help_;
};

}  // namespace

// Returns true for CUPS. Run keeps the answer in cups_, so that all its steps follow the same
// choice.
bool LogSpooler() {
    if (sp::ActiveBackend() == sp::Backend::Cups) {
        WriteSetupLog("\nSpooler: CUPS at %s.", sp::CupsServerName().c_str());
        return true;
    }
    WriteSetupLog("\nSpooler: the emulated spooler (no CUPS server answers).");
    return false;
}

BOOL IsPrintMonitorInstalled() {
    WriteSetupLog("\nIsPrintMonitorInstalled: Checking if print monitor is installed - ");
    WriteSetupLog("%s", kMonitorName);
    std::vector<sp::MONITOR_INFO_2> monitors;
    // A failed enumeration is treated like an empty list. InstallPrintMonitor then tries to add
    // the monitor, and that call gives the error code that is logged.
    if (sp::EnumMonitors(monitors) != ERROR_SUCCESS || monitors.empty()) {
        WriteSetupLog(
            "\n\tIsPrintMonitorInstalled: EnumMonitors() failed or there is no print monitors installed.");
        WriteSetupLog("\n\tIsPrintMonitorInstalled: There is no print monitor installed.");
        return FALSE;
    }
    for (const auto& monitor : monitors) {
        if (monitor.pName == kMonitorName) {
            WriteSetupLog("\n\tIsPrintMonitorInstalled: Print monitor is installed.");
            return TRUE;
        }
    }
    WriteSetupLog("\n\tIsPrintMonitorInstalled: There is no print monitor installed.");
    return FALSE;
}

// Sends a command about the product's port to its monitor and folds both possible failures into
// one code.
DWORD ProductPortCommand(const char* command) {
    sp::PRINTER_DEFAULTS defaults;
    defaults.DesiredAccess = sp::SERVER_ACCESS_ADMINISTER;
    sp::PrinterHandle handle = nullptr;
    if (const DWORD err = sp::OpenPrinter(std::string(sp::kXcvMonitor) + kMonitorName, &handle, &defaults);
        err != ERROR_SUCCESS) {
        return err;
    }
    // The port name is sent as UTF-16 with its terminating zero, low byte first whatever the
    // machine's byte order: "AB" becomes the six bytes 41 00 42 00 00 00.
    std::u16string port = platform::Utf8ToUtf16(kPortName);
    port += u'\0';
    std::string bytes;
    for (const char16_t unit : port) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    DWORD status = ERROR_SUCCESS;
    DWORD needed = 0;
    const DWORD err = sp::XcvData(handle, command, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, 0,
                                  &needed, &status);
    sp::ClosePrinter(handle);
    // The call can succeed while the monitor refuses the command, so its status is returned when
    // the call itself reports no error. This is how AddProductPort can see ERROR_ALREADY_EXISTS.
    return err != ERROR_SUCCESS ? err : status;
}

// The source folder must end in a slash, see CopyFiles.
BOOL PrinterSetup(const std::string& printerName, const std::string& sourceFolder) {
    return Installation(printerName, sourceFolder).Run();
}

UINT InstallPrinterDrv(platform::msi::MSIHANDLE handle) {
    if (handle == nullptr) {
        return ERROR_INSTALL_FAILURE;
    }
    WriteStartLine("installation");
    // No exception may leave this entry point; the handler below logs it and turns it into an
    // error code.
    try {
        // The folder comes whole, however long; the original cut it at 2048 units.
        const ScopedData data = SplitScopedData(ReadCustomActionData(handle).value_or(std::string()));
        // The data may start with a scope in brackets: "(1)/opt/p/" gives allUsers true and the
        // folder "/opt/p/i386/". Without brackets the whole text is the folder and allUsers is
        // true.
        const std::string sourceFolder = data.rest + "i386/";
        const std::string name = PrinterName();
        WriteSetupLog("\nInstalling %s from %s", name.c_str(), sourceFolder.c_str());
        // Must be asked before PrinterSetup, since afterwards a printer just added could not be
        // told from one that was there.
        const bool wasPresent = PrinterPresent(name);
        // A printer that is there already (another installation's, or one made by hand) is used
        // as it is: adding it again could only fail.
        const bool added = !wasPresent && PrinterSetup(name, sourceFolder) != FALSE;
        if (wasPresent) {
            WriteSetupLog("\n%s is installed already: it is kept as it is and used.", name.c_str());
        } else if (added) {
            WriteSetupLog("\n%s was succesfully installed.", name.c_str());
        } else {
            WriteSetupLog("\nFailure when installing %s.", name.c_str());
        }
        // Called for all three outcomes. A reused printer gets this installation as an owner only
        // if it already has a readable record of owners, and a failed attempt is recorded except
        // on CUPS, where the record lives on the queue.
        ClaimPrinter(ThisInstallation(ReadProductCode(handle), data.allUsers), wasPresent, added);
        RegKey key;
        if (RegKey::Create(RegHive::CurrentUser, kRebootKey, key) == ERROR_SUCCESS) {
            key.SetDword("NeedReboot", 1);
        }
        // A printer that could not be installed also ends here: that failure is only logged, and
        // the installer sees an error just for a null handle or an exception.
        return ERROR_SUCCESS;
    } catch (...) {
        WriteCaughtLog("InstallPrinterDrv", std::current_exception());
        return ERROR_INSTALL_FAILURE;
    }
}

}  // namespace hollin
