// The library's exports: the installer package's custom actions and PrinterSetup. Nothing else
// leaves the library (see hollin.map), and no exception crosses this boundary.
#include "printer_setup/hollin_internal.h"

#include "platform/utf16.h"

#include <string>

#define HOLLIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

template <class Action>
UINT Quietly(Action action) {
    try {
        return action();
    } catch (...) {
        return ERROR_SUCCESS;
    }
}

}  // namespace

HOLLIN_EXPORT BOOL PrinterSetup(const char16_t* printerName, const char16_t* sourceFolder) {
    if (printerName == nullptr || sourceFolder == nullptr) {
        return FALSE;
    }
    try {
        return hollin::PrinterSetup(platform::Utf16ToUtf8(printerName), platform::Utf16ToUtf8(sourceFolder));
    } catch (...) {
        return FALSE;
    }
}

HOLLIN_EXPORT UINT InstallPrinterDrv(platform::msi::MSIHANDLE handle) {
    return hollin::InstallPrinterDrv(handle);
}

HOLLIN_EXPORT UINT UnInstallPrinterDrv(platform::msi::MSIHANDLE handle) {
    return hollin::UnInstallPrinterDrv(handle);
}

HOLLIN_EXPORT UINT InstallDesctopShortcut(platform::msi::MSIHANDLE handle) {
    return Quietly([&] { return hollin::InstallDesctopShortcut(handle); });
}

HOLLIN_EXPORT UINT UninstallDesctopShortcut(platform::msi::MSIHANDLE handle) {
    return Quietly([&] { return hollin::UninstallDesctopShortcut(handle); });
}
