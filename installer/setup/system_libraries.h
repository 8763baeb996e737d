#pragma once
// What this system has in place of the Windows libraries and runtimes a configuration names: each
// name is a question about the machine. The Windows Installer (msi.dll) is the package runner
// beside the program with libmsi, which it reads packages with; the XML parser (msxml3.dll) is
// libxml2, which libmsi's storage library reads with; the common controls (comctl32.dll) are
// GTK 3; the accessibility kit (oleacc.dll) is ATK; the C++ runtime is libstdc++. Each answer
// names the Debian package that brings the library.

#include "installer/core/configuration.h"

#include <optional>
#include <string>

namespace quenby {

// The C++ runtime the product's programs need (the configuration's runtime check).
inline constexpr const char* kRuntimeLibraryName = "runtime";

struct SystemLibraryAnswer {
    bool known = false;    // the name is one this system has an answer for
    bool present = false;  // the library (and the runner, for msi.dll) is there and loads
    std::string version;   // "a.b.c.d" when present; empty when it has no version to tell
    std::string debianPackage;
    std::string description;  // what stands in for it here, for the log
};

// Asks the machine about a library by its Windows name (case ignored). Not known: present false.
// The package runner is looked for as FindPackageRunner does, with the product's folder when known.
SystemLibraryAnswer AskSystemLibrary(const std::string& windowsName, const std::string& productFolder = {});

// Why a library that is not present is missing: for the Windows Installer, the package runner when
// libmsi loads but no runner is found (the folder beside the program named), else the Debian
// package; nothing for a name that is not known.
MissingLibrary WhatIsMissing(const std::string& windowsName, const std::string& productFolder = {});

}  // namespace quenby
