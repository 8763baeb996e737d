// msiexec of this system: runs one Windows Installer package, or removes an installed product,
// as the command line says, and ends with msiexec's exit code. The process status keeps only its
// low byte (1603 arrives as 67); the set-up program maps it back.
#include "installer/package_runner/package_run.h"
#include "installer/package_runner/runner_command_line.h"

#include "platform/process/close_signals.h"
#include "platform/msi/msi.h"
#include "platform/registry/registry.h"
#include "platform/spooler/spooler.h"
#include "platform/storage/storage_paths.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    quenby::runner::RunnerCommand command;
    std::string error;
    if (!quenby::runner::ParseRunnerCommandLine(arguments, command, error)) {
        std::fprintf(stderr, "msiexec: invalid command line at '%s'\n", error.c_str());
        return static_cast<int>(platform::msi::ERROR_INVALID_COMMAND_LINE);
    }
    if (command.action == quenby::runner::RunnerCommand::kVersion) {
        std::printf(
            "Windows Installer. V %s\n\n"
            "msiexec /i <package> [/qn] [/l*v <log>] [/norestart] [PROPERTY=value ...]\n"
            "msiexec /x <package|product code> [/qn] [/l*v <log>]\n",
            quenby::runner::RunnerVersion().c_str());
        return 0;
    }
    quenby::runner::RunLog log(command.logFile);
    // What the run finds of the machine's database and its folders: a failed run leaves them so.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path machine = platform::storage_paths::MachineFolder();
    const bool hadRegistry = fs::exists(platform::storage_paths::MachineRegistryFile(), ec);
    const bool hadMachine = fs::exists(machine, ec);
    const bool hadCompany = fs::exists(machine.parent_path(), ec);
    DWORD result = 0;
    std::atomic<int> closeSignal{0};
    {
        // A logout's or a terminal's close signal must not leave half a product: the run finishes
        // (or rolls back) first, and its exit code says which. A second signal still ends it.
        platform::CloseSignalWatcher signals([&closeSignal](int signal) { closeSignal = signal; });
        result = quenby::runner::RunPackageCommand(command, log);
    }
    if (const int signal = closeSignal.load(); signal != 0)
        log.Line("Close signal " + std::to_string(signal) + " came during the run; the run ended first.");
    // The records are in the database files, and no log of theirs is left behind. After a removal
    // the machine's database goes when it holds nothing of anyone: the last installation took its
    // last value. After a failed run, one the run made goes when its rollback emptied it again.
    const bool succeeded = result == ERROR_SUCCESS || result == ERROR_SUCCESS_REBOOT_REQUIRED;
    const bool removed = command.action == quenby::runner::RunnerCommand::kRemove && succeeded;
    const bool rolledBack = !succeeded && !hadRegistry;
    // The emulated spooler's seed, which its first use wrote, is the run's too.
    if (rolledBack)
        platform::spooler::RemoveUnusedSeed();
    if (!(removed || rolledBack) || !platform::RemoveRegistryWhenEmpty(platform::RegHive::LocalMachine)) {
        platform::CloseRegistry(platform::RegHive::LocalMachine);
    } else if (const char* named = std::getenv(platform::storage_paths::kMachineFolderVariable);
               named == nullptr || *named == '\0') {
        // The machine folder the database made goes too when left empty, and the company's folder
        // above it; a folder named by the environment is the namer's, and one a failed run found
        // stays.
        if ((removed || !hadMachine) && fs::remove(machine, ec) &&
            machine.parent_path().filename() == platform::storage_paths::kCompany && (removed || !hadCompany))
            fs::remove(machine.parent_path(), ec);
    }
    platform::CloseRegistry(platform::RegHive::CurrentUser);
    return static_cast<int>(result);
}
