#pragma once
// The set-up program's run: log, single instance, configuration, command line, the wizard or the
// silent run, launch files at the end, and the clean-up when the application object goes.

#include "installer/core/configuration.h"
#include "installer/core/options.h"

#include "platform/ipc/instance_lock.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenby {

// The request a second start sends to the running instance: come forward.
constexpr std::uint32_t kComeForwardRequest = 0x401;  // WM_USER + 1
// Name of the single-instance lock: the product name before the configuration is read, so two
// set-up programs of any products exclude each other.
inline constexpr const char* kInstanceName = "Tarvo SFX";
// The switch with which a per-user installation (a silent one too) adds the shared printer.
inline constexpr const char* kSharedPrinterSwitch = "/SharedPrinter";

class CQuenbyApp {
public:
    CQuenbyApp();
    // Clean-up: the continuation file or the removal of what the run left in the working folder.
    ~CQuenbyApp();
    CQuenbyApp(const CQuenbyApp&) = delete;
    CQuenbyApp& operator=(const CQuenbyApp&) = delete;

    // The one application object, null when none lives.
    static CQuenbyApp* Get();

    // The whole run over the program's arguments (without the program name). Returns false, as
    // the original does: the process ends afterwards.
    bool InitInstance(const std::vector<std::string>& given);
    // The process exit code: 0 after a successful run, else the run's result (3 when it failed
    // without one).
    int ExitCode() const;

    Options& GetOptions() { return options_; }
    IniContainer& GetIniContainer() { return ini_; }

    // Starts the program again with administrator rights ("RunAs"), waits for the relaunched
    // process and takes its exit code as this run's. Where nothing can ask for the rights (no
    // pkexec) it says so. True when this run ends here; false when the relaunch could not be
    // started.
    bool RelaunchElevated();
    // Starts every launch file; returns true.
    bool RunLaunchFiles();

    // Steps of the run. The wizard runs modally and answers whether the run counts as
    // successful; the silent run answers the install worker's result (by default
    // RunSilentInstallation).
    std::function<bool(CQuenbyApp& app)> runWizard;
    std::function<bool(CQuenbyApp& app)> runSilent;
    // The installed path of a component of a product (both in braces); empty when unknown.
    std::function<std::string(const std::string& product, const std::string& component)> getComponentPath;
    // Restarts the computer at the end of the run.
    std::function<void(CQuenbyApp& app)> restartComputer;
    // The program started again for the elevated relaunch, and its arguments.
    std::function<std::vector<std::string>(const std::string& program)> elevationCommand;
    // Counts the come-forward requests of later starts (for the wizard and tests).
    unsigned ComeForwardRequests() const { return comeForward_.load(); }

private:
    void CleanUp();
    void RemoveEmptyFolders();

    Options options_;
    IniContainer ini_;
    platform::InstanceLock instance_;
    bool succeeded_ = false;
    std::optional<int> relaunchExitCode_;
    std::atomic<unsigned> comeForward_{0};
};

// The silent run: the working folder and its cabinet prepared, then the install worker with no
// page; true when it succeeded.
bool RunSilentInstallation(Options& options);

// pkexec running the program where it is with "RunAs", through env so that a named machine folder,
// the display and the language reach it; empty when pkexec is not installed.
std::vector<std::string> DefaultElevationCommand(const std::string& program);

// Splits a launch file's arguments as a command line is split: blanks separate, double quotes
// group, and a doubled quote inside quotes stands for one.
std::vector<std::string> SplitArguments(const std::string& text);
// Whether a command-line argument is a switch the program does not take ("/q", "-S",
// "--silent"), as opposed to its own switches and a continuation folder.
bool IsUnknownSwitch(const std::string& argument);

}  // namespace quenby
