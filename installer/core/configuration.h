#pragma once
// The set-up program's configuration: the built-in INI text read into IniContainer, its fixed
// sections copied into Options, every other section made a ComponentInfo, and the extra
// Windows Installer properties of the INI file beside the program.
//
// The built-in text is read by ParseIniStream (installer/core/ini_stream.h), with rules of its own.
// Nothing here talks to the user: what stops a run comes back as a ConfigurationResult, which the
// set-up program turns into its message (installer/setup/configuration_report.h).

#include "installer/core/ini_stream.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quenby {

struct Options;

// Why the configuration ends a run.
enum class ConfigurationError {
    None,
    NoBuiltInText,       // the program carries no configuration (logged)
    LogLost,             // the log could not be written
    Broken,              // the text or the file beside the program cannot be used (error 10)
    LibraryFromPackage,  // arguments: the component's friendly name, the Debian package
    RunnerMissing,       // arguments: the folder the package runner was looked for beside
    NoRights,            // arguments: the component's friendly name
    Relaunched,          // the elevated relaunch started and goes on in this run's place
};

// A remark that lets the run go on.
enum class ConfigurationNotice {
    InstallPathOutsideProgramFiles,
};

struct ConfigurationResult {
    ConfigurationError error = ConfigurationError::None;
    std::vector<std::string> arguments;
    std::vector<ConfigurationNotice> notices;  // in the order they arose, also before an error

    explicit operator bool() const { return error == ConfigurationError::None; }
};

// Why a library the system has an answer for is not there: the Debian package that brings it, or
// (for the Windows Installer, whose library is there) the package runner, which was looked for
// beside the program in `runnerFolder`. Both empty for a name the system has no answer for.
struct MissingLibrary {
    std::string debianPackage;
    std::string runnerFolder;
};

// What the configuration asks of the machine. The set-up program answers from the system
// (SystemAnswers in installer/setup/configuration_report.h); tests answer for it.
struct ConfigurationMachine {
    // Whether the running system is of a component's OnlyOn kind (kPlatform...).
    std::function<bool(int kind)> isPlatformKind;
    // Whether a library is present at the needed version (four dotted numbers).
    std::function<bool(Options& options, const std::string& dll, const std::string& needVersion)>
        isDllVersionInstalled;
    std::function<bool()> isAdministrator;
    // Starts the elevated relaunch; false when it could not be started.
    std::function<bool(Options& options)> relaunchElevated;
    // What is missing of a library (by its Windows name) that is not present.
    std::function<MissingLibrary(Options& options, const std::string& windowsName)> whatIsMissing;
    // The folder a macro stands for: "%PROGRAMFILES%", "%SYSTEMROOT%" or the per-user data macro
    // (that folder made); empty when it is unknown.
    std::function<std::string(Options& options, std::string_view macro)> macroFolder;
};

// The macro of the per-user data folder.
inline constexpr std::string_view kUserDataMacro = "#ALLUSER_APPDATA_PRODUCTNAME_USERNAME#";

// The value, or empty when the section or key is missing (each logged).
std::string ReadIniValue(Options& options, const IniContainer& container, const std::string& section,
                         const std::string& key);
// A copy of a section, empty when it is missing (logged).
IniSection ReadIniSection(Options& options, const IniContainer& container, const std::string& section);

// Reads the built-in text (or `text`) into the container and the options. An error when the run
// cannot go on: a broken configuration, a library that a system package brings or the package
// runner missing, missing rights, or
// the elevated relaunch just started. `relaunched` tells whether this process is already the
// elevated relaunch.
ConfigurationResult ParseIniText(Options& options, IniContainer& container, bool relaunched,
                                 const ConfigurationMachine& machine);
ConfigurationResult ParseIniText(Options& options, IniContainer& container, bool relaunched,
                                 const ConfigurationMachine& machine, std::string_view text);

// Expands the macros of the working folder, the install path, the launch files and the kept files;
// notes an install path outside the program files folder.
void ExpandConfiguredPaths(Options& options, const ConfigurationMachine& machine,
                           ConfigurationResult& result);
// kUserDataMacro (the per-user data folder), "%PROGRAMFILES%" or "%SYSTEMROOT%" replaced by its
// folder; empty when the value holds none or the folder is unknown. Backslashes of the value
// become path separators.
std::string ExpandPathMacros(Options& options, const ConfigurationMachine& machine, const std::string& value);

// Reads the INI file beside the program (its path with the extension ".ini") into
// extraProperties: every key of every section as KEY="value" followed by a blank. Keys that are
// not property names are left out (logged); quotes in values are doubled. A value holding a NUL or
// a line break refuses the file (Broken).
ConfigurationResult ReadExeIniProperties(Options& options);
ConfigurationResult ReadExeIniProperties(Options& options, const std::filesystem::path& programPath);

// Whether a text can stand as a Windows Installer property name.
bool IsPropertyName(std::string_view name);

}  // namespace quenby
