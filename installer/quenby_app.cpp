#include "installer/quenby_app.h"

#include "installer/core/continuation.h"
#include "installer/core/ini_stream.h"
#include "installer/setup/configuration_report.h"
#include "installer/wizard/finish_pages.h"
#include "installer/wizard/gui.h"
#include "installer/setup/install_worker.h"
#include "installer/setup/msi_runs.h"
#include "installer/core/installer_log.h"
#include "installer/wizard/messages.h"
#include "installer/setup/reboot.h"
#include "installer/setup/setup_signals.h"
#include "installer/setup/sfx_cabinet.h"
#include "installer/setup/system_queries.h"
#include "installer/core/text_util.h"
#include "installer/core/translation.h"
#include "installer/setup/working_folder.h"

#include "platform/desktop/autostart.h"
#include "platform/process/close_signals.h"
#include "platform/storage/folders.h"
#include "platform/process/process.h"
#include "platform/storage/storage_paths.h"
#include "resources/installer/installer_resources.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace quenby {

namespace fs = std::filesystem;

namespace {

CQuenbyApp* theApp = nullptr;

bool HasArgument(const std::vector<std::string>& arguments, std::string_view argument) {
    return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

std::string FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        if (!dir.empty()) {
            const std::string candidate = std::string(dir) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    }
    return {};
}

// The program is started again where it is: a copy in a shared temporary folder could be swapped
// before it runs with administrator rights. pkexec clears the environment, so the relaunch is told
// the display it is to show on, and a machine folder named for this run; without one it installs
// into the administrator's machine-wide folders.
}  // namespace

std::vector<std::string> DefaultElevationCommand(const std::string& program) {
    const std::string pkexec = FindInPath("pkexec");
    const std::string env = FindInPath("env");
    if (pkexec.empty() || env.empty() || program.empty())
        return {};
    std::vector<std::string> command = {pkexec, env};
    if (const char* named = std::getenv(platform::storage_paths::kMachineFolderVariable); named && *named) {
        std::string machine = platform::storage_paths::kMachineFolderVariable;
        machine += '=';
        machine += platform::storage_paths::MachineFolder().string();
        command.push_back(std::move(machine));
    }
    for (const char* name : {"DISPLAY", "XAUTHORITY", "GDK_BACKEND", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(name); value && *value)
            command.push_back(std::string(name) + "=" + value);
    }
    command.push_back(program);
    command.push_back("RunAs");
    return command;
}

namespace {

// A file the system runs itself: a regular file we may execute. A missing file counts as a program,
// so that the start reports it missing.
bool IsProgram(const std::string& file) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found)
        return true;
    return fs::is_regular_file(status) && access(file.c_str(), X_OK) == 0;
}

bool IsEmptyFolder(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    return !ec && it == fs::directory_iterator();
}

// A switch's name ("/SharedPrinter") stays on one line: a box would break it after its slash.
std::string Unbroken(const std::string& text) {
    std::string kept;
    for (const char c : text) {
        kept += c;
        if (c == '/')
            kept += "\u2060";  // word joiner
    }
    return kept;
}

std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

bool IsUnknownSwitch(const std::string& argument) {
    if (argument == "RunAs" || argument == "/ForceInstallCLR" || argument == kSharedPrinterSwitch)
        return false;
    if (argument.size() >= 2 && argument[0] == '-')
        return true;
    // "/q" or "/S"; a folder is absolute and has a second separator, or exists as it is.
    std::error_code ec;
    return argument.size() >= 2 && argument[0] == '/' && argument.find('/', 1) == std::string::npos &&
           !fs::exists(argument, ec);
}

std::vector<std::string> SplitArguments(const std::string& text) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument)
                arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

CQuenbyApp::CQuenbyApp() {
    theApp = this;
    SetLogOptions(&options_);
    SetLogFolderChooser(ChooseWorkingFolder);
    SetLogWarning([](const std::string& text, const std::string& caption) {
        QuenbyMessageBox(text, caption, kMbIconWarning);
    });
    System().relaunchElevated = [this](Options&) { return RelaunchElevated(); };
    runSilent = [](CQuenbyApp& app) { return RunSilentInstallation(app.GetOptions()); };
}

CQuenbyApp::~CQuenbyApp() {
    CleanUp();
    StopWatchingSetupSignals();
    System().relaunchElevated = [](Options&) { return false; };
    SetLogWarning(nullptr);
    SetLogFolderChooser(nullptr);
    SetLogOptions(nullptr);
    theApp = nullptr;
}

CQuenbyApp* CQuenbyApp::Get() {
    return theApp;
}

bool CQuenbyApp::InitInstance(const std::vector<std::string>& given) {
    Options& o = options_;
    // From here on a close signal ends the box on screen as its Cancel would: the run goes on to
    // its true end.
    WatchSetupSignals();
    // The product's name captions every box, those before the configuration is read too.
    if (const auto text = Translation::FindResource("RCDATA", res::kConfigurationId)) {
        IniContainer built;
        ParseIniStream(*text, built);
        if (const auto names = built.find("ProductVariables"); names != built.end()) {
            for (const char* key : {"ProductName", "LabelProductName"}) {
                if (const auto name = names->second.find(key); name != names->second.end())
                    Options::SetIfNotEmpty(key[0] == 'P' ? o.productName : o.labelProductName, name->second);
            }
        }
    }
    // The switches come out first: what is left may name a continuation folder.
    std::vector<std::string> arguments = given;
    if (std::erase(arguments, std::string(kSharedPrinterSwitch)) != 0)
        o.sharedPrinter = true;
    if (!WriteLog(o, "Start Application") || !WriteLog(o, "The temporary directory is " + o.tempFolder)) {
        o.installResult = kResultFailed;
        return false;
    }
    // A copy cut short or damaged can install nothing: it says so first, with a display or without.
    if (!EmbeddedCabinet()) {
        ReportDamagedProgram(o);
        o.installResult = kResultFailed;
        FlushPendingLog(o);
        return false;
    }

    // Anything else that looks like a switch is one the program does not know: named, not taken
    // for a continuation folder.
    for (const std::string& argument : arguments) {
        if (IsUnknownSwitch(argument)) {
            WriteLog(o, "Unknown switch: " + argument);
            QuenbyMessageBox(
                Unbroken(WithInserts(Translation::LoadString(161), argument, o.LabelProductName())),
                o.LabelProductName(), kMbIconError);
            o.installResult = kResultFailed;
            FlushPendingLog(o);
            return false;
        }
    }

    switch (instance_.Acquire(kInstanceName)) {
        case platform::InstanceLock::Result::HeldElsewhere:
            platform::InstanceLock::Notify(kInstanceName, kComeForwardRequest);
            ReportError(o, 11);
            o.installResult = kResultRunning;
            FlushPendingLog(o);
            return false;
        case platform::InstanceLock::Result::Failed:
            WriteLog(o, std::string("Could not take the single-instance lock: ") + std::strerror(errno));
            // The lock folder is another user's (a shared temporary folder without
            // $XDG_RUNTIME_DIR): running without the lock would let two set-ups work at once.
            if (errno == EACCES) {
                ReportError(o, 4);
                o.installResult = kResultFailed;
                FlushPendingLog(o);
                return false;
            }
            break;
        case platform::InstanceLock::Result::Acquired:
            instance_.Listen([this](std::uint32_t code) {
                if (code != kComeForwardRequest)
                    return;
                ++comeForward_;
                RequestComeForward();
            });
            break;
    }

    const bool relaunched = HasArgument(arguments, "RunAs");
    const bool forceClr = HasArgument(arguments, "/ForceInstallCLR");
    if (!ReportConfiguration(o, ParseIniText(o, ini_, relaunched, SystemAnswers()))) {
        o.installResult = kResultFailed;
        FlushPendingLog(o);
        return false;
    }
    if (!ReportConfiguration(o, ReadExeIniProperties(o))) {
        o.installResult = kResultFailed;
        FlushPendingLog(o);
        return false;
    }

    // Arguments are matched whole: a folder whose name holds "RunAs" is still a folder.
    if (forceClr)
        o.forceClrInstall = true;
    if (!arguments.empty() && !relaunched && !forceClr) {
        std::string folder;
        for (const std::string& argument : arguments)
            folder += (folder.empty() ? "" : " ") + argument;
        // Started by the RunOnce value after a restart: the value has done its work.
        if (platform::autostart::ConsumeRunOnce(kRunOnceValueName, platform::folders::ModulePath(),
                                                arguments))
            WriteLog(o, "The RunOnce entry started this run and was removed.");
        ReadContinuationFile(o, folder);
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            const std::string refused =
                WithInserts(Translation::LoadString(173), folder,
                            Translation::LoadString(fs::exists(folder, ec) ? 175 : 174));
            WriteLog(o, refused);
            QuenbyMessageBox(refused, o.LabelProductName(), kMbIconError);
            o.installResult = kResultFailed;
            FlushPendingLog(o);
            return false;
        }
        o.continuedFromFolder = true;
        o.overwriteMode = "YES_TO_ALL";
    }
    if (relaunched)
        o.relaunchedElevated = true;
    // Who may not change the machine installs for themselves, with pages or without.
    if (!System().isAdministrator())
        o.allUsers.selected = false;
    o.keepInstallationFiles = true;
    o.overwriteMode = "YES_TO_ALL";

    bool success = true;
    if (o.silentMode) {
        if (runSilent)
            success = runSilent(*this);
    } else if (runWizard) {
        success = runWizard(*this);
    }
    succeeded_ = success;

    if (o.installResult != kResultFailed && success) {
        RunLaunchFiles();
        WriteLog(o, "Application was finished");
        if (o.rebootAtEnd && restartComputer)
            restartComputer(*this);
    }
    FlushPendingLog(o);
    return false;
}

int CQuenbyApp::ExitCode() const {
    if (relaunchExitCode_)
        return *relaunchExitCode_;
    if (options_.installResult != kResultNone)
        return options_.installResult;
    return succeeded_ ? 0 : kResultFailed;
}

bool RunSilentInstallation(Options& options) {
    if (CloseSignalCame()) {
        WriteLog(options, "A close signal came before the silent run began; nothing was installed.");
        options.installResult = kResultAborted;
        return false;
    }
    // Without pages nothing else prepares the working folder and writes the cabinet there.
    if (!PrepareTargetPath(options))
        return false;
    options.cancelPending = false;
    // A close signal stops the run as the wizard's does: a box open then closes as its Cancel
    // would, a running component installer ends first, and a failure keeps its code. A second
    // signal ends the process at once, and the cabinet still goes.
    // The run is under way from here, so a signal that comes before the worker begins stops it too.
    options.installResult = kResultRunning;
    OnCloseSignal([&options] {
        std::atomic_ref<std::int32_t> result(options.installResult);
        std::int32_t running = kResultRunning;
        result.compare_exchange_strong(running, kResultAborted);
        EndDialogsForCloseFromAnyThread();
    });
    platform::CloseSignalWatcher::RemoveOnSecondSignal(
        (fs::path(options.workingFolder) / kCabinetFileName).string());
    const bool succeeded = InstallWorkerThread(options, nullptr);
    OnCloseSignal(nullptr);
    if (CloseSignalCame())
        WriteLog(options, "A close signal stopped the silent run.");
    return succeeded;
}

bool CQuenbyApp::RelaunchElevated() {
    WriteLog(options_, "Run the application with RunAs panel");
    // The relaunched process takes the single-instance lock over.
    instance_.Release();
    const std::string program = platform::folders::ModulePath().string();
    const std::vector<std::string> command =
        elevationCommand ? elevationCommand(program) : quenby::DefaultElevationCommand(program);
    if (command.empty()) {
        // The run ends here either way: the user is told what would have asked for the rights.
        WriteLog(options_, "Cannot run the application with administrator rights: pkexec is not available.");
        ShowMessage(options_, Translation::LoadString(149), Translation::LoadString(21), false);
        return true;
    }
    platform::Process child;
    const DWORD error =
        child.Start(command.front(), std::vector<std::string>(command.begin() + 1, command.end()));
    if (error != ERROR_SUCCESS) {
        WriteLogF(options_, "Result code of running: %d", static_cast<int>(error));
        return false;
    }
    DWORD code = 0;
    if (child.Wait(platform::INFINITE) == platform::WAIT_OBJECT_0 && child.ExitCode(code))
        relaunchExitCode_ = static_cast<int>(code);
    return true;
}

bool CQuenbyApp::RunLaunchFiles() {
    WriteLog(options_, "Run files from [Lauch Files] section:");
    for (const LaunchFile& entry : options_.launchFiles) {
        std::string file;
        const std::size_t open = entry.path.find('{');
        if (open == std::string::npos) {
            file = (fs::path(options_.workingFolder) / NativePath(RemoveChar(entry.path, '"'))).string();
        } else {
            const std::size_t close = entry.path.find('}', open);
            const std::string component =
                entry.path.substr(open, close == std::string::npos ? std::string::npos : close - open + 1);
            const std::string path =
                getComponentPath ? getComponentPath(options_.previousProductCode, component) : std::string();
            std::error_code ec;
            if (!path.empty() && fs::exists(path, ec)) {
                file = WithoutTrailingSeparator(path);
            } else if (!path.empty()) {
                WriteLog(options_,
                         "Invalid format of INI file. Incorrect LaunchProductFileName parameter in the "
                         "[FinishDlg] "
                         "section.");
                ReportError(options_, 10);
            }
        }
        WriteLog(options_, "Run the file: " + file);
        // "open" runs a program and hands any other file to the application the user has for it.
        DWORD error = ERROR_SUCCESS;
        if (IsProgram(file)) {
            platform::Process process;
            error = process.Start(file, SplitArguments(entry.arguments));
        } else if (!platform::OpenDocument(file)) {
            std::error_code ec;
            error = fs::exists(file, ec) ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
        }
        if (error != ERROR_SUCCESS)
            WriteLogF(options_, "Result code of running: %d", static_cast<int>(error));
    }
    return true;
}

void CQuenbyApp::CleanUp() {
    Options& o = options_;
    if (o.createResumeShortcut)
        WriteContinuation(o, o.workingFolder, o.productName);
    else
        DeleteResumeShortcut(o.productName);
    FlushPendingLog(o);
    instance_.Release();
    if (o.createResumeShortcut || o.workingFolder.empty())
        return;

    const fs::path working(WithoutTrailingSeparator(o.workingFolder));
    std::error_code ec;
    fs::remove(working / "sfx.cab", ec);
    // What a failed or cancelled run unpacked installs nothing later: only its logs stay.
    const bool failed = o.installResult == kResultFailed;
    for (const std::string& file : o.extractedFiles) {
        if (!fs::exists(file, ec))
            continue;
        bool keep = false;
        if (o.keepInstallationFiles && !failed) {
            for (const std::string& name : o.keepSourceFiles)
                keep = keep || EqualsNoCase(file, (working / NativePath(name)).string());
        }
        if (!keep)
            fs::remove(file, ec);
    }
    RemoveEmptyFolders();
    if (!o.keepInstallationFiles) {
        fs::remove(working / GetLogFileName(o), ec);
        fs::remove(working / kRunnerLogName, ec);
        if (IsEmptyFolder(working))
            fs::remove(working, ec);
    } else if (failed && fs::is_directory(working, ec) && !IsEmptyFolder(working)) {
        // Nothing else would ever remove it: the user is told where it is.
        const std::string kept = KeptLogsText(o);
        WriteLog(o, kept);
        FlushPendingLog(o);
        std::fprintf(stderr, "%s: %s\n", o.LabelProductName().c_str(), kept.c_str());
    }
    // Created parents come before their children in the record: the deepest go first.
    for (auto it = o.createdFolders.rbegin(); it != o.createdFolders.rend(); ++it) {
        if (fs::is_directory(*it, ec) && IsEmptyFolder(*it))
            fs::remove(*it, ec);
    }
    const std::string upper = ToUpperAscii(working.string());
    const std::size_t at = upper.find("VELBROOK/INSTALLER/");
    if (at != std::string::npos) {
        const fs::path installer = working.string().substr(0, at + std::strlen("VELBROOK/INSTALLER/"));
        const fs::path folder = WithoutTrailingSeparator(installer.string());
        if (IsEmptyFolder(folder))
            fs::remove(folder, ec);
        if (IsEmptyFolder(folder.parent_path()))
            fs::remove(folder.parent_path(), ec);
    }
}

// Folders that deleted files leave empty go, up to but never including the working folder.
void CQuenbyApp::RemoveEmptyFolders() {
    const fs::path working(WithoutTrailingSeparator(options_.workingFolder));
    std::error_code ec;
    const std::string inside = working.string() + "/";
    for (const std::string& file : options_.extractedFiles) {
        fs::path folder = fs::path(file).parent_path();
        // Only below the working folder: a file elsewhere must not empty its ancestors.
        while (folder.string().starts_with(inside) && fs::is_directory(folder, ec) && IsEmptyFolder(folder)) {
            if (!fs::remove(folder, ec))
                break;
            folder = folder.parent_path();
        }
    }
}

}  // namespace quenby
