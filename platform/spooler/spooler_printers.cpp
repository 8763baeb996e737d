// The spooler's handles, printers, default printer, device metrics and restart: the emulated
// spooler's, or a CUPS server's printers and default printer when it answers.
#include "platform/spooler/spooler.h"
#include "platform/spooler/spooler_internal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>

namespace platform::spooler {

// A handle given to callers is the address of one of these records. The record lives in Handles()
// until ClosePrinter or RestartSpooler removes it.
struct PrinterHandleData {
    // Decides which calls accept the handle: PrinterOf takes only Printer, CupsQueueOf only
    // CupsQueue.
    detail::HandleKind kind;
    // The stored spelling found when the handle was made, empty for a server handle. SetPrinter
    // rewrites it when a rename goes through this handle.
    std::string name;
    // Fixed when the handle is made. Later calls test single bits of it, such as ACCESS_DELETE in
    // DeletePrinter.
    DWORD access;
};

namespace detail {
namespace {

constexpr char kDefaultPrinterKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
constexpr char kDefaultPrinterValue[] = "Device";
// Counted in bytes, not characters, since it is compared with the size of a string_view.
constexpr std::size_t kMaxPrinterName = 220;

// Owns the open handles, keyed by their own address, so a handle can be looked up without reading
// the memory it points to. The code here touches the map only while holding Lock().
std::map<PrinterHandleData*, std::unique_ptr<PrinterHandleData>>& Handles() {
    static std::map<PrinterHandleData*, std::unique_ptr<PrinterHandleData>> handles;
    return handles;
}

}  // namespace

// Guards the handle map and the registry work of the public calls. It is timed so that
// RestartSpooler can give up waiting, and it is not recursive: a function that holds it must use
// the Unlocked helpers, because calling a public function that locks again would deadlock.
std::timed_mutex& Lock() {
    static std::timed_mutex mutex;
    return mutex;
}

// Compares addresses only, so a closed or made-up handle gives null without being dereferenced.
// The result stays valid only while the caller keeps the lock.
PrinterHandleData* Resolve(PrinterHandle handle) {
    auto& handles = Handles();
    return handles.count(handle) != 0 ? handle : nullptr;
}

// Reads through the pointer without a check, as NameOf and AccessOf do, so pass only a handle that
// Resolve has accepted.
HandleKind KindOf(const PrinterHandleData* data) {
    return data->kind;
}
const std::string& NameOf(const PrinterHandleData* data) {
    return data->name;
}
DWORD AccessOf(const PrinterHandleData* data) {
    return data->access;
}

std::string RootPath() {
    return "SYSTEM\\CurrentControlSet\\Control\\Print";
}
std::string PrintersPath() {
    return RootPath() + "\\Printers";
}
// Joins the name as it stands. A backslash in it would name a deeper key, which is why
// IsValidPrinterName refuses one.
std::string PrinterPath(std::string_view name) {
    return PrintersPath() + "\\" + std::string(name);
}
std::string DriversPath() {
    return RootPath() + "\\Environments\\" + kEnvironment + "\\Drivers\\Version-3";
}
std::string MonitorsPath() {
    return RootPath() + "\\Monitors";
}
std::string PortsPath() {
    return RootPath() + "\\Ports";
}
std::string FormsPath() {
    return RootPath() + "\\Forms";
}

bool KeyExists(const std::string& path) {
    RegKey key;
    return RegKey::Open(RegHive::LocalMachine, path, key) == ERROR_SUCCESS;
}

// Collects the names before returning, so callers may create or delete keys while they walk the
// list. A key that cannot be opened gives the same empty list as a key without children.
std::vector<std::string> SubKeys(const std::string& path) {
    std::vector<std::string> names;
    RegKey key;
    if (RegKey::Open(RegHive::LocalMachine, path, key) != ERROR_SUCCESS) {
        return names;
    }
    std::string name;
    for (DWORD i = 0; key.EnumKey(i, name) == ERROR_SUCCESS; ++i) {
        names.push_back(name);
    }
    return names;
}

// Turns a caller's spelling into the one in the registry by comparing it with each child of the
// parent key until SameName agrees. Empty means there is no such entry, so this is also the
// existence test for printers, drivers, monitors and ports.
std::string StoredName(const std::string& parent, std::string_view name) {
    for (const auto& stored : SubKeys(parent)) {
        if (SameName(stored, name)) {
            return stored;
        }
    }
    return {};
}

// The ports the seed gives the local monitor, in their order.
constexpr const char* kSeedPorts[] = {"LPT1:", "COM1:", "FILE:"};

// Creates the local monitor and its ports once per registry. Callers run it before looking up
// monitors or ports. It reports no error: if the root key cannot be created it returns, and the
// lookups that follow find nothing.
void EnsureSeeded() {
    RegKey root;
    DWORD seeded = 0;
    // A mark that is missing or zero counts as not seeded, and the keys are then created again.
    if (RegKey::Open(RegHive::LocalMachine, RootPath(), root) == ERROR_SUCCESS &&
        root.GetDword("Seeded", seeded) == ERROR_SUCCESS && seeded != 0) {
        return;
    }
    if (RegKey::Create(RegHive::LocalMachine, RootPath(), root) != ERROR_SUCCESS) {
        return;
    }
    RegKey key;
    if (RegKey::Create(RegHive::LocalMachine, MonitorsPath() + "\\" + kLocalMonitor, key) == ERROR_SUCCESS) {
        key.SetString("Driver", "localspl.dll");
    }
    for (const char* port : kSeedPorts) {
        if (RegKey::Create(RegHive::LocalMachine, PortsPath() + "\\" + port, key) == ERROR_SUCCESS) {
            key.SetString("Monitor", kLocalMonitor);
        }
    }
    // Written last, so a start interrupted halfway leaves no mark and the next call goes through
    // the seed again. IsUnusedSeed expects this to be the root's only value.
    root.SetDword("Seeded", 1);
}

// An empty environment stands for the spooler's own one.
bool IsValidEnvironment(std::string_view environment) {
    return environment.empty() || SameName(environment, kEnvironment);
}

}  // namespace detail

using namespace detail;

namespace {

// The result of the read is ignored on purpose: a printer key that lacks a value still reads as a
// printer.
std::string ReadString(const RegKey& key, const char* name) {
    std::string value;
    key.GetString(name, value);
    return value;
}

DWORD ReadDword(const RegKey& key, const char* name) {
    DWORD value = 0;
    key.GetDword(name, value);
    return value;
}

// Accepts any spelling that SameName matches and returns the stored one in pPrinterName. On false,
// info has not been touched.
bool ReadPrinter(std::string_view name, PRINTER_INFO_2& info) {
    const std::string stored = StoredName(PrintersPath(), name);
    RegKey key;
    if (stored.empty() || RegKey::Open(RegHive::LocalMachine, PrinterPath(stored), key) != ERROR_SUCCESS) {
        return false;
    }
    // Clears what the caller's structure held before, so fields that have no registry value do not
    // keep old content.
    info = PRINTER_INFO_2{};
    info.pPrinterName = stored;
    info.pShareName = ReadString(key, "Share Name");
    info.pPortName = ReadString(key, "Port");
    info.pDriverName = ReadString(key, "Printer Driver");
    info.pComment = ReadString(key, "Description");
    info.pLocation = ReadString(key, "Location");
    info.pSepFile = ReadString(key, "Separator File");
    info.pPrintProcessor = ReadString(key, "Print Processor");
    info.pDatatype = ReadString(key, "Datatype");
    info.pParameters = ReadString(key, "Parameters");
    key.GetBinary("Default DevMode", info.pDevMode);
    info.Attributes = ReadDword(key, "Attributes");
    info.Priority = ReadDword(key, "Priority");
    info.DefaultPriority = ReadDword(key, "Default Priority");
    info.StartTime = ReadDword(key, "StartTime");
    info.UntilTime = ReadDword(key, "UntilTime");
    info.Status = ReadDword(key, "Status");
    info.cJobs = ReadDword(key, "Jobs");
    return true;
}

// Writes all settings of a printer under its key, creating the key when needed. The name is not
// among the values, because the key's own name holds it. The job count is a separate argument, so
// the cJobs in a caller's structure has no effect. A failure leaves the values written so far, and
// the caller has to clean up.
DWORD WritePrinter(const std::string& name, const PRINTER_INFO_2& info, DWORD jobs) {
    RegKey key;
    DWORD err = RegKey::Create(RegHive::LocalMachine, PrinterPath(name), key);
    // An empty print processor is stored as winprint and an empty datatype as RAW, so later reads
    // return the names in effect.
    const std::pair<const char*, std::string> texts[] = {
        {"Share Name", info.pShareName},
        {"Port", info.pPortName},
        {"Printer Driver", info.pDriverName},
        {"Description", info.pComment},
        {"Location", info.pLocation},
        {"Separator File", info.pSepFile},
        {"Print Processor", info.pPrintProcessor.empty() ? "winprint" : info.pPrintProcessor},
        {"Datatype", info.pDatatype.empty() ? "RAW" : info.pDatatype},
        {"Parameters", info.pParameters},
    };
    for (const auto& [value, text] : texts) {
        // Once err is set, the remaining writes are skipped and the first error is the one
        // returned.
        err = err != ERROR_SUCCESS ? err : key.SetString(value, text);
    }
    const std::pair<const char*, DWORD> numbers[] = {
        {"Attributes", info.Attributes},
        {"Priority", info.Priority},
        {"Default Priority", info.DefaultPriority},
        {"StartTime", info.StartTime},
        {"UntilTime", info.UntilTime},
        {"Status", info.Status},
        {"Jobs", jobs},
    };
    for (const auto& [value, number] : numbers) {
        err = err != ERROR_SUCCESS ? err : key.SetDword(value, number);
    }
    if (err == ERROR_SUCCESS) {
        err = key.SetBinary("Default DevMode", info.pDevMode.data(), info.pDevMode.size());
    }
    return err;
}

// A backslash would split the registry path. A comma would break the default printer's value,
// which is cut at its first comma: a printer "A,B" would be stored as "A,B,winspool,LPT1:" and
// read back as "A".
bool IsValidPrinterName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxPrinterName &&
           name.find_first_of("\\,") == std::string_view::npos;
}

// Checks what a printer refers to: its driver, port and print processor.
DWORD CheckPrinterParts(const PRINTER_INFO_2& info) {
    // The first part that fails decides the error, so an unknown driver is reported even when the
    // port is unknown too.
    if (info.pDriverName.empty() || StoredName(DriversPath(), info.pDriverName).empty()) {
        return ERROR_UNKNOWN_PRINTER_DRIVER;
    }
    if (!PortExists(info.pPortName)) {
        return ERROR_UNKNOWN_PORT;
    }
    // Empty passes because WritePrinter fills in winprint.
    if (!info.pPrintProcessor.empty() && !SameName(info.pPrintProcessor, "winprint")) {
        return ERROR_UNKNOWN_PRINTPROCESSOR;
    }
    return ERROR_SUCCESS;
}

PrinterHandle NewHandle(HandleKind kind, std::string name, DWORD access) {
    auto data = std::make_unique<PrinterHandleData>(PrinterHandleData{kind, std::move(name), access});
    // Taken before the move below, which leaves data null. The record itself does not move, so
    // this address stays right for the map's key and for the caller.
    PrinterHandle raw = data.get();
    Handles().emplace(raw, std::move(data));
    return raw;
}

// Gives the default printer's stored name, or empty when none is set or the one set no longer
// exists. The caller holds Lock().
std::string DefaultPrinterUnlocked() {
    RegKey key;
    std::string device;
    if (RegKey::Open(RegHive::CurrentUser, kDefaultPrinterKey, key) != ERROR_SUCCESS ||
        key.GetString(kDefaultPrinterValue, device) != ERROR_SUCCESS) {
        return {};
    }
    // The value has the form "Office,winspool,LPT1:". Here find gives 6, so the name is "Office";
    // without a comma find gives npos and the whole text is taken.
    const std::string name = device.substr(0, device.find(','));
    return StoredName(PrintersPath(), name);
}

// An empty name picks the first printer the registry lists, and clears the default when there is
// none. Any other name must belong to an existing printer. The caller holds Lock().
DWORD SetDefaultPrinterUnlocked(std::string_view name) {
    std::string stored;
    if (name.empty()) {
        const auto printers = SubKeys(PrintersPath());
        if (!printers.empty()) {
            stored = printers.front();
        }
    } else {
        stored = StoredName(PrintersPath(), name);
        if (stored.empty()) {
            return ERROR_INVALID_PRINTER_NAME;
        }
    }
    RegKey key;
    DWORD err = RegKey::Create(RegHive::CurrentUser, kDefaultPrinterKey, key);
    if (err != ERROR_SUCCESS) {
        return err;
    }
    // Reached only for an empty name with no printers left. A value that is already gone counts as
    // success.
    if (stored.empty()) {
        err = key.DeleteValue(kDefaultPrinterValue);
        return err == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : err;
    }
    // The value also carries the port, so the printer is read back to get it.
    PRINTER_INFO_2 info;
    ReadPrinter(stored, info);
    return key.SetString(kDefaultPrinterValue, stored + ",winspool," + info.pPortName);
}

// The printer a handle names, or an error for other handles and deleted printers.
DWORD PrinterOf(PrinterHandle handle, std::string& name) {
    // CUPS, server and Xcv handles are refused here as well, so callers that support CUPS queues
    // ask CupsQueueOf first.
    PrinterHandleData* data = Resolve(handle);
    if (data == nullptr || data->kind != HandleKind::Printer) {
        return ERROR_INVALID_HANDLE;
    }
    // Looked up again on each call, because the printer may have been deleted or renamed through
    // another handle since this one was opened.
    name = StoredName(PrintersPath(), data->name);
    return name.empty() ? ERROR_INVALID_PRINTER_NAME : ERROR_SUCCESS;
}

// The handle's data when it is a live handle of a CUPS queue.
PrinterHandleData* CupsQueueOf(PrinterHandle handle) {
    PrinterHandleData* data = Resolve(handle);
    return data != nullptr && data->kind == HandleKind::CupsQueue ? data : nullptr;
}

// The one enumeration behind the four EnumPrinters overloads: it gathers level 2 structures, and
// make turns each into the level asked for. make runs while the lock is held, so it must not call
// back into the spooler's locking functions.
template <class Info, class Make>
DWORD EnumPrintersAs(DWORD flags, std::vector<Info>& printers, Make make) {
    Guard guard(Lock());
    printers.clear();
    // When CUPS answers, its queues replace the registry's printers; the two lists are never
    // merged.
    if (cups::Answers()) {
        std::vector<PRINTER_INFO_2> queues;
        const DWORD err = cups::EnumQueues(flags, queues);
        // Queues already delivered are passed on even if err is set, so a caller can get entries
        // together with an error.
        for (const auto& info : queues) {
            printers.push_back(make(info));
        }
        return err;
    }
    // The emulated spooler has local printers only, so without this flag the list is empty and the
    // call still succeeds.
    if ((flags & PRINTER_ENUM_LOCAL) == 0) {
        return ERROR_SUCCESS;
    }
    for (const auto& name : SubKeys(PrintersPath())) {
        PRINTER_INFO_2 info;
        if (ReadPrinter(name, info)) {
            printers.push_back(make(info));
        }
    }
    return ERROR_SUCCESS;
}

}  // namespace

// Picks the kind of handle from the name: empty for the server, an Xcv prefix for a monitor or
// port, anything else for a printer or CUPS queue. The output is null after a failure, provided a
// place for it was given.
DWORD OpenPrinter(std::string_view name, PrinterHandle* handle, const PRINTER_DEFAULTS* defaults) {
    if (handle == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *handle = nullptr;
    Guard guard(Lock());
    // Zero means the caller asked for nothing special. Server and printer handles then get a basic
    // right, while Xcv handles keep the zero.
    const DWORD asked = defaults != nullptr ? defaults->DesiredAccess : 0;
    if (name.empty()) {
        // The server's forms are none of the seed's: a first start that only lists forms
        // makes no machine database.
        *handle = NewHandle(HandleKind::Server, {}, asked != 0 ? asked : SERVER_ACCESS_ENUMERATE);
        return ERROR_SUCCESS;
    }
    const std::string_view monitorPrefix(kXcvMonitor);
    const std::string_view portPrefix(kXcvPort);
    // substr stops at the end of the name, so a name shorter than the prefix simply compares
    // unequal.
    const bool xcv = name.substr(0, monitorPrefix.size()) == monitorPrefix ||
                     name.substr(0, portPrefix.size()) == portPrefix;
    // A CUPS queue is none of the emulated spooler's: opening one leaves the machine's registry alone.
    if (!xcv && cups::Answers()) {
        PRINTER_INFO_2 queue;
        if (const DWORD err = cups::FindQueue(name, queue); err != ERROR_SUCCESS) {
            return err;
        }
        *handle =
            NewHandle(HandleKind::CupsQueue, queue.pPrinterName, asked != 0 ? asked : PRINTER_ACCESS_USE);
        return ERROR_SUCCESS;
    }
    // Must come before the lookups below: on a fresh registry the monitor and the ports they
    // search for exist only after seeding.
    EnsureSeeded();
    if (name.substr(0, monitorPrefix.size()) == monitorPrefix) {
        // What follows the prefix is the monitor's name, matched against the registered monitors.
        const std::string monitor = StoredName(MonitorsPath(), name.substr(monitorPrefix.size()));
        if (monitor.empty()) {
            return ERROR_INVALID_PRINTER_NAME;
        }
        *handle = NewHandle(HandleKind::XcvMonitor, monitor, asked);
        return ERROR_SUCCESS;
    }
    if (name.substr(0, portPrefix.size()) == portPrefix) {
        const std::string port = StoredName(PortsPath(), name.substr(portPrefix.size()));
        if (port.empty()) {
            return ERROR_INVALID_PRINTER_NAME;
        }
        *handle = NewHandle(HandleKind::XcvPort, port, asked);
        return ERROR_SUCCESS;
    }
    const std::string printer = StoredName(PrintersPath(), name);
    if (printer.empty()) {
        return ERROR_INVALID_PRINTER_NAME;
    }
    *handle = NewHandle(HandleKind::Printer, printer, asked != 0 ? asked : PRINTER_ACCESS_USE);
    return ERROR_SUCCESS;
}

DWORD ClosePrinter(PrinterHandle handle) {
    Guard guard(Lock());
    // Erasing by address frees the record without reading through the handle, so closing twice
    // gives ERROR_INVALID_HANDLE the second time.
    return Handles().erase(handle) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Creates a printer and, if handle is not null, opens it with full access. Name, duplicate and
// parts are checked before anything is written, so a refused printer leaves no key behind.
DWORD AddPrinter(const PRINTER_INFO_2& info, PrinterHandle* handle) {
    if (handle != nullptr) {
        *handle = nullptr;
    }
    Guard guard(Lock());
    if (cups::Answers()) {
        if (const DWORD err = cups::AddQueue(info); err != ERROR_SUCCESS) {
            return err;
        }
        if (handle != nullptr) {
            *handle = NewHandle(HandleKind::CupsQueue, info.pPrinterName, PRINTER_ALL_ACCESS);
        }
        return ERROR_SUCCESS;
    }
    // Ports such as LPT1: come from the seed, so CheckPrinterParts needs it in place.
    EnsureSeeded();
    if (!IsValidPrinterName(info.pPrinterName)) {
        return ERROR_INVALID_PRINTER_NAME;
    }
    // The comparison goes through SameName, so a spelling that it holds equal to an existing
    // printer's is a duplicate too.
    if (!StoredName(PrintersPath(), info.pPrinterName).empty()) {
        return ERROR_PRINTER_ALREADY_EXISTS;
    }
    if (const DWORD err = CheckPrinterParts(info); err != ERROR_SUCCESS) {
        return err;
    }
    if (const DWORD err = WritePrinter(info.pPrinterName, info, 0); err != ERROR_SUCCESS) {
        // WritePrinter may have stored part of the settings. Without this delete the remains would
        // be listed as a printer.
        RegKey::DeleteTree(RegHive::LocalMachine, PrinterPath(info.pPrinterName));
        return err;
    }
    // The first printer added becomes the default, and so does one added while the default names a
    // printer that is gone. A failure here is ignored, since the printer itself has been added.
    if (DefaultPrinterUnlocked().empty()) {
        SetDefaultPrinterUnlocked(info.pPrinterName);
    }
    if (handle != nullptr) {
        *handle = NewHandle(HandleKind::Printer, info.pPrinterName, PRINTER_ALL_ACCESS);
    }
    return ERROR_SUCCESS;
}

// Removes the printer but not the handle, which still has to be closed. Other calls on it then
// fail with ERROR_INVALID_PRINTER_NAME.
DWORD DeletePrinter(PrinterHandle handle) {
    Guard guard(Lock());
    if (const PrinterHandleData* queue = CupsQueueOf(handle)) {
        return (queue->access & ACCESS_DELETE) == 0 ? ERROR_ACCESS_DENIED : cups::DeleteQueue(queue->name);
    }
    std::string name;
    if (const DWORD err = PrinterOf(handle, name); err != ERROR_SUCCESS) {
        return err;
    }
    if ((AccessOf(handle) & ACCESS_DELETE) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    // Asked before the key is deleted, because DefaultPrinterUnlocked returns empty for a printer
    // whose key is gone.
    const bool wasDefault = SameName(DefaultPrinterUnlocked(), name);
    if (const DWORD err = RegKey::DeleteTree(RegHive::LocalMachine, PrinterPath(name));
        err != ERROR_SUCCESS) {
        return err;
    }
    if (wasDefault) {
        // The empty name moves the default to the first remaining printer, or clears it.
        SetDefaultPrinterUnlocked({});
    }
    return ERROR_SUCCESS;
}

DWORD GetPrinter(PrinterHandle handle, PRINTER_INFO_2& info) {
    Guard guard(Lock());
    // A queue is looked up by name on each call, so the answer reflects the server's present state
    // and not that of the opening.
    if (const PrinterHandleData* queue = CupsQueueOf(handle)) {
        return cups::FindQueue(queue->name, info);
    }
    std::string name;
    if (const DWORD err = PrinterOf(handle, name); err != ERROR_SUCCESS) {
        return err;
    }
    return ReadPrinter(name, info) ? ERROR_SUCCESS : ERROR_INVALID_PRINTER_NAME;
}

namespace {

// Atomic because Tests_FailPurges sets it without taking Lock().
std::atomic<DWORD>& PurgeFailure() {
    static std::atomic<DWORD> failure{ERROR_SUCCESS};
    return failure;
}

}  // namespace

// Makes purges of printers and CUPS queues fail with this error until it is called again with
// ERROR_SUCCESS.
void Tests_FailPurges(DWORD error) {
    PurgeFailure() = error;
}

// Works in two ways: command 0 replaces the settings with info, while a control command changes
// only status or jobs and keeps the other settings. Both end in a full rewrite of the printer's
// values. Needs PRINTER_ACCESS_ADMINISTER.
DWORD SetPrinter(PrinterHandle handle, const PRINTER_INFO_2* info, DWORD command) {
    Guard guard(Lock());
    if (const PrinterHandleData* queue = CupsQueueOf(handle)) {
        // Of a queue's settings only its jobs are this spooler's to change.
        if ((queue->access & PRINTER_ACCESS_ADMINISTER) == 0) {
            return ERROR_ACCESS_DENIED;
        }
        if (command != PRINTER_CONTROL_PURGE) {
            // Command 0 without info is a malformed call; other requests are well formed but not
            // available for a queue.
            return info == nullptr && command == 0 ? ERROR_INVALID_PARAMETER : ERROR_NOT_SUPPORTED;
        }
        const DWORD failure = PurgeFailure().load();
        return failure != ERROR_SUCCESS ? failure : cups::PurgeQueue(queue->name);
    }
    std::string name;
    if (const DWORD err = PrinterOf(handle, name); err != ERROR_SUCCESS) {
        return err;
    }
    if (info == nullptr && command == 0) {
        return ERROR_INVALID_PARAMETER;
    }
    if ((AccessOf(handle) & PRINTER_ACCESS_ADMINISTER) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    PRINTER_INFO_2 current;
    if (!ReadPrinter(name, current)) {
        return ERROR_INVALID_PRINTER_NAME;
    }
    // Status and jobs are kept apart from the settings, because next may be overwritten with the
    // caller's structure, whose own status and job count must not get through.
    DWORD status = current.Status;
    DWORD jobs = current.cJobs;
    switch (command) {
        case 0:
            break;
        case PRINTER_CONTROL_PAUSE:
            status |= PRINTER_STATUS_PAUSED;
            break;
        case PRINTER_CONTROL_RESUME:
            status &= ~PRINTER_STATUS_PAUSED;
            break;
        case PRINTER_CONTROL_PURGE:
            // Returns before anything is written, so a purge made to fail leaves the job count as
            // it was.
            if (const DWORD failure = PurgeFailure().load(); failure != ERROR_SUCCESS) {
                return failure;
            }
            jobs = 0;
            break;
        case PRINTER_CONTROL_SET_STATUS:
            if (info == nullptr) {
                return ERROR_INVALID_PARAMETER;
            }
            status = info->Status;
            break;
        default:
            return ERROR_INVALID_PARAMETER;
    }
    PRINTER_INFO_2 next = current;
    if (info != nullptr && command == 0) {
        next = *info;
        // An empty name means that the printer keeps its name.
        if (next.pPrinterName.empty()) {
            next.pPrinterName = name;
        }
        if (!IsValidPrinterName(next.pPrinterName)) {
            return ERROR_INVALID_PRINTER_NAME;
        }
        // A new name that SameName holds equal to the present one finds this printer itself, so it
        // is let through and only the spelling changes.
        if (!SameName(next.pPrinterName, name) && !StoredName(PrintersPath(), next.pPrinterName).empty()) {
            return ERROR_PRINTER_ALREADY_EXISTS;
        }
        if (const DWORD err = CheckPrinterParts(next); err != ERROR_SUCCESS) {
            return err;
        }
    }
    next.Status = status;  // only the control commands change the status
    // An exact comparison, unlike SameName above, so a change of spelling alone also moves the
    // key.
    if (next.pPrinterName != name) {
        // A rename: the printer's key moves, with the device metrics its driver set.
        std::vector<std::uint8_t> caps;
        RegKey old;
        if (RegKey::Open(RegHive::LocalMachine, PrinterPath(name), old) == ERROR_SUCCESS) {
            // Read before the tree is deleted. WritePrinter does not know this value, so it would
            // be lost in the move.
            old.GetBinary("DeviceCaps", caps);
        }
        // Also has to be asked while the old key exists.
        const bool wasDefault = SameName(DefaultPrinterUnlocked(), name);
        RegKey::DeleteTree(RegHive::LocalMachine, PrinterPath(name));
        if (const DWORD err = WritePrinter(next.pPrinterName, next, jobs); err != ERROR_SUCCESS) {
            return err;
        }
        RegKey moved;
        if (!caps.empty() &&
            RegKey::Open(RegHive::LocalMachine, PrinterPath(next.pPrinterName), moved) == 0) {
            moved.SetBinary("DeviceCaps", caps.data(), caps.size());
        }
        // Only this handle follows the rename. Others keep the old name and stop resolving unless
        // SameName still matches it.
        Resolve(handle)->name = next.pPrinterName;
        // The default is stored by name, so it has to be written again to point at the new one.
        if (wasDefault) {
            SetDefaultPrinterUnlocked(next.pPrinterName);
        }
        return ERROR_SUCCESS;
    }
    // Writes in place without deleting the key, so values outside WritePrinter's list, such as
    // DeviceCaps, survive.
    return WritePrinter(name, next, jobs);
}

DWORD EnumPrinters(DWORD flags, std::vector<PRINTER_INFO_1>& printers) {
    return EnumPrintersAs(flags, printers, [](const PRINTER_INFO_2& info) {
        // The description joins name, driver and comment: "Office", "Laser" and "Desk" give
        // "Office,Laser,Desk".
        return PRINTER_INFO_1{0x00800000 /* PRINTER_ENUM_ICON8 */,
                              info.pPrinterName + "," + info.pDriverName + "," + info.pComment,
                              info.pPrinterName, info.pComment};
    });
}

DWORD EnumPrinters(DWORD flags, std::vector<PRINTER_INFO_2>& printers) {
    return EnumPrintersAs(flags, printers, [](const PRINTER_INFO_2& info) { return info; });
}

DWORD EnumPrinters(DWORD flags, std::vector<PRINTER_INFO_4>& printers) {
    return EnumPrintersAs(flags, printers, [](const PRINTER_INFO_2& info) {
        return PRINTER_INFO_4{info.pPrinterName, {}, info.Attributes};
    });
}

DWORD EnumPrinters(DWORD flags, std::vector<PRINTER_INFO_5>& printers) {
    return EnumPrintersAs(flags, printers, [](const PRINTER_INFO_2& info) {
        PRINTER_INFO_5 out;
        out.pPrinterName = info.pPrinterName;
        out.pPortName = info.pPortName;
        out.Attributes = info.Attributes;
        return out;
    });
}

DWORD GetDefaultPrinter(std::string& name) {
    Guard guard(Lock());
    if (cups::Answers()) {
        return cups::GetDefault(name);
    }
    // Already checked against the printers that exist, so a default left over from a removed
    // printer is reported as none. In that case name is not changed.
    const std::string stored = DefaultPrinterUnlocked();
    if (stored.empty()) {
        return ERROR_FILE_NOT_FOUND;
    }
    name = stored;
    return ERROR_SUCCESS;
}

DWORD SetDefaultPrinter(std::string_view name) {
    Guard guard(Lock());
    if (cups::Answers()) {
        return cups::SetDefault(name);
    }
    return SetDefaultPrinterUnlocked(name);
}

// Takes a name and not a handle, so no access right is needed. A printer without usable stored
// metrics still succeeds, with default ones.
DWORD GetPrinterDeviceCaps(std::string_view printerName, DEVICE_CAPS& caps) {
    Guard guard(Lock());
    if (cups::Answers()) {
        return cups::QueueDeviceCaps(printerName, caps);
    }
    const std::string stored = StoredName(PrintersPath(), printerName);
    RegKey key;
    if (stored.empty() || RegKey::Open(RegHive::LocalMachine, PrinterPath(stored), key) != ERROR_SUCCESS) {
        return ERROR_INVALID_PRINTER_NAME;
    }
    std::vector<std::uint8_t> bytes;
    // The bytes are copied straight over the structure, so a value of another size is passed over.
    // The defaults then apply: 8.5 by 11 inches at 600 dots make 5100 by 6600 dots, and 216 by 279
    // millimetres after rounding.
    if (key.GetBinary("DeviceCaps", bytes) == ERROR_SUCCESS && bytes.size() == sizeof(DEVICE_CAPS)) {
        std::memcpy(&caps, bytes.data(), sizeof(DEVICE_CAPS));
        return ERROR_SUCCESS;
    }
    // Letter at 600 dots per inch, all of it printable.
    caps = DEVICE_CAPS{600, 600, 216, 279, 5100, 6600, 0, 0, 5100, 6600};
    return ERROR_SUCCESS;
}

// Works for the emulated spooler's printers only: PrinterOf answers a CUPS handle with
// ERROR_INVALID_HANDLE.
DWORD SetPrinterDeviceCaps(PrinterHandle handle, const DEVICE_CAPS& caps) {
    Guard guard(Lock());
    std::string name;
    if (const DWORD err = PrinterOf(handle, name); err != ERROR_SUCCESS) {
        return err;
    }
    if ((AccessOf(handle) & PRINTER_ACCESS_ADMINISTER) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    RegKey key;
    if (const DWORD err = RegKey::Open(RegHive::LocalMachine, PrinterPath(name), key); err != ERROR_SUCCESS) {
        return err;
    }
    // Stores the structure's raw bytes. If its size changes, GetPrinterDeviceCaps ignores values
    // stored earlier.
    return key.SetBinary("DeviceCaps", &caps, sizeof caps);
}

namespace {

// True only when the registry holds just what EnsureSeeded writes. A single printer, driver, form,
// or added or missing port or monitor makes it false.
bool IsUnusedSeed(RegKey& root) {
    DWORD mark = 0;
    if (root.GetDword("Seeded", mark) != ERROR_SUCCESS || mark == 0)
        return false;
    std::string other;  // nothing but the mark
    // Values are counted from 0, so asking for index 1 tests for a second value beside the mark.
    if (root.EnumValue(1, other) != ERROR_NO_MORE_ITEMS)
        return false;
    std::vector<std::string> ports = SubKeys(PortsPath());
    std::vector<std::string> seeded(std::begin(kSeedPorts), std::end(kSeedPorts));
    // The registry's order need not be the seed's, so both lists are sorted before they are
    // compared.
    std::sort(ports.begin(), ports.end());
    std::sort(seeded.begin(), seeded.end());
    return SubKeys(PrintersPath()).empty() && SubKeys(DriversPath()).empty() &&
           SubKeys(FormsPath()).empty() &&
           SubKeys(MonitorsPath()) == std::vector<std::string>{kLocalMonitor} && ports == seeded;
}

}  // namespace

// Undoes a seed that nothing has built on. False means either that there was nothing to remove or
// that the delete failed.
bool RemoveUnusedSeed() {
    Guard guard(Lock());
    RegKey root;
    if (RegKey::Open(RegHive::LocalMachine, RootPath(), root) != ERROR_SUCCESS || !IsUnusedSeed(root))
        return false;
    // Lets go of the open root key before its tree is deleted.
    root = RegKey();
    return RegKey::DeleteTree(RegHive::LocalMachine, RootPath()) == ERROR_SUCCESS;
}

DWORD RestartSpooler(DWORD timeoutMs) {
    // Deferred so that the wait below can be limited; constructing the lock directly would block
    // for as long as another call holds the mutex.
    std::unique_lock<std::timed_mutex> lock(Lock(), std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(timeoutMs))) {
        return ERROR_TIMEOUT;
    }
    // Frees the handle records, so handles opened earlier now give ERROR_INVALID_HANDLE. Printers
    // and settings are in the registry and stay.
    Handles().clear();
    return ERROR_SUCCESS;
}

}  // namespace platform::spooler
