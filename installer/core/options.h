#pragma once
// The set-up program's one state object and its component records. Every page, the install
// engine and the continuation file read and write it. Texts are UTF-8.
// No lock guards the fields: one writer at a time, handed over by messages.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quenby {

// installResult values.
enum InstallResult : std::int32_t {
    kResultNone = 0,     // not yet decided, or succeeded
    kResultAborted = 1,  // aborted by the user
    kResultRunning = 2,  // another instance runs, or the installation is under way
    kResultFailed = 3,   // failed or cancelled
};

// installType values.
enum InstallType : std::int32_t { kTypicalInstall = 0, kCustomInstall = 1, kUndefinedInstall = 2 };

// Platform kinds of a component's OnlyOn value.
constexpr int kPlatformWindows9x = 0;
constexpr int kPlatformWindowsNT = 1;
constexpr int kPlatformAny = 2;

// A Windows Installer property switched by a check box.
struct FeaturePair {
    bool selected = true;
    std::string property;  // the property name followed by "=", e.g. "MSWORD_OPEN="
};

struct LaunchFile {
    std::string path;
    std::string arguments;  // with the blank that separated them from the path
};

// One accepted component section of the configuration.
struct ComponentInfo {
    std::string testDll;
    std::string needVersion;
    std::string webFolder;
    // The SHA-256 (64 hex digits) a downloaded installable must have; without it nothing is fetched.
    std::string sha256;
    std::string localFolder;
    std::string commandOptions;
    std::string silentCommandOptions;
    std::string installableName;
    std::string friendlyName;
    std::string uninstallFirst;
    std::string silentUninstallFirst;
    std::int32_t approximateSize = 0;
    bool needsAdministrator = true;
    std::int32_t onlyOn = 2;  // 0 Windows 9x only, 1 Windows NT only, 2 every system
    bool forceReboot = false;
    bool multilingual = false;
    std::uint8_t state = 0;
};

constexpr std::size_t kFeatureCount = 8;
// The printer driver's place among the features.
constexpr std::size_t kPrinterDriverFeature = 6;
// Property names of the features, in the order of the fields and of the continuation file.
extern const std::array<const char*, kFeatureCount> kFeatureProperties;
// String ids of the features' check boxes.
extern const std::array<unsigned, kFeatureCount> kFeatureStringIds;

struct Options {
    Options();

    std::string workingFolder;
    std::string installPath;
    std::string overwriteMode = "Yes";
    bool silentMode = false;
    std::string productName = "Tarvo SFX";
    std::string companyName = "Mirstead";
    std::string productVersion = "1.0";
    std::string labelProductName;
    std::string clrDllCheckName;
    std::vector<LaunchFile> launchFiles;
    std::string componentId;
    std::string launchProductFileName;
    std::string launchHelpFileName;
    std::string previousProductCode;
    std::vector<std::string> extractedFiles;
    std::vector<std::string> keepSourceFiles;
    std::vector<ComponentInfo> components;
    std::int32_t totalApproximateSize = 0;
    std::int32_t cabinetSize = 0;
    bool rebootAtEnd = false;
    bool continuedFromFolder = false;
    std::int32_t installType = kTypicalInstall;
    bool licenseAccepted = false;
    bool createResumeShortcut = false;
    bool keepInstallationFiles = true;
    std::string tempFolder;
    bool relaunchedElevated = false;
    std::int32_t installResult = kResultNone;
    bool cancelPending = false;
    bool needsDownload = true;
    std::string pendingLog;
    bool logReady = false;
    std::vector<std::string> createdFolders;
    // Why the last failed package run failed, as the runner's log says, and the errno value
    // behind it (0 when none).
    std::string runnerReason;
    int runnerReasonError = 0;
    std::array<FeaturePair, kFeatureCount> features;
    FeaturePair allUsers{true, "ALLUSERS="};
    // A per-user installation adds the printer, which every user of the machine shares, only when
    // its user asks for it (the Services page or /SharedPrinter) and may add printers; the
    // printer feature above is the all-users installation's choice.
    bool sharedPrinter = false;
    std::int32_t featureScreen = 0;  // 0 none, 1 the feature page, 2 its variant
    bool needsAdministrator = true;
    bool startFromFirstPage = false;
    bool afterReboot = false;
    std::string extraProperties;
    bool forceClrInstall = false;

    // Title and caption name: labelProductName, else productName.
    const std::string& LabelProductName() const;
    // productName without blanks: the stem of the log and continuation file names.
    std::string CompactProductName() const;
    // The setters the configuration uses for these fields ignore an empty value.
    static void SetIfNotEmpty(std::string& field, const std::string& value);
};

}  // namespace quenby
