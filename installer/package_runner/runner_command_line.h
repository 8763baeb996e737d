#pragma once
// The package runner's command line, msiexec's: "/i package" or "/x package-or-product-code",
// the user-interface switches (/q, /qn, /qb, /passive, ...), "/l*v log", "/norestart" and
// PROPERTY=value pairs. Switches ignore case and may begin with "/" or "-".

#include <string>
#include <utility>
#include <vector>

namespace quenby::runner {

struct RunnerCommand {
    // kVersion: "/?" asks the runner for its version and usage.
    enum Action { kNone, kInstall, kRemove, kVersion };
    Action action = kNone;
    std::string package;  // a package path, or for kRemove also a product code in braces
    bool quiet = false;   // any /q form or /passive: no window is shown (this runner shows none)
    std::string logFile;  // empty: no log
    bool noRestart = false;
    // In command-line order; a later pair of the same name wins.
    std::vector<std::pair<std::string, std::string>> properties;
};

// False for a command line msiexec refuses (it answers 1639): no /i or /x, two of them, a
// switch without its value, an unknown switch, or a word that is neither switch nor NAME=value.
// `error` then says which word.
bool ParseRunnerCommandLine(const std::vector<std::string>& arguments, RunnerCommand& command,
                            std::string& error);

// The line of the runner's log that says why a run failed: the tag, the errno value behind it (0
// when none), a blank and the reason in words. The set-up program shows it to the user.
inline constexpr char kFailureReasonTag[] = "Failure reason: ";
// The session properties a DLL custom action that fails sets to say why (in words, naming the
// file or folder) and with which errno value; they become the run's reason.
inline constexpr char kActionFailureProperty[] = "CustomActionFailure";
inline constexpr char kActionFailureErrorProperty[] = "CustomActionFailureError";

// The highest package schema the runner reads (Windows Installer 5.0's), and the version it
// answers to "/?" on its first line: "Windows Installer. V 5.0.0.0".
inline constexpr int kRunnerSchema = 500;
std::string RunnerVersion();

// The set-up program names its working folder (kept package, configuration, logs) in this
// property on every run it starts. An installation records it; a removal run by anyone else (the
// uninstall entry) takes the recorded folder with the product, one run by the set-up from that
// same folder (an upgrade's removal of the previous version) leaves it. Only a folder of this
// name, private to the runner's user, is ever taken.
inline constexpr char kSetupFolderProperty[] = "SETUPFOLDER";
inline constexpr char kWorkingFolderName[] = "TarvoSFX_Data";

// Whether a folder can be a package's TARGETDIR. It must be absolute and valid UTF-8 without
// control characters or double quotes (the uninstall entry and the desktop entries quote it), no
// name in it may pass the file system's 255 bytes, and it may take at most kMaxTargetFolderLength
// bytes, leaving room below it for the package's own folders and files.
enum class TargetFolderProblem { None, Relative, Character, Encoding, NameTooLong, TooLong };
inline constexpr std::size_t kMaxTargetFolderLength = 1024;
inline constexpr std::size_t kMaxNameLength = 255;
TargetFolderProblem CheckTargetFolder(const std::string& folder);
// The problem in a few words for the log.
const char* TargetFolderProblemText(TargetFolderProblem problem);

}  // namespace quenby::runner
