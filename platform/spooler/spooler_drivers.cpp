// The emulated spooler's drivers with their folder, monitors and ports.
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/spooler/spooler.h"
#include "platform/spooler/spooler_internal.h"
#include "platform/storage/storage_paths.h"
#include "platform/base/utf16.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace platform::spooler {

namespace fs = std::filesystem;
using namespace detail;

namespace detail {

// Keeps drivers, monitors and ports as registry keys under HKLM, and the drivers' files in one
// folder on disk. The keys refer to one another by name: a printer's key names its port and
// driver, and a port's key names its monitor. Deleting therefore searches the referring keys first
// and refuses while a printer still uses the thing. Names from callers go through StoredName, and
// the spelling it returns builds the key path. The helpers take no lock themselves; the calls that
// read or write the registry hold Lock() around the whole search and change, so the answer cannot
// go stale between the two within this process.
bool PortExists(std::string_view port) {
    // An empty name is answered here without a lookup; XcvData gets one when PortExists is asked
    // with null input, and so reports 0.
    return !port.empty() && !StoredName(PortsPath(), port).empty();
}

bool MonitorExists(std::string_view monitor) {
    return !StoredName(MonitorsPath(), monitor).empty();
}

// A port holds no link back to its printers, so the printers' keys are searched for its name. A
// printer whose key does not open or has no Port value counts as not using the port. DeleteMonitor
// and XcvData's DeletePort rely on this before they remove a port.
bool PortInUse(std::string_view port) {
    for (const auto& printer : SubKeys(PrintersPath())) {
        RegKey key;
        std::string used;
        if (RegKey::Open(RegHive::LocalMachine, PrinterPath(printer), key) == ERROR_SUCCESS &&
            key.GetString("Port", used) == ERROR_SUCCESS && SameName(used, port)) {
            return true;
        }
    }
    return false;
}

}  // namespace detail

namespace {

// One flat folder serves all drivers and environments. Two drivers that list the same file name
// share one copy, which is why DeletePrinterDriverEx looks at the other drivers before it removes
// a file.
fs::path DriverFolder() {
    return storage_paths::MachineFolder() / "spool" / "drivers";
}

std::string DriverPath(std::string_view name) {
    return DriversPath() + "\\" + std::string(name);
}

// The names of a driver's files, as its key lists them.
std::vector<std::string> DriverFiles(const RegKey& key) {
    std::vector<std::string> files;
    for (const char* value : {"Driver", "Data File", "Configuration File", "Help File"}) {
        std::string file;
        // A driver without a help file has an empty "Help File" value, as AddPrinterDriverEx
        // writes it; without this test the list would hold an empty name.
        if (key.GetString(value, file) == ERROR_SUCCESS && !file.empty()) {
            files.push_back(file);
        }
    }
    std::vector<std::string> dependent;
    key.GetMultiString("Dependent Files", dependent);
    files.insert(files.end(), dependent.begin(), dependent.end());
    return files;
}

// Copies one file into the driver folder; with `always` false a file already there is kept.
DWORD CopyDriverFile(const fs::path& source, bool always) {
    // The folders of the source are dropped: "x/a.dll" and "y/a.dll" both end up as a.dll here.
    const fs::path target = DriverFolder() / source.filename();
    std::error_code ec;
    // A path that ends in a separator has no file name, and the target would then be the driver
    // folder itself.
    if (source.filename().empty()) {
        return ERROR_INVALID_PARAMETER;
    }
    // This comes before any look at the source, so a missing source still succeeds when the folder
    // already has a file of that name.
    if (!always && fs::exists(target, ec)) {
        return ERROR_SUCCESS;
    }
    // A caller may pass files that it has already put in the driver folder, whose path
    // GetPrinterDriverDirectory gives out. The test compares the files and not the spelling of
    // their paths, so a file is not copied onto itself.
    if (fs::exists(source, ec) && fs::equivalent(source, target, ec)) {
        return ERROR_SUCCESS;
    }
    // With no source file, a copy already in the folder is good enough. This matters when `always`
    // is true, since otherwise an existing target has returned above.
    if (!fs::is_regular_file(source, ec)) {
        return fs::exists(target, ec) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    }
    // Replaced whole, so a driver folder never holds half a file.
    return files::CopyFileReplacing(source, target) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

}  // namespace

// The environment is checked but does not change the path. The folder is created here so that the
// caller can put files into it at once; path is set on success alone.
DWORD GetPrinterDriverDirectory(std::string_view environment, std::string& path) {
    if (!IsValidEnvironment(environment)) {
        return ERROR_INVALID_ENVIRONMENT;
    }
    std::error_code ec;
    // A folder that already exists leaves ec clear, so repeated calls succeed.
    fs::create_directories(DriverFolder(), ec);
    if (ec) {
        return ERROR_PATH_NOT_FOUND;
    }
    path = DriverFolder().string();
    return ERROR_SUCCESS;
}

// Copies the files first and writes the key afterwards, so a failed copy never registers a new
// driver, though files copied before the failure stay in the folder. Without APD_STRICT_UPGRADE, a
// driver that is already stored has its values written over.
DWORD AddPrinterDriverEx(const DRIVER_INFO_3& info, DWORD copyFlags) {
    if (!IsValidEnvironment(info.pEnvironment)) {
        return ERROR_INVALID_ENVIRONMENT;
    }
    if (info.pName.empty() || info.pDriverPath.empty() || info.pDataFile.empty() ||
        info.pConfigFile.empty()) {
        return ERROR_INVALID_PARAMETER;
    }
    Guard guard(Lock());
    EnsureSeeded();
    if ((copyFlags & APD_STRICT_UPGRADE) != 0 && !StoredName(DriversPath(), info.pName).empty()) {
        return ERROR_PRINTER_DRIVER_ALREADY_INSTALLED;
    }
    std::error_code ec;
    fs::create_directories(DriverFolder(), ec);
    if (ec) {
        return ERROR_PATH_NOT_FOUND;
    }
    const bool always = (copyFlags & APD_COPY_ALL_FILES) != 0;
    std::vector<fs::path> sources = {info.pDriverPath, info.pDataFile, info.pConfigFile};
    if (!info.pHelpFile.empty()) {
        sources.emplace_back(info.pHelpFile);
    }
    // Dependent files are taken from beside the driver file, whatever folder they were given with:
    // for "/src/a.drv", a dependent "x/b.dll" is read from "/src/b.dll".
    const fs::path sourceFolder = fs::path(info.pDriverPath).parent_path();
    for (const auto& name : info.pDependentFiles) {
        sources.push_back(sourceFolder / fs::path(name).filename());
    }
    // Stops at the first file that cannot be put in place, before the registry is touched.
    for (const auto& source : sources) {
        if (const DWORD err = CopyDriverFile(source, always); err != ERROR_SUCCESS) {
            return err;
        }
    }
    std::vector<std::string> dependent;
    for (const auto& name : info.pDependentFiles) {
        dependent.push_back(fs::path(name).filename().string());
    }
    // Updating an existing driver must reuse its stored spelling for the key path, so the lookup
    // is made again for the write.
    const std::string stored = StoredName(DriversPath(), info.pName);
    RegKey key;
    DWORD err = RegKey::Create(RegHive::LocalMachine, DriverPath(stored.empty() ? info.pName : stored), key);
    // Bare file names are stored, and ReadDriver joins them to the driver folder again. Empty
    // texts are written too: an update without a help file clears the name left by the earlier
    // one.
    const std::pair<const char*, std::string> texts[] = {
        {"Driver", fs::path(info.pDriverPath).filename().string()},
        {"Data File", fs::path(info.pDataFile).filename().string()},
        {"Configuration File", fs::path(info.pConfigFile).filename().string()},
        {"Help File", fs::path(info.pHelpFile).filename().string()},
        {"Monitor", info.pMonitorName},
        {"Datatype", info.pDefaultDataType},
    };
    for (const auto& [value, text] : texts) {
        // The first error sticks: later values are skipped, and nothing is written through a key
        // that Create could not open.
        err = err != ERROR_SUCCESS ? err : key.SetString(value, text);
    }
    err = err != ERROR_SUCCESS ? err : key.SetMultiString("Dependent Files", dependent);
    err = err != ERROR_SUCCESS ? err : key.SetDword("Version", info.cVersion);
    return err;
}

// Checks for printers first, then reads the file list, deletes the key and last removes files. An
// unknown driver or one in use leaves key and files as they were.
DWORD DeletePrinterDriverEx(std::string_view environment, std::string_view driverName, DWORD deleteFlags,
                            DWORD /*versionFlag*/) {
    if (!IsValidEnvironment(environment)) {
        return ERROR_INVALID_ENVIRONMENT;
    }
    Guard guard(Lock());
    const std::string stored = StoredName(DriversPath(), driverName);
    if (stored.empty()) {
        return ERROR_UNKNOWN_PRINTER_DRIVER;
    }
    for (const auto& printer : SubKeys(PrintersPath())) {
        RegKey key;
        std::string driver;
        if (RegKey::Open(RegHive::LocalMachine, PrinterPath(printer), key) == ERROR_SUCCESS &&
            key.GetString("Printer Driver", driver) == ERROR_SUCCESS && SameName(driver, stored)) {
            return ERROR_PRINTER_DRIVER_IN_USE;
        }
    }
    // The key holds the sole list of the driver's files, so it must be read before DeleteTree.
    RegKey key;
    std::vector<std::string> files;
    if (RegKey::Open(RegHive::LocalMachine, DriverPath(stored), key) == ERROR_SUCCESS) {
        files = DriverFiles(key);
    }
    if (const DWORD err = RegKey::DeleteTree(RegHive::LocalMachine, DriverPath(stored));
        err != ERROR_SUCCESS) {
        return err;
    }
    // Without either flag the driver is unregistered and its files stay in the folder.
    if ((deleteFlags & (DPD_DELETE_ALL_FILES | DPD_DELETE_UNUSED_FILES)) != 0) {
        // Built after the driver's own key is gone; if that key were still listed, all of its
        // files would count as used and none would be removed.
        std::set<std::string> stillUsed;
        for (const auto& other : SubKeys(DriversPath())) {
            RegKey otherKey;
            if (RegKey::Open(RegHive::LocalMachine, DriverPath(other), otherKey) == ERROR_SUCCESS) {
                for (const auto& file : DriverFiles(otherKey)) {
                    stillUsed.insert(file);
                }
            }
        }
        for (const auto& file : files) {
            if (stillUsed.count(file) == 0) {
                std::error_code ec;
                // The driver is already unregistered, so a file that cannot be removed does not
                // fail the call.
                fs::remove(DriverFolder() / fs::path(file).filename(), ec);
            }
        }
    }
    return ERROR_SUCCESS;
}

namespace {

// Fills info from a driver's key and returns false, with info untouched, when the key does not
// open. The four main files come back as full paths, while the dependent files stay bare names as
// stored.
bool ReadDriver(const std::string& name, DRIVER_INFO_3& info) {
    RegKey key;
    if (RegKey::Open(RegHive::LocalMachine, DriverPath(name), key) != ERROR_SUCCESS) {
        return false;
    }
    const fs::path folder = DriverFolder();
    auto inFolder = [&](const char* value) {
        std::string file;
        key.GetString(value, file);
        // An empty name has to stay empty: joined to the folder it would give the folder's own
        // path, and a driver without help would seem to have a help file.
        return file.empty() ? std::string() : (folder / file).string();
    };
    // GetPrinterDriver passes in the caller's own structure, so old contents are cleared first.
    info = DRIVER_INFO_3{};
    DWORD version = 3;
    key.GetDword("Version", version);
    info.cVersion = version;
    info.pName = name;
    info.pEnvironment = kEnvironment;
    info.pDriverPath = inFolder("Driver");
    info.pDataFile = inFolder("Data File");
    info.pConfigFile = inFolder("Configuration File");
    info.pHelpFile = inFolder("Help File");
    key.GetMultiString("Dependent Files", info.pDependentFiles);
    key.GetString("Monitor", info.pMonitorName);
    key.GetString("Datatype", info.pDefaultDataType);
    return true;
}

}  // namespace

DWORD EnumPrinterDrivers(std::string_view environment, std::vector<DRIVER_INFO_3>& drivers) {
    if (!IsValidEnvironment(environment)) {
        return ERROR_INVALID_ENVIRONMENT;
    }
    Guard guard(Lock());
    drivers.clear();
    for (const auto& name : SubKeys(DriversPath())) {
        DRIVER_INFO_3 info;
        // A driver whose key cannot be opened is left out and the listing still succeeds.
        if (ReadDriver(name, info)) {
            drivers.push_back(std::move(info));
        }
    }
    return ERROR_SUCCESS;
}

// Goes from the handle to the printer's key, from there to the driver's name, and on to the
// driver's key. Handles of another kind than Printer, such as Server or CupsQueue, are refused as
// invalid.
DWORD GetPrinterDriver(PrinterHandle handle, std::string_view environment, DRIVER_INFO_3& info) {
    if (!IsValidEnvironment(environment)) {
        return ERROR_INVALID_ENVIRONMENT;
    }
    Guard guard(Lock());
    PrinterHandleData* data = Resolve(handle);
    if (data == nullptr || KindOf(data) != HandleKind::Printer) {
        return ERROR_INVALID_HANDLE;
    }
    RegKey key;
    std::string driver;
    if (RegKey::Open(RegHive::LocalMachine, PrinterPath(NameOf(data)), key) != ERROR_SUCCESS ||
        key.GetString("Printer Driver", driver) != ERROR_SUCCESS) {
        return ERROR_INVALID_PRINTER_NAME;
    }
    // The printer's value is just a name, so it is looked up among the drivers again; if none
    // matches, the driver is reported as unknown although the printer exists.
    const std::string stored = StoredName(DriversPath(), driver);
    return !stored.empty() && ReadDriver(stored, info) ? ERROR_SUCCESS : ERROR_UNKNOWN_PRINTER_DRIVER;
}

DWORD AddMonitor(const MONITOR_INFO_2& info) {
    if (!IsValidEnvironment(info.pEnvironment)) {
        return ERROR_INVALID_ENVIRONMENT;
    }
    // The name becomes a single key name under MonitorsPath(); a backslash in it would make a
    // nested key.
    if (info.pName.empty() || info.pDLLName.empty() || info.pName.find('\\') != std::string::npos) {
        return ERROR_INVALID_PARAMETER;
    }
    Guard guard(Lock());
    // Seeding comes before the duplicate test, so that the name of the always-present monitor
    // already counts as taken.
    EnsureSeeded();
    if (MonitorExists(info.pName)) {
        return ERROR_PRINT_MONITOR_ALREADY_INSTALLED;
    }
    std::error_code ec;
    const fs::path dll = fs::path(info.pDLLName).filename();
    // The DLL is not copied: it must already be in the system folder. Given "x/mon.dll", the file
    // tested is mon.dll in that folder, and "mon.dll" is what gets stored.
    if (dll.empty() || !fs::is_regular_file(folders::Get(folders::SpecialFolder::System) / dll, ec)) {
        return ERROR_MOD_NOT_FOUND;
    }
    RegKey key;
    DWORD err = RegKey::Create(RegHive::LocalMachine, MonitorsPath() + "\\" + info.pName, key);
    return err != ERROR_SUCCESS ? err : key.SetString("Driver", dll.string());
}

// Deletes a monitor together with its ports. The ports are gathered in a first pass that gives up
// at the first one in use, so a refusal has deleted nothing; the ports then go before the monitor
// itself.
DWORD DeleteMonitor(std::string_view environment, std::string_view name) {
    if (!IsValidEnvironment(environment)) {
        return ERROR_INVALID_ENVIRONMENT;
    }
    Guard guard(Lock());
    EnsureSeeded();
    const std::string stored = StoredName(MonitorsPath(), name);
    if (stored.empty()) {
        return ERROR_UNKNOWN_PRINT_MONITOR;
    }
    std::vector<std::string> ports;
    for (const auto& port : SubKeys(PortsPath())) {
        RegKey key;
        std::string monitor;
        if (RegKey::Open(RegHive::LocalMachine, PortsPath() + "\\" + port, key) == ERROR_SUCCESS &&
            key.GetString("Monitor", monitor) == ERROR_SUCCESS && SameName(monitor, stored)) {
            if (PortInUse(port)) {
                return ERROR_PRINT_MONITOR_IN_USE;
            }
            ports.push_back(port);
        }
    }
    for (const auto& port : ports) {
        RegKey::DeleteTree(RegHive::LocalMachine, PortsPath() + "\\" + port);
    }
    return RegKey::DeleteTree(RegHive::LocalMachine, MonitorsPath() + "\\" + stored);
}

DWORD EnumMonitors(std::vector<MONITOR_INFO_2>& monitors) {
    Guard guard(Lock());
    EnsureSeeded();
    monitors.clear();
    for (const auto& name : SubKeys(MonitorsPath())) {
        RegKey key;
        std::string dll;
        if (RegKey::Open(RegHive::LocalMachine, MonitorsPath() + "\\" + name, key) == ERROR_SUCCESS) {
            key.GetString("Driver", dll);
        }
        // A monitor whose key does not open is still listed, with an empty DLL name.
        monitors.push_back(MONITOR_INFO_2{name, kEnvironment, dll});
    }
    return ERROR_SUCCESS;
}

DWORD EnumPorts(std::vector<PORT_INFO_2>& ports) {
    Guard guard(Lock());
    EnsureSeeded();
    ports.clear();
    for (const auto& name : SubKeys(PortsPath())) {
        RegKey key;
        PORT_INFO_2 port;
        port.pPortName = name;
        if (RegKey::Open(RegHive::LocalMachine, PortsPath() + "\\" + name, key) == ERROR_SUCCESS) {
            key.GetString("Monitor", port.pMonitorName);
        }
        // The description is the monitor's name; AddPort stores no text of its own for a port.
        port.pDescription = port.pMonitorName;
        ports.push_back(std::move(port));
    }
    return ERROR_SUCCESS;
}

// Reports on two levels. The return value covers the call itself: bad arguments, a wrong handle or
// missing rights, and in those cases *status is not written. Once a command is handled, the return
// value is ERROR_SUCCESS and its outcome is in *status, so callers must look at both, the return
// value first.
DWORD XcvData(PrinterHandle handle, std::string_view dataName, const void* input, DWORD inputSize,
              void* output, DWORD outputSize, DWORD* needed, DWORD* status) {
    if (status == nullptr || (input == nullptr && inputSize != 0)) {
        return ERROR_INVALID_PARAMETER;
    }
    Guard guard(Lock());
    PrinterHandleData* data = Resolve(handle);
    if (data == nullptr || (KindOf(data) != HandleKind::XcvMonitor && KindOf(data) != HandleKind::XcvPort)) {
        return ERROR_INVALID_HANDLE;
    }
    if (needed != nullptr) {
        *needed = 0;
    }
    const std::string port = input != nullptr ? Utf16LeToUtf8(input, inputSize) : std::string();
    if (dataName == "PortExists") {
        if (needed != nullptr) {
            *needed = sizeof(DWORD);
        }
        // *needed is set before this test, so a caller can ask for the size with a null output: it
        // gets sizeof(DWORD) and ERROR_INSUFFICIENT_BUFFER in *status.
        if (output == nullptr || outputSize < sizeof(DWORD)) {
            *status = ERROR_INSUFFICIENT_BUFFER;
            return ERROR_SUCCESS;
        }
        const DWORD exists = PortExists(port) ? 1 : 0;
        // Copied as bytes because the caller's buffer need not be aligned for a DWORD.
        std::memcpy(output, &exists, sizeof exists);
        *status = ERROR_SUCCESS;
        return ERROR_SUCCESS;
    }
    const bool add = dataName == "AddPort";
    // Comes before the rights test, so an unknown command is answered as not supported even on a
    // handle that may change nothing.
    if (!add && dataName != "DeletePort") {
        *status = ERROR_NOT_SUPPORTED;
        return ERROR_SUCCESS;
    }
    // Adding and deleting need a monitor handle opened with administer access; a port handle gets
    // no further than PortExists.
    if (KindOf(data) != HandleKind::XcvMonitor || (AccessOf(data) & SERVER_ACCESS_ADMINISTER) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    // As with monitors, the name must stay a single key name under PortsPath().
    if (port.empty() || port.find('\\') != std::string::npos) {
        *status = ERROR_INVALID_PARAMETER;
        return ERROR_SUCCESS;
    }
    if (add) {
        // Looks among the ports of all monitors, so a port name is unique across them.
        if (PortExists(port)) {
            *status = ERROR_ALREADY_EXISTS;
            return ERROR_SUCCESS;
        }
        RegKey key;
        // The Monitor value written here ties the port to its monitor; DeletePort and
        // DeleteMonitor find the owner by it.
        DWORD err = RegKey::Create(RegHive::LocalMachine, PortsPath() + "\\" + port, key);
        *status = err != ERROR_SUCCESS ? err : key.SetString("Monitor", NameOf(data));
        return ERROR_SUCCESS;
    }
    const std::string stored = StoredName(PortsPath(), port);
    // A monitor knows only its own ports: another monitor's port is unknown to it.
    std::string owner;
    RegKey portKey;
    // The order of the tests matters: with an empty stored name the path would not name a port at
    // all.
    const bool ours =
        !stored.empty() &&
        RegKey::Open(RegHive::LocalMachine, PortsPath() + "\\" + stored, portKey) == ERROR_SUCCESS &&
        portKey.GetString("Monitor", owner) == ERROR_SUCCESS && SameName(owner, NameOf(data));
    // Ownership is settled before use, so another monitor's port is reported as unknown even while
    // a printer uses it.
    if (!ours) {
        *status = ERROR_UNKNOWN_PORT;
    } else if (PortInUse(stored)) {
        *status = ERROR_BUSY;
    } else {
        *status = RegKey::DeleteTree(RegHive::LocalMachine, PortsPath() + "\\" + stored);
    }
    return ERROR_SUCCESS;
}

}  // namespace platform::spooler
