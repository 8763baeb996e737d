// The library's exports: the installer package's custom actions and PrinterSetup. Nothing else
// leaves the library (see hollin.map), and no exception crosses this boundary.
#include "printer_setup/hollin_internal.h"

#include "platform/registry/registry.h"
#include "platform/base/utf16.h"

#include <exception>
#include <string>

#define HOLLIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The actions catch what their steps throw; this keeps anything left (an allocation failing in a
// log line) from crossing into the installer and logs it. The log line runs under the same guard:
// should it throw in turn, the line is given up and the export still returns.
// The library keeps its own connections to the registry's databases; they are folded in and
// closed when an export returns, so that no database log outlives the installer's run.
struct RegistryCloser {
    ~RegistryCloser() {
        platform::CloseRegistry(platform::RegHive::LocalMachine);
        platform::CloseRegistry(platform::RegHive::CurrentUser);
    }
};

template <class Result, class Action>
Result Guarded(const char* name, Action action, Result onException) {
    const RegistryCloser closer;
    std::exception_ptr caught;
    for (;;) {
        try {
            if (!caught)
                return action();
            hollin::WriteCaughtLog(name, caught);
            return onException;
        } catch (...) {
            if (caught)
                return onException;
            caught = std::current_exception();
        }
    }
}

}  // namespace

HOLLIN_EXPORT BOOL PrinterSetup(const char16_t* printerName, const char16_t* sourceFolder) {
    if (printerName == nullptr || sourceFolder == nullptr) {
        return FALSE;
    }
    return Guarded(
        "PrinterSetup",
        [&] {
            return hollin::PrinterSetup(platform::Utf16ToUtf8(printerName),
                                        platform::Utf16ToUtf8(sourceFolder));
        },
        BOOL{FALSE});
}

HOLLIN_EXPORT UINT InstallPrinterDrv(platform::msi::MSIHANDLE handle) {
    return Guarded(
        "InstallPrinterDrv", [&] { return hollin::InstallPrinterDrv(handle); }, UINT{ERROR_INSTALL_FAILURE});
}

HOLLIN_EXPORT UINT UnInstallPrinterDrv(platform::msi::MSIHANDLE handle) {
    return Guarded(
        "UnInstallPrinterDrv", [&] { return hollin::UnInstallPrinterDrv(handle); }, UINT{ERROR_SUCCESS});
}

HOLLIN_EXPORT UINT InstallDesctopShortcut(platform::msi::MSIHANDLE handle) {
    return Guarded(
        "InstallDesctopShortcut", [&] { return hollin::InstallDesctopShortcut(handle); },
        UINT{ERROR_SUCCESS});
}

HOLLIN_EXPORT UINT UninstallDesctopShortcut(platform::msi::MSIHANDLE handle) {
    return Guarded(
        "UninstallDesctopShortcut", [&] { return hollin::UninstallDesctopShortcut(handle); },
        UINT{ERROR_SUCCESS});
}
