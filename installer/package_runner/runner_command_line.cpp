// msiexec's command line, as the set-up program and uninstall entries write it.
#include "installer/package_runner/runner_command_line.h"

#include <algorithm>
#include <cctype>

namespace quenby::runner {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsPropertyName(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; });
}

}  // namespace

bool ParseRunnerCommandLine(const std::vector<std::string>& arguments, RunnerCommand& command,
                            std::string& error) {
    command = RunnerCommand{};
    error.clear();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word.empty()) {
            continue;
        }
        if (word.front() == '/' || word.front() == '-') {
            const std::string name = Lower(word.substr(1));
            // "/i" and "/x" take the package right after them, attached ("/x{code}") or next.
            const char first = name.empty() ? '\0' : name.front();
            if (first == 'i' || first == 'x' || name == "package" || name == "uninstall") {
                const bool remove = first == 'x' || name == "uninstall";
                std::string value;
                if (name == "package" || name == "uninstall" || name.size() == 1) {
                    if (i + 1 >= arguments.size()) {
                        error = word;
                        return false;
                    }
                    value = arguments[++i];
                } else {
                    value = word.substr(2);
                }
                if (command.action != RunnerCommand::kNone || value.empty()) {
                    error = word;
                    return false;
                }
                command.action = remove ? RunnerCommand::kRemove : RunnerCommand::kInstall;
                command.package = value;
            } else if (first == 'q' || name == "passive" || name == "quiet") {
                command.quiet = true;
            } else if (first == 'l') {
                // "/l*v log", "/lv log", "/l* log": the flags only choose detail; the log says all.
                if (i + 1 >= arguments.size()) {
                    error = word;
                    return false;
                }
                command.logFile = arguments[++i];
            } else if (name == "norestart") {
                command.noRestart = true;
            } else {
                error = word;
                return false;
            }
            continue;
        }
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos || !IsPropertyName(word.substr(0, equals))) {
            error = word;
            return false;
        }
        std::string value = word.substr(equals + 1);
        // A value that reached us still in its quotes (one argument "NAME=\"v\"") loses them.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        command.properties.emplace_back(word.substr(0, equals), value);
    }
    if (command.action == RunnerCommand::kNone) {
        error = "no /i or /x";
        return false;
    }
    return true;
}

}  // namespace quenby::runner
