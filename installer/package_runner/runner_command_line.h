#pragma once
// The package runner's command line, msiexec's: "/i package" or "/x package-or-product-code",
// the user-interface switches (/q, /qn, /qb, /passive, ...), "/l*v log", "/norestart" and
// PROPERTY=value pairs. Switches ignore case and may begin with "/" or "-".

#include <string>
#include <utility>
#include <vector>

namespace quenby::runner {

struct RunnerCommand {
    enum Action { kNone, kInstall, kRemove };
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

}  // namespace quenby::runner
