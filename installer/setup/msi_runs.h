#pragma once
// The set-up program's Windows Installer runs: binding the package library at run time, the
// decision to remove a previous version first and its removal, the parameter text that installs
// a package, the package's own language transform, the package run itself and the installed
// path of a component. Packages run through the package runner ("msiexec" beside the program).

#include "platform/base/wintypes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quenby {

// The package runner's log in the working folder, which says why a run failed.
inline constexpr char kRunnerLogName[] = "PackageRun.log";

struct Options;

// What a package run shows on the install page; every member may be empty (a silent run).
struct MsiRunPage {
    // The progress row of the removal: its text and image (1 running, 2 done, 3 failed).
    std::function<void(const std::string& text, int image)> setRow;
    // One step of the progress bar while the runner works.
    std::function<void()> step;
    // The runner's process id while it runs, 0 after.
    std::function<void(int pid)> setProcess;
    // The user aborted (WM_USER + 12 to the page).
    std::function<void()> aborted;
    // Whether the run may go on (the worker's abort check).
    std::function<bool()> notAborted;
};

// Binds the package library; true when it can be used. Later calls log that it is bound already.
bool LoadMsiLibrary(Options& options);

// 0 stop the run (a malformed product code), 1 a previous version must be removed, 2 nothing to
// remove. The first component with removal arguments decides.
int CheckUninstallFirst(Options& options);
// Removes the previous version for every component that names one; false stops the run.
bool UninstallComponents(Options& options, const MsiRunPage& page);
// One runner run with the given arguments; true for 0, 1605 and 3010 (which asks for a restart).
bool UninstallPrevious(Options& options, const std::string& arguments, const MsiRunPage& page);

// The runner's arguments that install one package: /i and the package, the option text's words,
// the cleared features, ALLUSERS, TARGETDIR and the extra properties. Every property the program
// adds is one argument holding its value as given, so no folder name can add or change a property.
std::vector<std::string> BuildComponentCommand(const Options& options, const std::string& package,
                                               const std::string& optionText);
// The arguments again with the quiet switch "/qn" taken out of every switch (case kept), for the
// full-interface retry; property values are left as they are.
std::vector<std::string> WithoutQuietSwitch(std::vector<std::string> arguments);
// The arguments as one line for the log, each with blanks or quotes in double quotes.
std::string CommandLineText(const std::vector<std::string>& arguments);
// Appends "  TRANSFORMS=:<language id>" to the option text when the package carries a transform
// for the user-interface language; the length appended without its first blank, else 0.
int AddLanguageTransform(Options& options, const std::string& package, std::string& optionText);

// Runs the package runner with these arguments (never joined into a text) and waits for it; the
// runner's exit code, or the system's error code when it cannot be started. Unless the arguments
// name a log, the runner writes one in the working folder; a failed run's reason from it goes to
// the set-up log and into runnerReason.
DWORD RunPackageRunner(Options& options, const std::vector<std::string>& arguments, const MsiRunPage& page);

// The reason a failed run wrote into the runner's log, and its errno value; false when none.
bool ReadRunnerReason(const std::string& logFile, std::string& reason, int& error);

// What the system says about an installer's exit code (FormatMessage's text); empty when unknown.
std::string SystemMessage(DWORD code);

// The runner's result from its process exit status, which keeps only the low byte of msiexec's
// codes: 67 is 1603, 194 is 3010 and so on; any other status stands for itself.
DWORD PackageRunnerResult(DWORD status);

// The installation state of a component and its path (MsiGetComponentPath's answer).
int GetComponentPath(const std::string& product, const std::string& component, char* buffer,
                     DWORD* bufferLength);
// The same as a text: empty when the component is not installed.
std::string ComponentPath(const std::string& product, const std::string& component);

// The package runner the runs start, found as it was installed: "msiexec" beside the program, else
// the product's own copy in `productFolder` (when one is known), else the first on the search
// path; empty when there is none. A path set with SetPackageRunnerPath (tests put a recorder
// there) is the only one looked at; an empty path restores the lookup.
void SetPackageRunnerPath(const std::string& path);
std::string FindPackageRunner(const std::string& productFolder = {});
// Where the program expects its runner: beside itself.
std::filesystem::path RunnerBesideProgram();
// The runner found, else the path a start then fails on (the one set, or the one beside the program).
std::string PackageRunnerPath(const std::string& productFolder = {});

// Makes LoadMsiLibrary fail as on a system without the package library (tests).
void Tests_SetMsiLibraryMissing(bool missing);

}  // namespace quenby
