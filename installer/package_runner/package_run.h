#pragma once
// One package run of the runner: installs a package into TARGETDIR or removes an installed
// product, with the records in the HKLM database, the package's DLL custom actions and a rollback
// of everything the run changed when a step fails.
//
// Installation: the Directory, Component, File and Media tables decide where every file of the
// package's cabinet goes; every folder stays inside TARGETDIR. The InstallExecuteSequence runs in
// order with its conditions: ProcessComponents records the components' key paths (what
// MsiGetComponentPath answers), InstallFiles extracts the files, RemoveFiles deletes them on
// removal, ScheduleReboot asks for a restart (3010); custom actions of type 1 (a DLL of the Binary
// table, loaded with dlopen and called with a session) and 51 (set a property) run where they
// stand; deferred actions see only CustomActionData (the property named after the action),
// rollback actions run only when a later step fails, commit actions at the end. At the end the
// product record (what the run installed, the kept package) and its uninstall entry are written.
// Removal undoes exactly what the product record names.

#include "installer/package_runner/runner_command_line.h"

#include "platform/base/wintypes.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace quenby::runner {

// The verbose log, in msiexec's manner: "MSI (s) (pid) [hh:mm:ss:mmm]: text" lines. Without a
// file it writes nothing.
class RunLog {
public:
    explicit RunLog(const std::filesystem::path& file);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    void Line(std::string_view text);

private:
    std::FILE* file_ = nullptr;
};

// The run the command asks for; the exit code msiexec answers: 0, 3010 (a restart is needed),
// 1602 (a custom action gave up at the user's word), 1603 (failed, rolled back), 1605 (the product
// to remove is not installed), 1613 (the package needs a newer installer), 1619 (the package
// cannot be opened), 1624 (the named transform is not in the package).
DWORD RunPackageCommand(const RunnerCommand& command, RunLog& log);

// The folder where installed products keep their package for a later removal.
std::filesystem::path KeptPackageFolder();

}  // namespace quenby::runner
