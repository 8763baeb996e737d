#include "installer/setup/system_libraries.h"

#include "installer/setup/msi_runs.h"
#include "installer/package_runner/runner_command_line.h"
#include "installer/core/text_util.h"

#include "platform/process/process.h"

#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace quenby {

namespace {

using Probe = std::optional<std::string> (*)(const std::string& productFolder);

struct Entry {
    const char* windowsName;
    const char* description;
    const char* debianPackage;
    Probe probe;  // the version when present (empty when it has none), none when missing
};

// A library loaded for the question and let go again; null when it is not installed.
class Loaded {
public:
    explicit Loaded(const char* soname) : handle_(dlopen(soname, RTLD_LAZY | RTLD_LOCAL)) {}
    ~Loaded() {
        if (handle_)
            dlclose(handle_);
    }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    explicit operator bool() const { return handle_ != nullptr; }
    void* Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

private:
    void* handle_;
};

std::string Dotted(unsigned a, unsigned b, unsigned c) {
    return std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + ".0";
}

// GTK-style version functions: three guint getters.
std::optional<std::string> VersionFromGetters(const char* soname, const char* major, const char* minor,
                                              const char* micro) {
    const Loaded library(soname);
    if (!library)
        return std::nullopt;
    using Getter = unsigned (*)();
    const auto a = reinterpret_cast<Getter>(library.Symbol(major));
    const auto b = reinterpret_cast<Getter>(library.Symbol(minor));
    const auto c = reinterpret_cast<Getter>(library.Symbol(micro));
    if (!a || !b || !c)
        return std::string();
    return Dotted(a(), b(), c());
}

// The package runner runs and libmsi loads; the version is the runner's.
constexpr const char* kMsiLibrary = "libmsi.so.0";

std::optional<std::string> ProbeInstaller(const std::string& productFolder) {
    const std::string runner = FindPackageRunner(productFolder);
    if (runner.empty() || !Loaded(kMsiLibrary))
        return std::nullopt;
    platform::Process::Options quiet;
    quiet.quiet = true;
    DWORD code = 1;
    // A busy machine can take many seconds to start it: a short time-out would call it missing.
    if (platform::RunAndWait(runner, {"/?"}, 60000, code, quiet) != platform::WAIT_OBJECT_0 || code != 0)
        return std::nullopt;
    return runner::RunnerVersion();
}

// libxml2 tells its version as digits: 20914 is 2.9.14.
std::optional<std::string> ProbeXmlParser(const std::string&) {
    const Loaded library("libxml2.so.2");
    if (!library)
        return std::nullopt;
    const auto* text = static_cast<const char* const*>(library.Symbol("xmlParserVersion"));
    unsigned number = 0;
    if (!text || !*text || std::sscanf(*text, "%u", &number) != 1)
        return std::string();
    return Dotted(number / 10000, number / 100 % 100, number % 100);
}

std::optional<std::string> ProbeControls(const std::string&) {
    return VersionFromGetters("libgtk-3.so.0", "gtk_get_major_version", "gtk_get_minor_version",
                              "gtk_get_micro_version");
}

std::optional<std::string> ProbeAccessibility(const std::string&) {
    return VersionFromGetters("libatk-1.0.so.0", "atk_get_major_version", "atk_get_minor_version",
                              "atk_get_micro_version");
}

// libstdc++ has no version call; the library's presence is the answer.
std::optional<std::string> ProbeRuntime(const std::string&) {
    if (!Loaded("libstdc++.so.6"))
        return std::nullopt;
    return std::string();
}

constexpr Entry kEntries[] = {
    {"msi.dll", "the package runner with libmsi", "libmsi0", ProbeInstaller},
    {"msxml3.dll", "the XML parser libxml2", "libxml2", ProbeXmlParser},
    {"comctl32.dll", "GTK 3", "libgtk-3-0", ProbeControls},
    {"oleacc.dll", "the accessibility kit ATK", "libatk1.0-0", ProbeAccessibility},
    {kRuntimeLibraryName, "the C++ runtime libstdc++", "libstdc++6", ProbeRuntime},
};

const Entry* Find(const std::string& windowsName) {
    for (const Entry& entry : kEntries) {
        if (EqualsNoCase(entry.windowsName, windowsName))
            return &entry;
    }
    return nullptr;
}

}  // namespace

SystemLibraryAnswer AskSystemLibrary(const std::string& windowsName, const std::string& productFolder) {
    SystemLibraryAnswer answer;
    const Entry* entry = Find(windowsName);
    if (!entry)
        return answer;
    answer.known = true;
    answer.debianPackage = entry->debianPackage;
    answer.description = entry->description;
    if (const std::optional<std::string> version = entry->probe(productFolder)) {
        answer.present = true;
        answer.version = *version;
    }
    return answer;
}

MissingLibrary WhatIsMissing(const std::string& windowsName, const std::string& productFolder) {
    MissingLibrary missing;
    const Entry* entry = Find(windowsName);
    if (!entry)
        return missing;
    // libmsi0 is named only when libmsi itself does not load: a set-up program copied without
    // its runner names the runner.
    if (entry->probe == ProbeInstaller && Loaded(kMsiLibrary) && FindPackageRunner(productFolder).empty())
        missing.runnerFolder = RunnerBesideProgram().parent_path().string();
    else
        missing.debianPackage = entry->debianPackage;
    return missing;
}

}  // namespace quenby
