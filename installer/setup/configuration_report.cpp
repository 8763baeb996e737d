/*
 * Connects the configuration's questions to this machine and turns its outcome into messages.
 * SystemAnswers hands out callbacks that query the system only when they are called.
 * ReportConfiguration takes the finished result, shows its notices first and then at most one
 * error, and tells the caller whether the run may go on. Neither keeps state of its own: what they
 * need comes from the arguments or from the process-wide System().
 */
#include "installer/setup/configuration_report.h"

#include "installer/core/options.h"
#include "installer/core/text_util.h"
#include "installer/core/translation.h"
#include "installer/setup/system_libraries.h"
#include "installer/setup/system_queries.h"
#include "installer/wizard/messages.h"

namespace quenby {

ConfigurationMachine SystemAnswers() {
    ConfigurationMachine machine;
    // Asked at the time of the question, so a query replaced later (the elevated relaunch, tests)
    // is the one used.
    machine.isPlatformKind = [](int kind) { return System().isPlatformKind(kind); };
    machine.isDllVersionInstalled = [](Options& options, const std::string& dll,
                                       const std::string& needVersion) {
        return System().isDllVersionInstalled(options, dll, needVersion);
    };
    machine.isAdministrator = [] { return System().isAdministrator(); };
    machine.relaunchElevated = [](Options& options) { return System().relaunchElevated(options); };
    machine.whatIsMissing = [](Options& options, const std::string& windowsName) {
        return WhatIsMissing(windowsName, options.installPath);
    };
    // Answers with an empty string when a special folder cannot be had. The user data folder is
    // created on the way; the other folders are only looked up.
    machine.macroFolder = [](Options& options, std::string_view macro) -> std::string {
        if (macro == kUserDataMacro) {
            const std::string folder = GetUserDataFolder(options);
            CreateFolderChain(options, folder + "/");
            return folder;
        }
        std::string folder;
        // Any macro other than %SYSTEMROOT% lands on Program Files here, so a new macro needs its
        // own branch before this line.
        const int csidl = EqualsNoCase(macro, "%SYSTEMROOT%") ? kCsidlWindows : kCsidlProgramFiles;
        if (GetSpecialFolder(csidl, folder) != 0)
            return {};
        return folder;
    };
    return machine;
}

bool ReportConfiguration(Options& options, const ConfigurationResult& result) {
    for (const ConfigurationNotice notice : result.notices) {
        switch (notice) {
            case ConfigurationNotice::InstallPathOutsideProgramFiles:
                ShowMessage(options, Translation::LoadString(106), std::string(), false);
                break;
        }
    }
    // A result may carry fewer arguments than its message has inserts; a missing one becomes empty
    // text instead of a read past the end of the vector.
    auto argument = [&](std::size_t i) {
        return i < result.arguments.size() ? result.arguments[i] : std::string();
    };
    switch (result.error) {
        case ConfigurationError::None:
            return true;
        case ConfigurationError::Broken:
            ReportError(options, 10);
            break;
        case ConfigurationError::LibraryFromPackage:
            ShowMessage(options, WithInserts(Translation::LoadString(148), argument(0), argument(1)), "",
                        false);
            break;
        case ConfigurationError::RunnerMissing:
            ShowMessage(options, WithInserts(Translation::LoadString(150), argument(0)), "", false);
            break;
        case ConfigurationError::NoRights:
            ShowMessage(options,
                        Translation::LoadString(46) + argument(0) + ". " + Translation::LoadString(47),
                        Translation::LoadString(21), false);
            break;
        // These fall through to the false below, so the run stops although no box appeared.
        case ConfigurationError::NoBuiltInText:
        case ConfigurationError::LogLost:
        case ConfigurationError::Relaunched:
            break;
    }
    return false;
}

}  // namespace quenby
