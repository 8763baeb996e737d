#pragma once
// Shared by the spooler's implementation files only.

#include "platform/registry/registry.h"
#include "platform/registry/registry_names.h"
#include "platform/spooler/spooler.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::spooler::detail {

using platform::detail::SameName;

enum class HandleKind { Server, Printer, XcvMonitor, XcvPort, CupsQueue };

// Serialises the calls of this process; RestartSpooler waits on it with a time-out.
std::timed_mutex& Lock();
using Guard = std::lock_guard<std::timed_mutex>;

// The handle's data, or null when it is not a live handle. Call with the lock held.
PrinterHandleData* Resolve(PrinterHandle handle);
HandleKind KindOf(const PrinterHandleData* data);
const std::string& NameOf(const PrinterHandleData* data);  // printer, monitor or port name
DWORD AccessOf(const PrinterHandleData* data);

// HKLM key paths of the spooler's state.
std::string RootPath();
std::string PrintersPath();
std::string PrinterPath(std::string_view name);
std::string DriversPath();
std::string MonitorsPath();
std::string PortsPath();
std::string FormsPath();

// Makes sure the always-present monitor and ports exist.
void EnsureSeeded();
bool KeyExists(const std::string& path);
// The subkey names of a key, in creation order.
std::vector<std::string> SubKeys(const std::string& path);
// The stored name of an existing subkey (case kept), or empty.
std::string StoredName(const std::string& parent, std::string_view name);

bool IsValidEnvironment(std::string_view environment);
bool PortExists(std::string_view port);
bool PortInUse(std::string_view port);
bool MonitorExists(std::string_view monitor);

}  // namespace platform::spooler::detail

// The CUPS server's side (spooler_cups.cpp). Each call connects afresh; ERROR_SERVICE_NOT_ACTIVE
// when the server stops answering, ERROR_ACCESS_DENIED when it refuses the user.
namespace platform::spooler::detail::cups {

bool Answers();
// A queue by name (CUPS compares without regard to case); ERROR_INVALID_PRINTER_NAME when none.
DWORD FindQueue(std::string_view name, PRINTER_INFO_2& info);
// Printers (not classes): PRINTER_ENUM_LOCAL the server's own queues, PRINTER_ENUM_CONNECTIONS
// the remote ones it lists.
DWORD EnumQueues(DWORD flags, std::vector<PRINTER_INFO_2>& queues);
DWORD AddQueue(const PRINTER_INFO_2& info);
DWORD DeleteQueue(std::string_view name);
DWORD PurgeQueue(std::string_view name);
DWORD GetDefault(std::string& name);
DWORD SetDefault(std::string_view name);
// The queue's media as printer forms, in the queue's order, each paper once.
DWORD QueueForms(std::string_view name, std::vector<FORM_INFO_1>& forms);
// The device metrics of the queue's default paper and margins, at 600 dots per inch.
DWORD QueueDeviceCaps(std::string_view name, DEVICE_CAPS& caps);

}  // namespace platform::spooler::detail::cups
