/*
 * Fills Options from INI text in one pass and reports what stops the run as a result value instead
 * of showing it. ParseIniText checks the log, parses the text into the container, copies the fixed
 * sections, expands path macros and only then hands each remaining section to ReadComponent, which
 * adds the components still to be installed. The order matters: path expansion works on values
 * copied before it, and a component may start an elevated relaunch that is given the options as
 * they stand. Questions about the machine go through the ConfigurationMachine callbacks.
 * ReadExeIniProperties is a separate entry that builds extraProperties from a second INI file.
 */
#include "installer/core/configuration.h"

#include "installer/core/installer_log.h"
#include "installer/core/options.h"
#include "installer/core/text_util.h"
#include "installer/core/translation.h"

#include "platform/storage/folders.h"
#include "platform/storage/profile.h"
#include "resources/installer/installer_resources.h"

#include <array>
#include <cstdlib>
#include <ctime>

namespace quenby {

namespace {

// A section whose name is not listed here is treated as a component, so a new settings section has
// to be added or ReadComponent will try to install it.
constexpr std::array<std::string_view, 5> kFixedSections = {"Options", "FinishDialog", "Launch Files",
                                                            "ProductVariables", "KeepSource"};

// Compares without regard to case, so "options" in the text is still kept out of the component
// loop.
bool IsFixedSection(const std::string& name) {
    for (std::string_view fixed : kFixedSections)
        if (EqualsNoCase(name, fixed))
            return true;
    return false;
}

// Returns whether the line could be written. The "started" call serves as the test that the log
// works at all, and its failure becomes LogLost.
bool LogTimeStamp(Options& options, const char* what) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The tm structure counts months from 0 and years from 1900, hence the two additions; the date
    // is printed as month/day/year.
    return WriteLogF(options, "\n############# INI file parsing %s at: %ld:%ld:%ld on %ld/%ld/%ld\n", what,
                     static_cast<long>(local.tm_hour), static_cast<long>(local.tm_min),
                     static_cast<long>(local.tm_sec), static_cast<long>(local.tm_mon + 1),
                     static_cast<long>(local.tm_mday), static_cast<long>(local.tm_year + 1900));
}

// The path of a command line: up to the first blank outside double quotes.
std::size_t PathLength(std::string_view commandLine) {
    // Quotes toggle the state and stay part of the path. For "a b.exe" /q with its quotes the
    // result is 9, the length of the quoted name; the blank inside does not count. An unclosed
    // quote makes the whole text the path.
    bool quoted = false;
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        if (commandLine[i] == '"')
            quoted = !quoted;
        else if (commandLine[i] == ' ' && !quoted)
            return i;
    }
    return commandLine.size();
}

// Blanks around the digit are tolerated, but "yes", "true" or "01" count as not set.
bool IsOne(const std::string& value) {
    return Trim(value) == "1";
}

void ReadLaunchFiles(Options& options, const IniContainer& container) {
    for (const auto& [key, value] : ReadIniSection(options, container, "Launch Files")) {
        // The arguments keep the blank that ended the path, so path and arguments joined give the
        // original value again. Macros in the path are still unexpanded here;
        // ExpandConfiguredPaths handles them later.
        const std::size_t length = PathLength(value);
        LaunchFile file{value.substr(0, length), value.substr(length)};
        WriteLog(options, "\tLaunch file: " + file.path + "; Arguments: " + file.arguments);
        options.launchFiles.push_back(std::move(file));
    }
}

// Takes the result so far by value and replaces only the error and its arguments, so notices
// gathered earlier reach the caller together with the error.
ConfigurationResult Failed(ConfigurationResult result, ConfigurationError error,
                           std::vector<std::string> arguments = {}) {
    result.error = error;
    result.arguments = std::move(arguments);
    return result;
}

// One component section; an error ends the whole parse.
ConfigurationError ReadComponent(Options& options, const IniContainer& container, const std::string& section,
                                 bool relaunched, const ConfigurationMachine& machine,
                                 std::vector<std::string>& arguments) {
    auto value = [&](const char* key) { return ReadIniValue(options, container, section, key); };
    auto take = [&](std::string& field, const char* key) { Options::SetIfNotEmpty(field, value(key)); };
    ComponentInfo component;

    const std::string onlyOn = value("OnlyOn");
    // A non-empty value that is neither of the two names falls back to kPlatformAny, and the
    // component is then not filtered by platform.
    if (!onlyOn.empty())
        component.onlyOn = EqualsNoCase(onlyOn, "Windows9x")   ? kPlatformWindows9x
                           : EqualsNoCase(onlyOn, "WindowsNT") ? kPlatformWindowsNT
                                                               : kPlatformAny;
    if (component.onlyOn != kPlatformAny && !machine.isPlatformKind(component.onlyOn)) {
        // Indexed by component.onlyOn, so the order of the texts has to match the values of the
        // kPlatform constants.
        static constexpr const char* kKinds[] = {"Windows9x", "WindowsNT", "All windows version"};
        WriteLog(options,
                 std::string("The current component was skiped. It is only for ") + kKinds[component.onlyOn]);
        // None means "go on with the next section", not "component added". A component skipped
        // here or found present below adds nothing to the list or the total size.
        return ConfigurationError::None;
    }

    take(component.testDll, "TestDLL");
    Options::SetIfNotEmpty(component.needVersion, ToUpperAscii(value("NeedVersion")));
    // Without a TestDLL there is nothing to test for, so the component is not dropped here and
    // goes on to the checks below.
    if (!component.testDll.empty() &&
        machine.isDllVersionInstalled(options, component.testDll, component.needVersion))
        return ConfigurationError::None;

    // Read ahead of the other descriptive keys because the package error below passes this name on
    // as its first argument.
    take(component.friendlyName, "FriendlyName");
    // A library this system has its own package for is never fetched as a Windows program: the
    // user is told which package brings it, or that the runner the program came with is missing.
    const MissingLibrary missing = machine.whatIsMissing(options, component.testDll);
    // Tested before the package name, so a missing runner wins if both fields are filled.
    if (!missing.runnerFolder.empty()) {
        WriteLog(options, "The package runner for " + component.testDll +
                              " was not found beside the program in " + missing.runnerFolder +
                              ", in the product's folder or on the search path.");
        arguments = {missing.runnerFolder};
        return ConfigurationError::RunnerMissing;
    }
    if (!missing.debianPackage.empty()) {
        WriteLog(options, "The library " + component.testDll + " " + component.needVersion +
                              " is missing; the Debian package " + missing.debianPackage + " brings it.");
        // The receiver finds these by position: friendly name first, package second.
        arguments = {component.friendlyName, missing.debianPackage};
        return ConfigurationError::LibraryFromPackage;
    }
    take(component.installableName, "InstallableName");
    take(component.webFolder, "WebFolder");
    take(component.sha256, "SHA256");
    take(component.localFolder, "LocalFolder");
    take(component.commandOptions, "Options");
    take(component.silentCommandOptions, "SilentOptions");
    component.forceReboot = IsOne(value("ForceReboot"));
    // atoi gives 0 for missing or non-numeric text, so such a component adds nothing to the total;
    // "120 KB" counts as 120.
    component.approximateSize = std::atoi(value("ApproximateSize").c_str());
    // The component's own flag decides the rights check further down, so this key has to be read
    // before it. The flag in options belongs to the whole run, and nothing in this function sets
    // it back to true.
    if (IsOne(value("NoAdministratorRights"))) {
        component.needsAdministrator = false;
        options.needsAdministrator = false;
    }
    Options::SetIfNotEmpty(component.uninstallFirst, ToUpperAscii(value("UninstallFirst")));
    Options::SetIfNotEmpty(component.silentUninstallFirst, ToUpperAscii(value("SilentUninstallFirst")));
    component.multilingual = IsOne(value("Multilingual"));

    // Upper case only for the comparison; installableName itself keeps its spelling. The length
    // test keeps size() - 4 from wrapping round on names shorter than four characters.
    const std::string installable = ToUpperAscii(component.installableName);
    if (!component.uninstallFirst.empty() && installable.size() >= 4 &&
        installable.compare(installable.size() - 4, 4, ".MSI") == 0) {
        // Cuts out the product code with its braces. In "/X{AB-12} /QN" the braces are at 2 and 8,
        // so seven characters from position 2 give "{AB-12}". A missing brace, or a closing one
        // before the opening one, leaves previousProductCode alone.
        const std::size_t open = component.uninstallFirst.find('{');
        const std::size_t close = component.uninstallFirst.find('}');
        if (open != std::string::npos && close != std::string::npos && close > open)
            Options::SetIfNotEmpty(options.previousProductCode,
                                   component.uninstallFirst.substr(open, close - open + 1));
    }

    // Reached only by components that still have to be installed, so a machine that has everything
    // never asks for elevation.
    if (component.needsAdministrator && !machine.isAdministrator()) {
        // A process that is itself the relaunch does not start another; it goes straight to
        // NoRights, which prevents an endless chain of relaunches.
        if (!relaunched) {
            // Set before the call, so the callback already sees the mark in the options it is
            // given.
            options.relaunchedElevated = true;
            // A relaunch that could not be started leaves the error below to name the rights.
            if (machine.relaunchElevated(options))
                return ConfigurationError::Relaunched;
        }
        WriteLog(options, "The user has no privileges to install the component: " + component.testDll);
        WriteLog(options, "The component downloading abnormal terminated");
        arguments = {component.friendlyName};
        return ConfigurationError::NoRights;
    }

    WriteLog(options, "\tInstallable Name: " + component.installableName);
    WriteLog(options, "\tFriendly Name: " + component.friendlyName);
    WriteLog(options, "\tLocal folder: " + component.localFolder);
    WriteLog(options, "\tWeb folder: " + component.webFolder);
    // The size has to be added before the next line moves the component away.
    options.totalApproximateSize += component.approximateSize;
    options.components.push_back(std::move(component));
    return ConfigurationError::None;
}

}  // namespace

// A missing section, a missing key and an empty value all look the same to the caller; only the
// first two leave a log line.
std::string ReadIniValue(Options& options, const IniContainer& container, const std::string& section,
                         const std::string& key) {
    const auto found = container.find(section);
    if (found == container.end()) {
        WriteLog(options, "Didn't find the section with name: " + section);
        return {};
    }
    const auto value = found->second.find(key);
    if (value == found->second.end()) {
        WriteLog(options, "Didn't find the private profile value by key: " + key);
        return {};
    }
    return value->second;
}

// Returns by value, so callers can loop directly over the result: the range-for keeps the
// temporary alive until the loop ends.
IniSection ReadIniSection(Options& options, const IniContainer& container, const std::string& section) {
    const auto found = container.find(section);
    if (found == container.end()) {
        WriteLog(options, "Didn't find the section by section name: " + section);
        return {};
    }
    return found->second;
}

ConfigurationResult ParseIniText(Options& options, IniContainer& container, bool relaunched,
                                 const ConfigurationMachine& machine) {
    // Fetches the built-in text and leaves the parsing to the overload below.
    const auto text = Translation::FindResource("RCDATA", res::kConfigurationId);
    if (!text) {
        // The other overload writes its own "started" stamp, so it is written here only on the
        // path that never gets there. A log that cannot be written is reported in preference to
        // the missing text.
        if (!LogTimeStamp(options, "started"))
            return Failed({}, ConfigurationError::LogLost);
        WriteLog(options, "Could not write the ini file data in memory");
        return Failed({}, ConfigurationError::NoBuiltInText);
    }
    return ParseIniText(options, container, relaunched, machine, *text);
}

ConfigurationResult ParseIniText(Options& options, IniContainer& container, bool relaunched,
                                 const ConfigurationMachine& machine, std::string_view text) {
    ConfigurationResult result;
    // Nothing is parsed or copied into the options before the log has proved writable.
    if (!LogTimeStamp(options, "started"))
        return Failed(result, ConfigurationError::LogLost);
    WriteLog(options, "The ini file data was successfully written to the stream object in memory");
    if (!ParseIniStream(text, container)) {
        WriteLog(options, "Could not parse the ini file.");
        return Failed(result, ConfigurationError::Broken);
    }
    auto value = [&](const char* section, const char* key) {
        return ReadIniValue(options, container, section, key);
    };

    // TargetPath is the one value the run cannot do without. Its absence counts as a broken
    // configuration, although the text itself parsed.
    const std::string targetPath = value("Options", "TargetPath");
    if (targetPath.empty())
        return Failed(result, ConfigurationError::Broken);
    options.workingFolder = targetPath;
    WriteLog(options, "Target Path: " + options.workingFolder + "/");
    Options::SetIfNotEmpty(options.installPath, value("Options", "InstallPath"));
    WriteLog(options, "InstallPath: " + options.installPath);
    Options::SetIfNotEmpty(options.overwriteMode, ToUpperAscii(value("Options", "Overwrite")));
    WriteLog(options, "Overwrite: " + options.overwriteMode);
    // A missing or empty value keeps the mode the options already hold. Otherwise "yes" in any
    // case switches it on and any other text, such as "1", switches it off.
    if (const std::string silent = value("Options", "SilentMode"); !silent.empty())
        options.silentMode = ToUpperAscii(silent) == "YES";
    WriteLog(options, std::string("SilentMode: ") + (options.silentMode ? "YES" : "NO"));
    if (const std::string keep = value("Options", "CopyInstallationFiles_Custom"); !keep.empty())
        options.keepInstallationFiles = ToUpperAscii(keep) == "YES";
    WriteLog(options, std::string("CopyInstallationFiles for custom installation: ") +
                          (options.keepInstallationFiles ? "YES" : "NO"));

    Options::SetIfNotEmpty(options.productName, value("ProductVariables", "ProductName"));
    WriteLog(options, "Product Name: " + options.productName);
    Options::SetIfNotEmpty(options.labelProductName, value("ProductVariables", "LabelProductName"));
    WriteLog(options, "Product Name: " + options.LabelProductName());
    // Only "1" and "2" are accepted; a missing value or any other text gives 0.
    // BuildContinuationArguments records deselected features only when this is not 0.
    const std::string featureScreen = Trim(value("ProductVariables", "IsFeatureScreen"));
    options.featureScreen = featureScreen == "1" ? 1 : featureScreen == "2" ? 2 : 0;
    Options::SetIfNotEmpty(options.productVersion, value("ProductVariables", "ProductVersion"));
    WriteLog(options, "Product Version: " + options.productVersion);
    Options::SetIfNotEmpty(options.companyName, value("ProductVariables", "CompanyName"));
    WriteLog(options, "Company Name: " + options.companyName);
    Options::SetIfNotEmpty(options.clrDllCheckName, value("ProductVariables", "CLRDllCheckName"));
    WriteLog(options, "DLL Name for CLR check: " + options.clrDllCheckName);

    ReadLaunchFiles(options, container);

    // Quotes around or inside the FinishDialog values are dropped, so the options hold bare names.
    Options::SetIfNotEmpty(options.componentId, RemoveChar(value("FinishDialog", "ComponentId"), '"'));
    WriteLog(options, "Component Id: " + options.componentId);
    Options::SetIfNotEmpty(options.launchProductFileName,
                           RemoveChar(value("FinishDialog", "LaunchProductFileName"), '"'));
    WriteLog(options, "Launch Product file Name: " + options.launchProductFileName);
    Options::SetIfNotEmpty(options.launchHelpFileName,
                           RemoveChar(value("FinishDialog", "LaunchHelpFileName"), '"'));
    WriteLog(options, "Launch Help file Name: " + options.launchHelpFileName);

    // Only the values matter in this section; the keys just keep the entries apart.
    for (const auto& [key, file] : ReadIniSection(options, container, "KeepSource")) {
        options.keepSourceFiles.push_back(RemoveChar(file, '"'));
        WriteLog(options, "KeepSource file:" + options.keepSourceFiles.back());
    }

    // Comes after the launch and kept files are read, since it rewrites those lists in place, and
    // before the components, so that an elevated relaunch is given expanded paths.
    ExpandConfiguredPaths(options, machine, result);

    // Sections are handled in the container's own order. The first error ends the loop, and
    // components added before it stay in options.components.
    for (const auto& [name, keys] : container) {
        WriteLog(options, "\nSection: " + name);
        if (IsFixedSection(name)) {
            WriteLog(options, "The section " + name + " was skiped");
            continue;
        }
        std::vector<std::string> arguments;
        if (const ConfigurationError error =
                ReadComponent(options, container, name, relaunched, machine, arguments);
            error != ConfigurationError::None)
            return Failed(std::move(result), error, std::move(arguments));
    }
    // Written only when no component ended the run; its result is ignored because the parsing is
    // already complete.
    LogTimeStamp(options, "finished");
    return result;
}

void ExpandConfiguredPaths(Options& options, const ConfigurationMachine& machine,
                           ConfigurationResult& result) {
    // The expansion gives an empty text for a path without a macro, which is why the results go
    // through SetIfNotEmpty instead of being assigned directly.
    auto expand = [&](const std::string& value) { return ExpandPathMacros(options, machine, value); };
    Options::SetIfNotEmpty(options.workingFolder, expand(options.workingFolder + "/"));
    // Has to look at the path before the next statement expands it, because the macro is no longer
    // there afterwards. The upper-case copy makes the test independent of spelling.
    if (!Contains(ToUpperAscii(options.installPath), "%PROGRAMFILES%"))
        result.notices.push_back(ConfigurationNotice::InstallPathOutsideProgramFiles);
    Options::SetIfNotEmpty(options.installPath, expand(options.installPath));
    for (LaunchFile& file : options.launchFiles)
        Options::SetIfNotEmpty(file.path, expand(file.path));
    for (std::string& file : options.keepSourceFiles)
        Options::SetIfNotEmpty(file, expand(file));
}

std::string ExpandPathMacros(Options& options, const ConfigurationMachine& machine,
                             const std::string& value) {
    // The per-user macro is looked for first and may stand anywhere in the value; the text on both
    // sides of it is kept. Only its first occurrence is replaced.
    if (const std::size_t at = FindNoCase(value, kUserDataMacro); at != std::string::npos) {
        std::string expanded = value;
        expanded.replace(at, kUserDataMacro.size(), machine.macroFolder(options, kUserDataMacro) + "/");
        return NativePath(expanded);
    }
    // At most one of these is expanded, with %PROGRAMFILES% tried first.
    for (const std::string_view macro : {"%PROGRAMFILES%", "%SYSTEMROOT%"}) {
        const std::size_t at = FindNoCase(value, macro);
        if (at == std::string::npos)
            continue;
        const std::string folder = machine.macroFolder(options, macro);
        if (folder.empty())
            return {};
        // The folder starts the path, so text in front of the macro is dropped. With the folder
        // /opt, "%PROGRAMFILES%\Acme" is cut after its 14-character macro and "/opt/\Acme" goes to
        // NativePath.
        return NativePath(folder + "/" + value.substr(at + macro.size()));
    }
    return {};
}

bool IsPropertyName(std::string_view name) {
    // Compares plain ASCII ranges, so the answer does not depend on the locale. "_A.b1" passes;
    // "1A", "A-B" and an empty name do not.
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (name.empty() || !letter(name.front()))
        return false;
    for (char c : name)
        if (!letter(c) && !digit(c) && c != '.')
            return false;
    return true;
}

ConfigurationResult ReadExeIniProperties(Options& options) {
    return ReadExeIniProperties(options, platform::folders::ModulePath());
}

ConfigurationResult ReadExeIniProperties(Options& options, const std::filesystem::path& programPath) {
    std::filesystem::path file = programPath;
    // Replaces the last extension or adds one: both /opt/setup.exe and /opt/setup lead to
    // /opt/setup.ini.
    file.replace_extension(".ini");
    std::error_code ec;
    // The file is optional. Without it the result is a success and extraProperties stays as it
    // was; the error_code form keeps a failed lookup from throwing.
    if (file.empty() || !std::filesystem::exists(file, ec))
        return {};
    std::string text;
    // Read once: a large file must not be parsed again for every section.
    for (const auto& [section, entries] : platform::profile::AllSections(file)) {
        for (const auto& [key, value] : entries) {
            // A NUL or a line break would cut or split the package's command line.
            if (value.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) {
                WriteLog(options,
                         "The extra property " + key + " holds a NUL or a line break: " + file.string());
                return Failed({}, ConfigurationError::Broken);
            }
            // The pairs go onto a package's command line: only property names, and quoted values
            // (a quote inside doubled), so a value cannot add switches of its own.
            if (!IsPropertyName(key)) {
                WriteLog(options, "Skipped the extra property with an invalid name: " + key);
                continue;
            }
            std::string quoted;
            for (char c : value) {
                quoted += c;
                if (c == '"')
                    quoted += '"';
            }
            // For the key NOTE and the value say "hi" this appends NOTE="say ""hi""" and a blank.
            // Section names are not carried over, so the same key in two sections is written
            // twice.
            text += key + "=\"" + quoted + "\" ";
        }
    }
    // Assigned only after every entry has passed, so a refused file leaves no partial list behind.
    // A file without usable entries keeps the earlier properties.
    if (!text.empty())
        options.extraProperties = text;
    return {};
}

}  // namespace quenby
