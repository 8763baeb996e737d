/*
 * Gives the set-up tests a fixture that calls the library's entry points through dlopen and dlsym,
 * and helpers that read back what those calls left behind. HollinTest builds a medium under the
 * test's scope and puts its path into a session; Install and Remove then hand that session to the
 * loaded functions. The free helpers query the spooler, the user's registry and the log, so a test
 * can compare state before and after a call. The loaded library is shared by the tests of a
 * process, while medium and session are made anew for each test.
 */
#pragma once
// Loads the real libhollin.so and builds an installation medium, so tests drive the exports as
// the installer package does: a session with its properties, in a temporary machine scope.

#include "platform/storage/folders.h"
#include "platform/msi/msi.h"
#include "platform/registry/registry.h"
#include "platform/spooler/spooler.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace hollin::test {

namespace fs = std::filesystem;
namespace sp = platform::spooler;
using penvale::test::ReadFile;
using penvale::test::WriteFile;

using CustomAction = UINT (*)(platform::msi::MSIHANDLE);
using PrinterSetupFn = BOOL (*)(const char16_t*, const char16_t*);

// The library's exports, from the build's program folder ($PENVALE_BIN_DIR, else beside the test).
struct Library {
    // Stays null when the library does not load or lacks the symbol; HollinTest::SetUp checks this
    // one before a test body runs.
    CustomAction InstallPrinterDrv = nullptr;
    CustomAction UnInstallPrinterDrv = nullptr;
    CustomAction InstallDesctopShortcut = nullptr;
    CustomAction UninstallDesctopShortcut = nullptr;
    PrinterSetupFn PrinterSetup = nullptr;

    static fs::path BinDir() {
        const char* dir = std::getenv("PENVALE_BIN_DIR");
        // An empty variable counts as unset. Taken as a folder it would leave the bare name
        // "libhollin.so", which dlopen looks up in the system's library paths.
        return dir != nullptr && *dir != '\0' ? fs::path(dir) : platform::folders::ModuleFolder();
    }

    static const Library& Get() {
        // Runs once per process, so a failed load is reported by the first test that asks and is
        // not tried again; later tests stop at the null check in SetUp.
        static const Library library = [] {
            Library lib;
            // RTLD_NOW makes an unresolved function symbol fail here, where dlerror can name it,
            // and not at the first call. The handle is never closed, so the function pointers stay
            // valid until the process ends.
            void* module = dlopen((BinDir() / "libhollin.so").c_str(), RTLD_NOW | RTLD_LOCAL);
            if (module == nullptr) {
                ADD_FAILURE() << "libhollin.so not loaded: " << dlerror();
                return lib;
            }
            lib.InstallPrinterDrv = reinterpret_cast<CustomAction>(dlsym(module, "InstallPrinterDrv"));
            lib.UnInstallPrinterDrv = reinterpret_cast<CustomAction>(dlsym(module, "UnInstallPrinterDrv"));
            lib.InstallDesctopShortcut =
                reinterpret_cast<CustomAction>(dlsym(module, "InstallDesctopShortcut"));
            lib.UninstallDesctopShortcut =
                reinterpret_cast<CustomAction>(dlsym(module, "UninstallDesctopShortcut"));
            lib.PrinterSetup = reinterpret_cast<PrinterSetupFn>(dlsym(module, "PrinterSetup"));
            return lib;
        }();
        return library;
    }
};

// The INF as the medium carries it: UTF-16LE with the placeholders.
inline std::string Utf16Le(const std::u16string& text) {
    std::string bytes;
    // Writes the low byte first whatever the host's byte order: the mark 0xFEFF becomes the bytes
    // FF FE.
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The escape \xFEFF ends at "[" because that is no hex digit; a letter from A to F right after it
// would be read as part of the number.
inline const std::u16string kInfTemplate =
    u"\xFEFF[Strings]\r\nPrinter=\"_TARVOPRINTER\"\r\nGraphics=_TARVOGRAPHICS\r\nUI=_TARVOUI\r\n"
    u"Help=_TARVOHLP\r\nData=_TARVOPCD\r\n";
inline const std::u16string kInfCustomized =
    u"\xFEFF[Strings]\r\nPrinter=\"Penvale\"\r\nGraphics=TarvoGraphics6.dll\r\nUI=TarvoUI6.dll\r\n"
    u"Help=TarvoUI6.hlp\r\nData=tarvo6.pcd\r\n";

inline const std::vector<std::string> kDriverFiles = {"TarvoGraphics6.dll", "tarvo6.pcd", "TarvoUI6.dll",
                                                      "TarvoUI6.hlp"};

// <root>/media/ with i386/ holding the driver files, the monitor libraries and the INF.
inline fs::path MakeMedium(const fs::path& root) {
    const fs::path i386 = root / "media" / "i386";
    for (const auto& name : kDriverFiles) {
        // The content carries the file's name, so a copy that landed under the wrong name shows.
        WriteFile(i386 / name, "driver file " + name);
    }
    WriteFile(i386 / "tarvolocalmon.dll", "monitor");
    WriteFile(i386 / "tarvolocalui.dll", "monitor ui");
    // Written afresh for each test because an installation rewrites it in place.
    WriteFile(i386 / "TarvoPrinter6.inf", Utf16Le(kInfTemplate));
    return root / "media";
}

// Another printer of the machine, with a driver of its own on a port of the local monitor.
inline void AddOtherPrinter(const fs::path& root, const std::string& name,
                            const std::string& port = "LPT1:") {
    const fs::path folder = root / "generic";
    for (const char* file : {"generic.dll", "generic.pcd", "genericui.dll"}) {
        WriteFile(folder / file, file);
    }
    sp::DRIVER_INFO_3 driver;
    driver.pName = "Generic";
    driver.pEnvironment = sp::kEnvironment;
    driver.pDriverPath = (folder / "generic.dll").string();
    driver.pDataFile = (folder / "generic.pcd").string();
    driver.pConfigFile = (folder / "genericui.dll").string();
    // A failed ASSERT leaves only this function, not the calling test, and it compiles only
    // because the function returns void.
    ASSERT_EQ(sp::AddPrinterDriverEx(driver, sp::APD_COPY_NEW_FILES), ERROR_SUCCESS);
    sp::PRINTER_INFO_2 printer;
    printer.pPrinterName = name;
    printer.pPortName = port;
    printer.pDriverName = "Generic";
    sp::PrinterHandle handle = nullptr;
    ASSERT_EQ(sp::AddPrinter(printer, &handle), ERROR_SUCCESS);
    sp::ClosePrinter(handle);
}

inline fs::path DriverFolder() {
    std::string folder;
    sp::GetPrinterDriverDirectory(sp::kEnvironment, folder);
    return folder;
}

// Keeps the order in which the spooler lists the printers; tests compare the whole list, so an
// extra or doubled printer shows too.
inline std::vector<std::string> PrinterNames() {
    std::vector<sp::PRINTER_INFO_2> printers;
    sp::EnumPrinters(sp::PRINTER_ENUM_LOCAL, printers);
    std::vector<std::string> names;
    for (const auto& printer : printers) {
        names.push_back(printer.pPrinterName);
    }
    return names;
}

inline bool HasMonitor(const std::string& name) {
    std::vector<sp::MONITOR_INFO_2> monitors;
    sp::EnumMonitors(monitors);
    return std::any_of(monitors.begin(), monitors.end(), [&](const auto& m) { return m.pName == name; });
}

inline bool HasPort(const std::string& name) {
    std::vector<sp::PORT_INFO_2> ports;
    sp::EnumPorts(ports);
    return std::any_of(ports.begin(), ports.end(), [&](const auto& p) { return p.pPortName == name; });
}

inline std::string DefaultPrinter() {
    std::string name;
    sp::GetDefaultPrinter(name);
    return name;
}

// A value under HKCU; "<missing>" when it is not there.
inline std::string UserString(const std::string& key, const std::string& name) {
    platform::RegKey k;
    // The marker differs from an empty string, so a value stored as empty is not taken for an
    // absent one.
    std::string value = "<missing>";
    if (platform::RegKey::Open(platform::RegHive::CurrentUser, key, k) == ERROR_SUCCESS) {
        k.GetString(name, value);
    }
    return value;
}

// A missing key and a missing value both give nullopt, which keeps them apart from a stored 0.
inline std::optional<DWORD> UserDword(const std::string& key, const std::string& name) {
    platform::RegKey k;
    DWORD value = 0;
    if (platform::RegKey::Open(platform::RegHive::CurrentUser, key, k) != ERROR_SUCCESS ||
        k.GetDword(name, value) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

inline constexpr char kProductKey[] = "SOFTWARE\\Velbrook\\Penvale";

// Each test: its own scope, an installation medium and the session the package would pass.
class HollinTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test calls through
        // this pointer while it is null.
        ASSERT_NE(Lib().InstallPrinterDrv, nullptr);
        medium_ = MakeMedium(scope_.Root());
        // The trailing slash is needed: the library appends "i386/" to this text as it stands.
        session_.SetProperty("CustomActionData", medium_.string() + "/");
    }

    static const Library& Lib() { return Library::Get(); }
    // Successive calls in one test add to the same file, so a test that installs twice must pick
    // out the part it means.
    std::string Log() const {
        return ReadFile(platform::folders::TempPath() / "LogPenvaleDriverInstall.txt");
    }
    UINT Install() { return Lib().InstallPrinterDrv(&session_); }
    UINT Remove() { return Lib().UnInstallPrinterDrv(&session_); }

    fs::path medium_;
    platform::msi::Session session_;
};

// The log with the start lines' times replaced by "T".
inline std::string MaskTimes(const std::string& log) {
    // Each number may have one digit or more, so fields without leading zeros match too. The rest
    // of the line stays, which lets a test compare a whole log exactly.
    return std::regex_replace(log, std::regex(" at: [0-9]+:[0-9]+:[0-9]+ on [0-9]+/[0-9]+/[0-9]+"), " at: T");
}

// True when the texts occur in `text` in this order.
inline ::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& parts) {
    std::size_t at = 0;
    for (const auto& part : parts) {
        // Each search starts where the last match ended, so matches cannot overlap and a text
        // listed twice must occur twice. Taking the earliest match leaves the most room for the
        // rest, so an order that exists is not missed. Other text may stand in between.
        const std::size_t found = text.find(part, at);
        if (found == std::string::npos) {
            return ::testing::AssertionFailure() << "missing (in order): \"" << part << "\" in\n" << text;
        }
        at = found + part.size();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace hollin::test
