// Windows Installer runs of the set-up program: the previous version's removal, the parameter text,
// the language transform and the runner process.
#include "installer/setup/msi_runs.h"

#include "installer/core/installer_log.h"
#include "installer/wizard/messages.h"
#include "installer/core/options.h"
#include "installer/quenby_app.h"
#include "installer/setup/system_queries.h"
#include "installer/core/text_util.h"
#include "installer/core/translation.h"
#include "installer/package_runner/runner_command_line.h"

#include "platform/storage/folders.h"
#include "platform/msi/msi.h"
#include "platform/msi/msi_database.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

namespace quenby {

namespace fs = std::filesystem;
namespace msi = platform::msi;

namespace {

// The trailing backslash lets CheckUninstallFirst append a braced product code directly to form
// the key's path.
constexpr char kUninstallRoot[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// Windows Installer's result for a product that is not installed. UninstallPrevious accepts it,
// since nothing is left to remove.
constexpr DWORD kUnknownProduct = 1605;
constexpr char kRunnerName[] = "msiexec";

// Guards g_runnerPath. It is not recursive, so a function that holds it must not call
// FindPackageRunner, which locks it too.
std::mutex g_runnerLock;
std::string g_runnerPath;
bool g_loaded = false;
bool g_missing = false;

// "%s" of a string-table text replaced by the value.
std::string FormatOne(std::string text, const std::string& value) {
    // The first "%s" is replaced and the value is not scanned again, so a percent sign in a
    // component's name does no harm. A text without the marker comes back unchanged.
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

}  // namespace

// Fixed texts for the results the runs are expected to give. A code without an entry gives an
// empty string, which UninstallPrevious takes as the sign to show the number instead.
std::string SystemMessage(DWORD code) {
    switch (code) {
        case 1602:
            return "User cancelled installation.";
        case 1603:
            return "Fatal error during installation.";
        case 1605:
            return "This action is only valid for products that are currently installed.";
        case 1613:
            return "This installation package cannot be installed by the Windows Installer service. You must "
                   "install "
                   "a Windows service pack that contains a newer version of the Windows Installer service.";
        case 1619:
            return "This installation package could not be opened. Verify that the package exists and that "
                   "you can "
                   "access it, or contact the application vendor to verify that this is a valid Windows "
                   "Installer "
                   "package.";
        case 1624:
            return "Error applying transforms. Verify that the specified transform paths are valid.";
        case 1639:
            return "Invalid command line argument. Consult the Windows Installer SDK for detailed command "
                   "line help.";
        case ERROR_FILE_NOT_FOUND:
            return "The system cannot find the file specified.";
        case ERROR_ACCESS_DENIED:
            return "Access is denied.";
        default:
            return {};
    }
}

// Turns the runner's exit status back into the full result by comparing low bytes: 1602 is 0x642,
// so status 66 becomes 1602, and status 194 becomes 3010. The low bytes in the table must stay
// distinct, because the first match wins.
DWORD PackageRunnerResult(DWORD status) {
    // A process hands on only the low byte of its exit code; these results are told apart by it.
    static constexpr DWORD kResults[] = {ERROR_SUCCESS, 1602, 1603, 1605, 1613, 1619, 1624, 1639, 1641, 3010};
    for (const DWORD result : kResults) {
        if ((result & 0xFF) == status)
            return result;
    }
    // A status that matches no entry is handed on as it is, for example 1.
    return status;
}

// Can be called before every use of the library: once binding has succeeded, later calls just
// confirm it. Both kinds of failure give false, and the log alone tells a missing library from one
// whose functions could not be initialized.
bool LoadMsiLibrary(Options& options) {
    if (g_loaded && !g_missing && msi::PackageLibraryBound()) {
        WriteLog(options, "The MSI library initialized already.");
        return true;
    }
    // The test switch acts as a library that cannot be found, without trying to bind the real one.
    const DWORD bound = g_missing ? ERROR_MOD_NOT_FOUND : msi::BindPackageLibrary();
    if (bound == ERROR_MOD_NOT_FOUND) {
        WriteLog(options, "Could not load the MSI library");
        return false;
    }
    if (bound != ERROR_SUCCESS) {
        WriteLog(options, "Could not initialize functions in the MSI library");
        return false;
    }
    g_loaded = true;
    return true;
}

// Looks for the previous version named by the configuration. The result is 0 for a malformed
// product code, 2 when the product is not found or cannot be queried, and 1 otherwise, which
// includes a configuration without any removal text. The first component with a removal text
// settles the answer, because every path past the first test returns.
int CheckUninstallFirst(Options& options) {
    try {
        const std::vector<ComponentInfo> components = options.components;
        for (const ComponentInfo& component : components) {
            if (component.uninstallFirst.empty())
                continue;
            // A silent or typical run takes the product code from the silent text, although
            // uninstallFirst still decides whether the component counts at all.
            const std::string& arguments = options.silentMode || options.installType == kTypicalInstall
                                               ? component.silentUninstallFirst
                                               : component.uninstallFirst;
            // The product code is cut out with its braces. In "/x {...} /qn" with a full GUID the
            // braces stand at 3 and 40, which gives 38 characters.
            const std::size_t open = arguments.find('{');
            const std::size_t close = arguments.find('}');
            if (close == 0) {
                WriteLog(options, "Incorrect format of 'UninstallFirst' parameter. Check your INI file.");
                return 0;
            }
            // A missing or reversed pair of braces gives an empty code rather than a meaningless
            // length for substr; the GUID check below then judges it.
            const std::string code = open == std::string::npos || close == std::string::npos || close < open
                                         ? std::string()
                                         : arguments.substr(open, close - open + 1);
            // The code is data, never a format.
            if (!msi::IsBracedGuid(code)) {
                WriteLog(options, "Invalid Product code to uninstall: " + code);
                return 0;
            }
            // Without the library the product's uninstall key in the registry serves as evidence:
            // a key that opens gives 1, anything else gives 2.
            if (!LoadMsiLibrary(options)) {
                WriteLog(options, "Can't initialize the msi library.");
                // Read access is enough to see whether the product is there; write access would
                // fail for users without administrator rights and hide an installed product.
                platform::RegKey key;
                const std::string path = kUninstallRoot + code;
                if (platform::RegKey::Open(platform::RegHive::LocalMachine, path, key) == ERROR_SUCCESS) {
                    WriteLog(options, "Open the specified registry key: " + path);
                    return 1;
                }
                WriteLog(options, "Could not opens the specified registry key");
                return 2;
            }
            switch (msi::MsiQueryProductState(code)) {
                case msi::INSTALLSTATE_INVALIDARG:
                    WriteLog(options, "Invalid arguments for MsiQueryProductState");
                    return 2;
                case msi::INSTALLSTATE_UNKNOWN:
                    WriteLog(options, "The product with this Product code " + arguments +
                                          " is neither advertised or installed.");
                    return 2;
                case msi::INSTALLSTATE_ABSENT:
                    WriteLog(options, "The component is installed for a different user.");
                    return 2;
                // The remaining states, such as installed or advertised, mean that the product is
                // known to this user.
                default:
                    return 1;
            }
        }
        return 1;
    } catch (const std::exception& e) {
        WriteLog(options, std::string("The uninstall prompt raised an exception: ") + e.what());
        return 1;
    }
}

// Removes the previous version of each component that has a removal text, in list order, and stops
// at the first failure; removals already done are not undone. Cancelling is checked once, before
// the first removal. Each page callback is tested before use, so a run without a page can leave
// them empty. With nothing to remove the result is true.
bool UninstallComponents(Options& options, const MsiRunPage& page) {
    if (page.notAborted && !page.notAborted()) {
        WriteLog(options, "User aborted installation");
        if (!options.silentMode && page.aborted)
            page.aborted();
        return false;
    }
    try {
        bool result = true;
        // The loop walks a copy, so a change to options.components while the callbacks and runs
        // are under way cannot invalidate it.
        const std::vector<ComponentInfo> components = options.components;
        for (const ComponentInfo& component : components) {
            if (component.uninstallFirst.empty())
                continue;
            // The row's image is 1 while the removal runs, 2 once it is done and 3 when it failed.
            if (page.setRow)
                page.setRow(FormatOne(Translation::LoadString(107), component.friendlyName), 1);
            result = UninstallPrevious(options, component.uninstallFirst, page);
            if (!result) {
                WriteLog(options, "The uninstalling was finished incorrectly.");
                if (page.setRow)
                    page.setRow(Translation::LoadString(59), 3);
                return false;
            }
            WriteLog(options, "Finished uninstallation of components");
            if (page.setRow)
                page.setRow(FormatOne(Translation::LoadString(107), component.friendlyName) + " " +
                                Translation::LoadString(109),
                            2);
        }
        return result;
    } catch (const std::exception&) {
        WriteLog(options, "The uninstallation was finished incorrectly");
        return false;
    }
}

// Runs one removal and sorts its result into success, success with a later restart, or failure. A
// failure is logged and shown in a message box here, so the caller only has to stop.
bool UninstallPrevious(Options& options, const std::string& arguments, const MsiRunPage& page) {
    if (arguments.empty()) {
        WriteLog(options, "Incorrect parameter in the Uninstall function");
        return false;
    }
    try {
        WriteLog(options, "Uninstalling previous version: " + arguments);
        // The whole text goes to the runner; it is not cut to a fixed buffer.
        // The removal arguments are the configuration's own command-line text.
        const DWORD code = RunPackageRunner(options, SplitArguments(arguments), page);
        // The removal worked but needs a restart. The wish is noted in the options and the run
        // goes on.
        if (code == ERROR_SUCCESS_REBOOT_REQUIRED) {
            options.rebootAtEnd = true;
            return true;
        }
        if (code == ERROR_SUCCESS || code == kUnknownProduct) {
            WriteLog(options, "Successful uninstall\n");
            return true;
        }
        WriteLogF(options, "Error code is %d", static_cast<int>(code));
        WriteLogF(options, "Error code is %d", static_cast<int>(code));
        const std::string system = SystemMessage(code);
        WriteLog(options, "Error encountered while attempting to uninstall one of component. " + system);
        WriteLog(options, "Error uninstalling: " + arguments);
        std::string text = Translation::LoadString(58) + options.LabelProductName() + ".";
        // The box ends with the system's text when there is one, otherwise the number: exit status
        // 67 is mapped to 1603 and shows its sentence, while status 1 shows "1".
        text += " " + Translation::LoadString(13) + " " + (system.empty() ? std::to_string(code) : system);
        ShowMessage(options, text, Translation::LoadString(59), false);
        return false;
    } catch (const std::exception& e) {
        WriteLog(options, std::string("The uninstall prompt raised an exception: ") + e.what());
        return false;
    }
}

// Builds the runner's arguments as separate words, so a package path or target folder with blanks
// needs no quoting. CommandLineText adds quotes where a single line of text is wanted.
std::vector<std::string> BuildComponentCommand(const Options& options, const std::string& package,
                                               const std::string& optionText) {
    // The option text and the extra properties are the configuration's own command-line texts
    // (the extra properties quoted as they were read); what the user chose is never split.
    std::vector<std::string> arguments = {"/i", package};
    for (std::string& word : SplitArguments(optionText))
        arguments.push_back(std::move(word));
    // Without a feature screen no deselected feature is passed. The property text must already
    // hold everything that goes before the value, since just "1" is appended. The printer driver
    // is skipped here because the test below decides it, with or without the screen.
    if (options.featureScreen != 0) {
        for (std::size_t i = 0; i < kFeatureCount; ++i) {
            if (!options.features[i].selected && i != kPrinterDriverFeature)
                arguments.push_back(options.features[i].property + "1");
        }
    }
    // The printer is shared by every user of the machine, so a per-user installation leaves it out
    // unless its user asked for it.
    if (!AddsSharedPrinter(options))
        arguments.push_back(options.features[kPrinterDriverFeature].property + "1");
    // An empty ALLUSERS asks Windows Installer for a per-user installation, so the property is
    // passed in both cases.
    arguments.push_back(options.allUsers.selected ? "ALLUSERS=2" : "ALLUSERS=");
    arguments.push_back("TARGETDIR=" + options.installPath);
    for (std::string& word : SplitArguments(options.extraProperties))
        arguments.push_back(std::move(word));
    return arguments;
}

// Takes "/qn" out of the switches, so "/qn" disappears and "/qn/norestart" becomes "/norestart".
// The match is case-sensitive, and an argument that holds "=" or does not begin with "/" passes
// through unchanged.
std::vector<std::string> WithoutQuietSwitch(std::vector<std::string> arguments) {
    std::vector<std::string> result;
    for (std::string& argument : arguments) {
        // Only switches: a folder such as /opt/qnx is a value and stays whole.
        if (!argument.empty() && argument.front() == '/' && argument.find('=') == std::string::npos) {
            // The search goes on from the place of the cut, so a second "/qn" that moves up to it
            // is found as well.
            for (std::size_t at = argument.find("/qn"); at != std::string::npos;
                 at = argument.find("/qn", at))
                argument.erase(at, 3);
            // A switch that consisted of nothing else is dropped, since the runner would otherwise
            // receive an empty argument.
            if (argument.empty())
                continue;
        }
        result.push_back(std::move(argument));
    }
    return result;
}

// Joins the arguments into one readable line, with quotes inside an argument doubled: A="b c"
// becomes "A=""b c""".
std::string CommandLineText(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        if (!text.empty())
            text += ' ';
        // An empty argument fails this test on purpose and is written as a pair of quotes, so it
        // stays visible in the line.
        if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
            text += argument;
            continue;
        }
        text += '"';
        for (const char c : argument)
            text += c == '"' ? std::string("\"\"") : std::string(1, c);
        text += '"';
    }
    return text;
}

// Adds the transform for the user interface language when the package carries one. The result is
// the length of the added text without the extra blank that joins it, or 0 when optionText was
// left untouched.
int AddLanguageTransform(Options& options, const std::string& package, std::string& optionText) {
    std::string storage;
    Translation::AppendUiLanguageId(storage, 64);
    if (!LoadMsiLibrary(options))
        return 0;
    std::unique_ptr<msi::PackageDatabase> database;
    if (msi::PackageDatabase::Open(package, database) != ERROR_SUCCESS)
        return 0;
    // The storage must exist before it is named, because Windows Installer fails an installation
    // whose transform it cannot apply.
    if (!database->HasStorage(storage))
        return 0;
    // The colon tells Windows Installer that the transform is a storage inside the package and not
    // a file.
    const std::string appended = " TRANSFORMS=:" + storage;
    optionText += " " + appended;
    return static_cast<int>(appended.size());
}

// Reads the reason from the runner's log. After the tag come a number, a blank and the text, so
// "28 No space left" gives error 28 and reason "No space left". A later matching line replaces an
// earlier one. When the log cannot be opened or has no such line, the result is false and both
// outputs keep their values.
bool ReadRunnerReason(const std::string& logFile, std::string& reason, int& error) {
    std::ifstream in(logFile);
    std::string line;
    bool found = false;
    while (std::getline(in, line)) {
        const std::size_t at = line.find(runner::kFailureReasonTag);
        if (at == std::string::npos)
            continue;
        // The number has to follow the tag directly: a blank at that place would end it at once
        // and it would be read as 0.
        const std::string rest = line.substr(at + std::strlen(runner::kFailureReasonTag));
        const std::size_t blank = rest.find(' ');
        // A line without a blank after the number carries no text and is passed over, which also
        // covers one that was cut short.
        if (blank == std::string::npos)
            continue;
        error = std::atoi(rest.substr(0, blank).c_str());
        reason = rest.substr(blank + 1);
        found = true;
    }
    return found;
}

// Starts the runner, keeps the page moving until it ends and returns the full result. A runner
// that cannot be started gives the system's error instead. The extra arguments go into a copy, so
// the caller's list stays as it was.
DWORD RunPackageRunner(Options& options, const std::vector<std::string>& arguments, const MsiRunPage& page) {
    platform::Process process;
    const std::string runner = PackageRunnerPath(options.installPath);
    // The runner's log tells why a run failed; a log the configuration asks for is kept as it is.
    std::vector<std::string> withLog = arguments;
    std::string logFile;
    // Cleared before anything can fail, so a reason left by an earlier run is not reported with
    // this one.
    options.runnerReason.clear();
    options.runnerReasonError = 0;
    // Any switch that begins with l or L counts as a log request, for example "/L*v". The length
    // is tested first, since the second character is read.
    const bool logNamed = std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) {
        return a.size() >= 2 && (a[0] == '/' || a[0] == '-') && (a[1] == 'l' || a[1] == 'L');
    });
    // The runner records the working folder with the product, which takes it with its removal;
    // named on a removal this program runs, it stays for the rest of the run.
    if (!options.workingFolder.empty()) {
        std::string folder = options.workingFolder;
        // Trailing slashes are cut, so "/tmp/q/" becomes "/tmp/q"; the length test keeps a bare
        // "/" from becoming empty.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        withLog.push_back(std::string(runner::kSetupFolderProperty) + "=" + folder);
    }
    if (!logNamed && !options.workingFolder.empty()) {
        logFile = (fs::path(options.workingFolder) / kRunnerLogName).string();
        std::error_code ec;
        // An old log must go first, or a runner that fails before writing its own would seem to
        // give the old reason. With the error code overload a file that is not there raises no
        // exception.
        fs::remove(logFile, ec);
        withLog.insert(withLog.end(), {"/l*v", logFile});
    }
    // With its log read here the runner's own error output would only repeat the reason this
    // program reports.
    platform::Process::Options start;
    start.quiet = !logFile.empty();
    const DWORD error = process.Start(runner, withLog, start);
    if (error != ERROR_SUCCESS) {
        WriteLog(options, "The package runner " + runner + " cannot be started (error " +
                              std::to_string(error) + ").");
        return error;
    }
    if (page.setProcess)
        page.setProcess(static_cast<int>(process.Pid()));
    // The short wait lets the page's progress step run again and again, at least once even for a
    // runner that ends at once. The loop does not ask about cancelling: a started run is waited
    // for.
    while (true) {
        if (page.step)
            page.step();
        const DWORD wait = process.Wait(10);
        if (wait == platform::WAIT_TIMEOUT)
            continue;
        // Any other wait result is logged and ends the loop, which could otherwise spin without
        // end.
        if (wait != platform::WAIT_OBJECT_0)
            WriteLog(options, "Uinstall file is " + CommandLineText(arguments) + ". Wait failed.");
        break;
    }
    // The process has ended, so the page must forget its number before the system gives it to
    // another one.
    if (page.setProcess)
        page.setProcess(0);
    DWORD code = 0;
    if (!process.ExitCode(code))
        code = 0;
    const DWORD result = PackageRunnerResult(code);
    // The log is searched after a failure; success and 3010, which is success with a restart due,
    // need no reason. Without a log of this program's own there is nothing to read.
    if (result != ERROR_SUCCESS && result != 3010 && !logFile.empty() &&
        ReadRunnerReason(logFile, options.runnerReason, options.runnerReasonError))
        WriteLog(options, "The package runner's reason: " + options.runnerReason);
    return result;
}

int GetComponentPath(const std::string& product, const std::string& component, char* buffer,
                     DWORD* bufferLength) {
    return msi::MsiGetComponentPath(product, component, buffer, bufferLength);
}

// The path of an installed component, or an empty string unless its state is local.
std::string ComponentPath(const std::string& product, const std::string& component) {
    // 520 characters, as the launch files ask; a longer path is asked for again in full.
    std::string path(520, '\0');
    DWORD size = static_cast<DWORD>(path.size());
    int state = GetComponentPath(product, component, path.data(), &size);
    if (state == msi::INSTALLSTATE_MOREDATA) {
        // The size comes back without the terminating null, hence the extra character: a path of
        // 600 characters needs a buffer of 601.
        path.assign(size + 1, '\0');
        size = static_cast<DWORD>(path.size());
        state = GetComponentPath(product, component, path.data(), &size);
    }
    if (state != msi::INSTALLSTATE_LOCAL)
        return {};
    // The size now holds the path's length, so this cuts off the unused nulls of the buffer.
    path.resize(size);
    return path;
}

// Names the runner to use in place of a search; an empty path brings the search back.
void SetPackageRunnerPath(const std::string& path) {
    std::lock_guard lock(g_runnerLock);
    g_runnerPath = path;
}

fs::path RunnerBesideProgram() {
    return platform::folders::ModuleFolder() / kRunnerName;
}

// Finds an executable runner: beside the program first, then in the product's folder, then along
// PATH. A path that was set replaces the search completely, so if it cannot be run the result is
// empty and no other place is tried.
std::string FindPackageRunner(const std::string& productFolder) {
    {
        std::lock_guard lock(g_runnerLock);
        if (!g_runnerPath.empty())
            return access(g_runnerPath.c_str(), X_OK) == 0 ? g_runnerPath : std::string();
    }
    std::vector<fs::path> candidates{RunnerBesideProgram()};
    if (!productFolder.empty())
        candidates.push_back(fs::path(productFolder) / kRunnerName);
    // An empty entry of the search path would mean the current folder: not a place to run from.
    const char* searchPath = std::getenv("PATH");
    std::string_view rest = searchPath ? searchPath : "";
    while (!rest.empty()) {
        // Walks the entries between colons: "/usr/bin::bin:/opt" adds /usr/bin and /opt, while the
        // empty and the relative entry are left out. The last entry has no colon, and the empty
        // rest then ends the loop.
        const std::size_t colon = rest.find(':');
        const fs::path folder(rest.substr(0, colon));
        if (folder.is_absolute())
            candidates.push_back(folder / kRunnerName);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        // Both tests are needed, because a folder can pass the execute check too. A candidate that
        // does not exist gives false here, not an exception.
        if (fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

// Gives a path even when no runner was found, so that the start fails with a system error and the
// log can name the place that was tried: the path that was set, or the one beside the program.
std::string PackageRunnerPath(const std::string& productFolder) {
    const std::string found = FindPackageRunner(productFolder);
    if (!found.empty())
        return found;
    // Taken only after FindPackageRunner has returned, since that function locks the same mutex.
    std::lock_guard lock(g_runnerLock);
    return g_runnerPath.empty() ? RunnerBesideProgram().string() : g_runnerPath;
}

void Tests_SetMsiLibraryMissing(bool missing) {
    // LoadMsiLibrary reads this on each call, so it works even after a successful binding; setting
    // it back to false makes the bound library usable again.
    g_missing = missing;
}

}  // namespace quenby
