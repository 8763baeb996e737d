#pragma once
// System tests the configuration, the pages and the install worker ask (platform kind, library
// versions, administrator rights), and the prerequisite installer that puts the product's runtime
// libraries in place at the end of a run when the product cannot load them.
//
// A library's presence and version are asked of the machine itself (system_libraries.h): what
// stands here for the Windows library the configuration names.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quenby {

struct Options;

bool IsWindowsNT();
// 0 Windows 9x, 1 Windows NT (this system), 3 unknown.
int GetPlatformKind();
bool IsPlatformKind(int kind);

// A file's version as its two doublewords (major << 16 | minor, build << 16 | revision).
struct FileVersion {
    std::uint32_t high = 0;
    std::uint32_t low = 0;
};
std::string FormatFileVersion(const FileVersion& version);
// 0 when the version of the library named by the path's file name was read, 1 when not (logged).
int GetFileVersion(Options& options, const std::string& path, FileVersion& version);
// 1, 0 or -1 as the first of two "a.b.c.d" versions is higher, equal or lower. Each part is read as
// a C integer (a leading 0 makes it octal, 0x hexadecimal); missing parts count as 0.
int CompareVersions(const std::string& first, const std::string& second);
// Whether the library is present and its version is at least `needed` (logged).
bool IsDllVersionInstalled(Options& options, const std::string& name, const std::string& needed);
bool IsAdministrator();

// One prerequisite: its installable, the download folder it comes from, its options, and the
// SHA-256 the downloaded file must have (64 hex digits; without one it is never fetched).
struct PrerequisiteEntry {
    std::string installableName;
    std::string folderAddress;
    std::string options;
    std::string sha256;
};
// The download folder of the prerequisites.
inline constexpr const char* kPrerequisiteFolder = "https://downloads.velbrook.com/builds/components/";
// Windows Installer 3, then the runtime package. Windows programs: this system has no checksum
// for them, so they are never fetched; the runtime is asked of the system first.
const std::array<PrerequisiteEntry, 2>& PrerequisiteEntries();

// How prerequisites are fetched and run; tests and the package runner put theirs in place.
struct PrerequisiteActions {
    // Downloads `address` to `destination`; true when the whole file arrived and has the SHA-256
    // (hex) given. The default goes through the download layer with its time-outs and refuses an
    // entry without a valid SHA-256.
    std::function<bool(Options& options, const std::string& address, const std::string& destination,
                       const std::string& sha256)>
        fetch;
    // Runs the fetched package with its options; the exit code, or none when it did not start.
    std::function<std::optional<std::uint32_t>(Options& options, const std::string& package,
                                               const std::string& arguments)>
        run;
};
PrerequisiteActions& Prerequisites();
void ResetPrerequisites();

class PrerequisiteInstaller {
public:
    explicit PrerequisiteInstaller(Options& options) : options_(options) {}

    void SetInstallFolder(const std::string& folder) { installFolder_ = folder; }
    void SetCheckDll(const std::string& name) { checkDll_ = name; }
    // Whether an install page follows the run; without one nothing is fetched.
    void SetPage(bool hasPage) { hasPage_ = hasPage; }

    // Installs the runtime when the product cannot load its check library; true when the product
    // can run afterwards (as far as the packages tell).
    bool InstallCLR();
    // Whether the check library in the install folder loads.
    bool IsCLRWorked();

private:
    bool Fetch(const PrerequisiteEntry& entry, std::string& destination);
    bool Run(const PrerequisiteEntry& entry, const std::string& destination);

    Options& options_;
    std::string installFolder_;
    std::string checkDll_;
    bool hasPage_ = false;
};

}  // namespace quenby
