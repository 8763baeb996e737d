/*
 * Answers questions about the system's kind and its library versions, and tries to put the runtime
 * in place when the product's check library does not load. A version arrives from AskSystemLibrary
 * as text, is packed into two doublewords by ParseVersion and goes back to plain text before
 * CompareVersions ranks it. InstallCLR drives the prerequisites: it tests the load, asks the
 * system for the runtime, then passes table entries through Fetch and Run, giving up at the first
 * failure. Fetch and Run act through the functions held by Prerequisites(), which all installers
 * in the process share. The install folder, check library and page flag must be set on the
 * installer before InstallCLR.
 */
#include "installer/setup/prerequisites.h"

#include "installer/setup/downloader.h"
#include "installer/core/installer_log.h"
#include "installer/wizard/messages.h"
#include "installer/core/text_util.h"
#include "installer/core/translation.h"
#include "installer/core/options.h"
#include "installer/quenby_app.h"
#include "installer/setup/system_libraries.h"
#include "installer/setup/system_queries.h"

#include "platform/download/download.h"
#include "platform/storage/folders.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>

namespace quenby {

namespace fs = std::filesystem;

namespace {

// The runtime's self-extractor runs quietly and starts its extracted program, which runs msiexec
// quietly on the runtime package.
constexpr const char* kRuntimeOptions =
    "/q:a /c:\"VCREDI~1.EXE /q:a /c:\"\"msiexec /i vcredist.msi /qn\"\"\"";
constexpr std::uint32_t kExitRebootRequired = 3010;

// Accepts exactly four numeric parts. The trailing %c catches leftover text: "8.0.50727.42"
// converts 4 items and passes, "8.0.50727.42-1" converts 5 and "8.0.50727" only 3, so both are
// refused. Each part must fit 16 bits, or packing would spill it into its neighbour. On refusal
// `version` keeps its old value.
bool ParseVersion(const std::string& text, FileVersion& version) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest) != 4 || a > 0xFFFF || b > 0xFFFF ||
        c > 0xFFFF || d > 0xFFFF)
        return false;
    // 8.0.50727.42 becomes high 0x00080000 and low 0xC627002A.
    version.high = a << 16 | b;
    version.low = c << 16 | d;
    return true;
}

PrerequisiteActions DefaultActions() {
    PrerequisiteActions actions;
    actions.fetch = [](Options& options, const std::string& address, const std::string& destination,
                       const std::string& sha256) {
        namespace download = platform::download;
        // Parsed before the request is built, so a missing or malformed checksum ends the fetch
        // without any network traffic.
        const std::optional<download::Sha256> expected = download::ParseSha256(sha256);
        if (!expected) {
            WriteLog(options, "No SHA-256 is known for " + address + "; it is not downloaded.");
            return false;
        }
        download::Request request;
        request.url = address;
        request.destination = destination;
        request.expectedSha256 = expected;
        request.connectSeconds = DownloadTimeoutSeconds();
        request.stallSeconds = DownloadTimeoutSeconds();
        const download::Result result = download::DownloadToFile(request);
        if (result.hr != S_OK) {
            WriteLogF(options, "The download ended with 0x%08X: %s", static_cast<unsigned>(result.hr),
                      result.detail.c_str());
            // Nothing may stay at the destination after a failed download. The error_code overload
            // keeps a failed removal from throwing; the fetch reports false either way.
            std::error_code ec;
            fs::remove(destination, ec);
            return false;
        }
        return true;
    };
    actions.run = [](Options&, const std::string& package,
                     const std::string& arguments) -> std::optional<std::uint32_t> {
        platform::Process process;
        // No value means the package never started, which Run must tell apart from an exit code.
        if (process.Start(package, SplitArguments(arguments)) != ERROR_SUCCESS)
            return std::nullopt;
        DWORD code = 0;
        if (process.Wait(platform::INFINITE) != platform::WAIT_OBJECT_0 || !process.ExitCode(code))
            code = 0;
        return code;
    };
    return actions;
}

}  // namespace

bool IsWindowsNT() {
    return true;
}

int GetPlatformKind() {
    return IsWindowsNT() ? kPlatformWindowsNT : 3;
}

bool IsPlatformKind(int kind) {
    return kind == GetPlatformKind();
}

std::string FormatFileVersion(const FileVersion& version) {
    // Four parts of at most 65535 and three dots take 23 characters, so the buffer cannot
    // overflow.
    char text[64];
    std::snprintf(text, sizeof(text), "%ld.%ld.%ld.%ld", static_cast<long>(version.high >> 16),
                  static_cast<long>(version.high & 0xFFFF), static_cast<long>(version.low >> 16),
                  static_cast<long>(version.low & 0xFFFF));
    return text;
}

int GetFileVersion(Options& options, const std::string& path, FileVersion& version) {
    // Only the file name counts: the folder in `path` is dropped and the file there is not opened.
    // On failure the caller's `version` stays unchanged.
    const SystemLibraryAnswer answer = AskSystemLibrary(fs::path(path).filename().string());
    FileVersion read;
    if (!answer.present || !ParseVersion(answer.version, read)) {
        WriteLogF(options, "VerQueryValue failed with error code %d and error message %s", 1813,
                  "The specified resource type cannot be found in the image file.");
        return 1;
    }
    version = read;
    return 0;
}

// Compares numerically, part by part, and the first difference decides: "10.0" ranks above "9.0",
// and "8.0.50727.42" below "8.0.50727.762". Reading stops at the first part that is no number, and
// that part and the rest stay 0.
int CompareVersions(const std::string& first, const std::string& second) {
    int a[4] = {0, 0, 0, 0};
    int b[4] = {0, 0, 0, 0};
    std::sscanf(first.c_str(), "%i.%i.%i.%i", &a[0], &a[1], &a[2], &a[3]);
    std::sscanf(second.c_str(), "%i.%i.%i.%i", &b[0], &b[1], &b[2], &b[3]);
    for (int i = 0; i < 4; ++i) {
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    }
    return 0;
}

bool IsDllVersionInstalled(Options& options, const std::string& name, const std::string& needed) {
    WriteLog(options, "Current DLL - " + name);
    const SystemLibraryAnswer answer = AskSystemLibrary(name, options.installPath);
    if (answer.known) {
        WriteLog(options, "On this system " + name + " is " + answer.description + " (Debian package " +
                              answer.debianPackage + ").");
    }
    if (!answer.present) {
        WriteLogF(options, "LoadLibrary failed with error code %d and error message %s",
                  static_cast<int>(ERROR_MOD_NOT_FOUND), "The specified module could not be found.");
        return false;
    }
    FileVersion version;
    if (!ParseVersion(answer.version, version)) {
        WriteLogF(options, "VerQueryValue failed with error code %d and error message %s", 1813,
                  "The specified resource type cannot be found in the image file.");
        WriteLog(options, "DLL has no File Version");
        WriteLog(options, "We cannot determine the current installed version so try to install our version");
        return false;
    }
    // Formatting the parsed numbers drops leading zeros, which CompareVersions would otherwise
    // read as octal: a part "010" arrives there as 10, not 8. `needed` gets no such treatment.
    const std::string text = FormatFileVersion(version);
    WriteLog(options, "DLL has File Version: " + text);
    // An equal version is enough; only a lower one counts as not installed.
    if (CompareVersions(text, needed) < 0) {
        WriteLog(options, "Module doesn't ignored because file version not installed yet");
        return false;
    }
    WriteLog(options, "Module ignored because file version installed already");
    return true;
}

bool IsAdministrator() {
    return System().isAdministrator();
}

const std::array<PrerequisiteEntry, 2>& PrerequisiteEntries() {
    // InstallCLR picks entries by position, 0 for Windows Installer and 1 for the runtime, so the
    // order must not change.
    static const std::array<PrerequisiteEntry, 2> entries = {
        PrerequisiteEntry{"WindowsInstaller-KB884016-v2-x86.exe", kPrerequisiteFolder, "/quiet /norestart",
                          ""},
        PrerequisiteEntry{"vcredist_x86.exe", kPrerequisiteFolder, kRuntimeOptions, ""},
    };
    return entries;
}

PrerequisiteActions& Prerequisites() {
    static PrerequisiteActions actions = DefaultActions();
    return actions;
}

void ResetPrerequisites() {
    // Assigns into the shared object, so references already taken from Prerequisites() stay valid
    // and see the defaults again.
    Prerequisites() = DefaultActions();
}

bool PrerequisiteInstaller::IsCLRWorked() {
    bool works = false;
    // The force option reports failure without trying the library, which sends InstallCLR on to
    // the installation.
    if (options_.forceClrInstall) {
        WriteLog(options_, "Force install VC++ 2005 CLR key detected!");
    } else {
        const std::string path = (fs::path(installFolder_) / checkDll_).string();
        WriteLog(options_, "Try to load library: " + path);
        // The product's own library, just installed: its folder is searched for what it needs.
        if (void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL)) {
            WriteLog(options_, "LoadLibrary successes for: " + path);
            // Loading was only the test, so the handle is given back at once.
            dlclose(library);
            works = true;
        } else {
            WriteLog(options_, "LoadLibrary failed for:" + path);
        }
    }
    WriteLog(options_, "End of IsCLRWorked");
    return works;
}

bool PrerequisiteInstaller::InstallCLR() {
    if (IsCLRWorked()) {
        WriteLog(options_, "Application check successful");
        return true;
    }
    WriteLog(options_, "Application check failed");
    // The runtime is this system's: when it is missing the user is told the package that brings it.
    const SystemLibraryAnswer runtime = AskSystemLibrary(kRuntimeLibraryName);
    // Asked before any download: without the system's own runtime the packages are not tried. The
    // message box needs a page; a run without one gets only the log line.
    if (!runtime.present) {
        WriteLog(options_, "The runtime (" + runtime.description +
                               ") is missing: install the Debian package " + runtime.debianPackage + ".");
        if (hasPage_)
            ShowMessage(options_,
                        WithInserts(Translation::LoadString(148), "libstdc++", runtime.debianPackage), "",
                        false);
        return false;
    }
    const SystemVersion version = System().version();
    // True from 5.1 upwards: 5.0 and 4.x fail, 5.1, 5.2 and 6.0 pass.
    const bool manifests = (version.major == 5 && version.minor != 0) || version.major > 5;
    if (!manifests) {
        WriteLog(options_, "Windows doesn't support manifest system.");
        return false;
    }
    // 5.1 before service pack 2 and 5.2 without a service pack count as old; 5.1 with service pack
    // 2 and 6.0 do not.
    const bool oldSystem = (version.major == 5 && version.minor == 1 && version.servicePackMajor < 2) ||
                           (version.major == 5 && version.minor == 2 && version.servicePackMajor == 0);
    // msi.dll is looked up only on an old system; a newer one goes straight to the runtime
    // package.
    const bool needsMsi3 = oldSystem && !IsDllVersionInstalled(options_, "msi.dll", "3.0.0.0");
    if (needsMsi3) {
        WriteLog(options_, "Windows Installer 3 need be installed before");
        std::string destination;
        const bool fetched = Fetch(PrerequisiteEntries()[0], destination);
        WriteLog(options_, fetched ? "Windows Installer 3 - download success"
                                   : "Windows Installer 3 - download failed");
        bool ran = false;
        if (fetched) {
            ran = Run(PrerequisiteEntries()[0], destination);
            WriteLog(options_,
                     ran ? "Windows Installer 3 - install success" : "Windows Installer 3 - install failed");
        }
        // The runtime package is itself run through msiexec, so it is not tried when this step
        // fails.
        if (!fetched || !ran)
            return false;
    } else {
        WriteLog(options_, "Windows Installer 3 - detected");
    }
    std::string destination;
    const bool fetched = Fetch(PrerequisiteEntries()[1], destination);
    WriteLog(options_, fetched ? "CLR - download success" : "CLR - download failed");
    if (!fetched)
        return false;
    const bool ran = Run(PrerequisiteEntries()[1], destination);
    WriteLog(options_, ran ? "CLR - install success" : "CLR - install failed");
    // Rests on the package's exit code; the check library is not loaded a second time.
    return ran;
}

bool PrerequisiteInstaller::Fetch(const PrerequisiteEntry& entry, std::string& destination) {
    // Without a page InstallCLR can succeed only through its first load test, since Fetch and Run
    // both refuse.
    if (!hasPage_)
        return false;
    // Plain joining, so the folder address must end in a slash.
    const std::string address = entry.folderAddress + entry.installableName;
    const fs::path folder = fs::path(options_.workingFolder) / "components";
    CreateFolderChain(options_, folder.string());
    // Set before the download, so a filled `destination` does not mean the file arrived; go by the
    // return value.
    destination = (folder / entry.installableName).string();
    WriteLog(options_, "\n*********Downloading Additional components - started");
    WriteLog(options_, "Download from: " + address);
    WriteLog(options_, "Download to: " + destination);
    return Prerequisites().fetch(options_, address, destination, entry.sha256);
}

bool PrerequisiteInstaller::Run(const PrerequisiteEntry& entry, const std::string& destination) {
    if (!hasPage_)
        return false;
    WriteLog(options_, "Run installation: \"" + destination + "\" " + entry.options);
    const std::optional<std::uint32_t> code = Prerequisites().run(options_, destination, entry.options);
    if (!code) {
        WriteLogF(options_, "Error code is: %d", static_cast<int>(ERROR_FILE_NOT_FOUND));
        return false;
    }
    // 3010 is success with a restart owed. The flag is only raised here, so a later package ending
    // with 0 does not clear it, and InstallCLR carries on without restarting in between. By
    // contrast, 1603 leaves the flag alone and fails below.
    if (*code == kExitRebootRequired)
        options_.rebootAtEnd = true;
    // A package that failed has not put the runtime in place.
    if (*code != 0 && *code != kExitRebootRequired) {
        WriteLogF(options_, "The installation ended with exit code %u", *code);
        return false;
    }
    return true;
}

}  // namespace quenby
