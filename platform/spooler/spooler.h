#pragma once
// The print spooler: printers, drivers with their driver folder, monitors, ports (administered
// through XcvData), forms, the default printer and the purge of a queue, shaped after the wide
// Win32 spooler functions. Every call reports a Win32 error number and logs nothing. Strings are
// UTF-8 (XcvData's port names are UTF-16LE bytes, as the monitors' data are). Server names are not
// taken. Any thread may call; calls of one process are serialised.
//
// Two spoolers stand behind these calls, chosen afresh by every call that takes no handle:
// - CUPS, whenever its server answers (the one CUPS_SERVER or the user's client.conf names, else
//   the local one). Printers are CUPS queues: a printer's port is its device URI, its comment the
//   queue's description, its driver name the make and model; the default printer is CUPS' default
//   destination; a queue's forms are its media, then the user forms. Drivers, monitors and ports
//   have no CUPS meaning and stay with the emulated spooler.
// - Else the emulated spooler: machine-wide state in the HKLM registry under
//   "SYSTEM\CurrentControlSet\Control\Print", driver files copied into <machine>/spool/drivers,
//   the default printer the current user's (HKCU).

#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::spooler {

// Error numbers of the spooler that wintypes.h does not carry.
constexpr DWORD ERROR_BUSY = 170;
constexpr DWORD ERROR_UNKNOWN_PRINTPROCESSOR = 1798;
constexpr DWORD ERROR_INVALID_ENVIRONMENT = 1805;

// Access rights asked for in PRINTER_DEFAULTS.
constexpr DWORD SERVER_ACCESS_ADMINISTER = 0x00000001;
constexpr DWORD SERVER_ACCESS_ENUMERATE = 0x00000002;
constexpr DWORD PRINTER_ACCESS_ADMINISTER = 0x00000004;
constexpr DWORD PRINTER_ACCESS_USE = 0x00000008;
constexpr DWORD ACCESS_DELETE = 0x00010000;
constexpr DWORD PRINTER_ALL_ACCESS = 0x000F000C;
constexpr DWORD SERVER_ALL_ACCESS = 0x000F0003;

// EnumPrinters flags.
constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;

// SetPrinter commands.
constexpr DWORD PRINTER_CONTROL_PAUSE = 1;
constexpr DWORD PRINTER_CONTROL_RESUME = 2;
constexpr DWORD PRINTER_CONTROL_PURGE = 3;
constexpr DWORD PRINTER_CONTROL_SET_STATUS = 4;

constexpr DWORD PRINTER_STATUS_PAUSED = 0x00000001;

constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x00000001;
constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x00000002;
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x00000008;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;
constexpr DWORD PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS = 0x00000100;
constexpr DWORD PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST = 0x00000200;

// FORM_INFO_1 flags.
constexpr DWORD FORM_USER = 0;
constexpr DWORD FORM_BUILTIN = 1;
constexpr DWORD FORM_PRINTER = 2;

// AddPrinterDriverEx and DeletePrinterDriverEx flags.
constexpr DWORD APD_STRICT_UPGRADE = 0x00000001;
constexpr DWORD APD_COPY_ALL_FILES = 0x00000004;
constexpr DWORD APD_COPY_NEW_FILES = 0x00000008;
constexpr DWORD DPD_DELETE_UNUSED_FILES = 0x00000001;
constexpr DWORD DPD_DELETE_SPECIFIC_VERSION = 0x00000002;
constexpr DWORD DPD_DELETE_ALL_FILES = 0x00000004;

// The one environment this spooler serves; an empty environment means this one.
inline constexpr char kEnvironment[] = "Windows NT x86";
// The monitor that is always there, with the ports LPT1:, COM1: and FILE:.
inline constexpr char kLocalMonitor[] = "Local Port";
// Names that open an XcvData handle instead of a printer: kXcvMonitor + monitor, kXcvPort + port.
inline constexpr char kXcvMonitor[] = ",XcvMonitor ";
inline constexpr char kXcvPort[] = ",XcvPort ";

enum class Backend { Emulated, Cups };
// The spooler that calls without a handle reach now.
Backend ActiveBackend();
// The CUPS server the user's settings name (a host or a socket path), for messages.
std::string CupsServerName();
// The CUPS device of the back end that writes each job as a PDF, and the Debian package that
// carries it with its PPD. A printer on this device gets that PPD, naming the printer's driver
// as make and model.
inline constexpr char kPdfDevice[] = "cups-pdf:/";
inline constexpr char kPdfDriverPackage[] = "printer-driver-cups-pdf";
// Whether the back end ($CUPS_SERVERBIN, else /usr/lib/cups: backend/cups-pdf) and its PPD are
// installed. AddPrinter on its device answers ERROR_UNKNOWN_PRINTER_DRIVER without them.
bool PdfDriverInstalled();

// An open printer, server or Xcv handle. Owned by the caller until ClosePrinter.
struct PrinterHandleData;
using PrinterHandle = PrinterHandleData*;

struct PRINTER_DEFAULTS {
    std::string pDatatype;
    std::vector<std::uint8_t> pDevMode;
    DWORD DesiredAccess = 0;  // 0: PRINTER_ACCESS_USE (SERVER_ACCESS_ENUMERATE for the server)
};

struct PRINTER_INFO_1 {
    DWORD Flags = 0;
    std::string pDescription;  // "name,driver,comment"
    std::string pName;
    std::string pComment;
};

struct PRINTER_INFO_2 {
    std::string pServerName;
    std::string pPrinterName;
    std::string pShareName;
    std::string pPortName;
    std::string pDriverName;
    std::string pComment;
    std::string pLocation;
    std::vector<std::uint8_t> pDevMode;
    std::string pSepFile;
    std::string pPrintProcessor;  // empty: "winprint"
    std::string pDatatype;        // empty: "RAW"
    std::string pParameters;
    DWORD Attributes = 0;
    DWORD Priority = 0;
    DWORD DefaultPriority = 0;
    DWORD StartTime = 0;
    DWORD UntilTime = 0;
    DWORD Status = 0;
    DWORD cJobs = 0;
    DWORD AveragePPM = 0;
};

struct PRINTER_INFO_4 {
    std::string pPrinterName;
    std::string pServerName;
    DWORD Attributes = 0;
};

struct PRINTER_INFO_5 {
    std::string pPrinterName;
    std::string pPortName;
    DWORD Attributes = 0;
    DWORD DeviceNotSelectedTimeout = 15000;
    DWORD TransmissionRetryTimeout = 45000;
};

struct DRIVER_INFO_3 {
    DWORD cVersion = 3;
    std::string pName;
    std::string pEnvironment;
    // On input full paths of the files to copy; on output the files in the driver folder.
    std::string pDriverPath;
    std::string pDataFile;
    std::string pConfigFile;
    std::string pHelpFile;
    std::vector<std::string> pDependentFiles;  // names beside pDriverPath
    std::string pMonitorName;
    std::string pDefaultDataType;
};

struct MONITOR_INFO_2 {
    std::string pName;
    std::string pEnvironment;
    std::string pDLLName;  // must be in the system folder
};

struct PORT_INFO_2 {
    std::string pPortName;
    std::string pMonitorName;
    std::string pDescription;
    DWORD fPortType = 0x3;  // PORT_TYPE_WRITE | PORT_TYPE_READ
};

struct SIZEL {
    LONG cx = 0;
    LONG cy = 0;
};

struct RECTL {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// Sizes in thousandths of a millimetre.
struct FORM_INFO_1 {
    DWORD Flags = FORM_USER;
    std::string pName;
    SIZEL Size;
    RECTL ImageableArea;
};

// What the original reads from a printer's device context (GetDeviceCaps): resolution in dots
// per inch, printable size in millimetres, and the physical page, its unprintable offsets and its
// printable area in device units.
struct DEVICE_CAPS {
    LONG logPixelsX = 0;
    LONG logPixelsY = 0;
    LONG horzSize = 0;
    LONG vertSize = 0;
    LONG physicalWidth = 0;
    LONG physicalHeight = 0;
    LONG physicalOffsetX = 0;
    LONG physicalOffsetY = 0;
    LONG horzRes = 0;
    LONG vertRes = 0;
};

// Handles. An empty name opens the local server; kXcvMonitor/kXcvPort names open XcvData handles
// (ERROR_INVALID_PRINTER_NAME when the monitor or port is missing). Printer names compare
// without regard to case.
DWORD OpenPrinter(std::string_view name, PrinterHandle* handle, const PRINTER_DEFAULTS* defaults = nullptr);
DWORD ClosePrinter(PrinterHandle handle);

// Printers. AddPrinter needs a known driver and port; the first printer a user gets becomes that
// user's default printer. DeletePrinter needs ACCESS_DELETE; SetPrinter with info needs
// PRINTER_ACCESS_ADMINISTER, as do the control commands (PRINTER_CONTROL_PURGE drops the queue).
DWORD AddPrinter(const PRINTER_INFO_2& info, PrinterHandle* handle);
DWORD DeletePrinter(PrinterHandle handle);
DWORD GetPrinter(PrinterHandle handle, PRINTER_INFO_2& info);
DWORD SetPrinter(PrinterHandle handle, const PRINTER_INFO_2* info, DWORD command);
// Local printers in creation order; there are no connections, so PRINTER_ENUM_CONNECTIONS alone
// gives an empty list.
DWORD EnumPrinters(DWORD flags, std::vector<PRINTER_INFO_1>& printers);
DWORD EnumPrinters(DWORD flags, std::vector<PRINTER_INFO_2>& printers);
DWORD EnumPrinters(DWORD flags, std::vector<PRINTER_INFO_4>& printers);
DWORD EnumPrinters(DWORD flags, std::vector<PRINTER_INFO_5>& printers);

// The current user's default printer: ERROR_FILE_NOT_FOUND when there is none. Setting an empty
// name picks the first printer (or none when there are no printers).
DWORD GetDefaultPrinter(std::string& name);
DWORD SetDefaultPrinter(std::string_view name);

// Drivers. The folder is <machine>/spool/drivers (made when missing). AddPrinterDriverEx copies
// the driver's files there (always with APD_COPY_ALL_FILES, else only files not there yet) and
// replaces a driver of the same name. DeletePrinterDriverEx refuses a driver that a printer uses;
// with DPD_DELETE_ALL_FILES or DPD_DELETE_UNUSED_FILES it deletes files no other driver lists.
DWORD GetPrinterDriverDirectory(std::string_view environment, std::string& path);
DWORD AddPrinterDriverEx(const DRIVER_INFO_3& info, DWORD copyFlags);
DWORD DeletePrinterDriverEx(std::string_view environment, std::string_view driverName, DWORD deleteFlags,
                            DWORD versionFlag = 0);
DWORD EnumPrinterDrivers(std::string_view environment, std::vector<DRIVER_INFO_3>& drivers);
DWORD GetPrinterDriver(PrinterHandle handle, std::string_view environment, DRIVER_INFO_3& info);

// Monitors. AddMonitor needs the monitor's DLL in the system folder (ERROR_MOD_NOT_FOUND);
// DeleteMonitor refuses a monitor whose ports a printer uses and removes its ports.
DWORD AddMonitor(const MONITOR_INFO_2& info);
DWORD DeleteMonitor(std::string_view environment, std::string_view name);
DWORD EnumMonitors(std::vector<MONITOR_INFO_2>& monitors);

// Ports, added and deleted through a monitor's XcvData handle (opened with
// SERVER_ACCESS_ADMINISTER): "AddPort" and "DeletePort" take the port name as UTF-16LE with its
// terminator; "PortExists" answers a DWORD. The call's result says whether the request reached
// the monitor; `status` says what the monitor made of it (ERROR_ALREADY_EXISTS, ERROR_UNKNOWN_PORT,
// ERROR_BUSY for a port a printer uses, ERROR_NOT_SUPPORTED for an unknown command).
DWORD EnumPorts(std::vector<PORT_INFO_2>& ports);
DWORD XcvData(PrinterHandle handle, std::string_view dataName, const void* input, DWORD inputSize,
              void* output, DWORD outputSize, DWORD* needed, DWORD* status);

// Forms: the built-in forms in paper-size order (position n is DEVMODE paper size n: 1 Letter,
// 9 A4, ...), then the user forms in creation order. Any handle reaches the one list. Names
// compare without regard to case; built-in forms cannot be changed or deleted.
DWORD EnumForms(PrinterHandle handle, std::vector<FORM_INFO_1>& forms);
DWORD GetForm(PrinterHandle handle, std::string_view name, FORM_INFO_1& form);
DWORD AddForm(PrinterHandle handle, const FORM_INFO_1& form);
DWORD SetForm(PrinterHandle handle, std::string_view name, const FORM_INFO_1& form);
DWORD DeleteForm(PrinterHandle handle, std::string_view name);

// A printer's device metrics, as its device context would report them (the printer's driver sets
// them; a printer that has none reports Letter at 600 dots per inch with no unprintable margins;
// a CUPS queue reports its default paper and margins at 600 dots per inch).
DWORD GetPrinterDeviceCaps(std::string_view printerName, DEVICE_CAPS& caps);
DWORD SetPrinterDeviceCaps(PrinterHandle handle, const DEVICE_CAPS& caps);

// The emulated spooler keeps a seed from its first use on: the local port monitor and its ports.
// Removes it again when it serves nothing (no printer, driver, form, other monitor or port), so a
// run that took back all it added leaves the machine's registry as it found it. True when it went.
bool RemoveUnusedSeed();

// Restarts the spooler: waits at most `timeoutMs` for calls in progress (ERROR_TIMEOUT), then
// every open handle becomes invalid (ERROR_INVALID_HANDLE) and queued jobs are kept.
DWORD RestartSpooler(DWORD timeoutMs);

// Tests: every PRINTER_CONTROL_PURGE answers `error` (ERROR_SUCCESS: purges work again).
void Tests_FailPurges(DWORD error);
// Tests: every write of a user form answers `error` (ERROR_SUCCESS: they work again).
void Tests_FailFormWrites(DWORD error);

}  // namespace platform::spooler
