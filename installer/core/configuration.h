#pragma once
// The set-up program's configuration: the built-in INI text read into IniContainer, its fixed
// sections copied into Options, every other section made a ComponentInfo, and the extra
// Windows Installer properties of the INI file beside the program.
//
// The built-in text is read by ParseIniStream (installer/core/ini_stream.h), with rules of its own.

#include "installer/core/ini_stream.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quenby {

struct Options;

// The value, or empty when the section or key is missing (each logged).
std::string ReadIniValue(Options& options, const IniContainer& container, const std::string& section,
                         const std::string& key);
// A copy of a section, empty when it is missing (logged).
IniSection ReadIniSection(Options& options, const IniContainer& container, const std::string& section);

// Reads the built-in text (or `text`) into the container and the options. False when the run
// cannot go on: a broken configuration (error 10 shown), missing rights, or the elevated relaunch
// just started. `relaunched` tells whether this process is already the elevated relaunch.
bool ParseIniText(Options& options, IniContainer& container, bool relaunched);
bool ParseIniText(Options& options, IniContainer& container, bool relaunched, std::string_view text);

// Expands the macros of the working folder, the install path, the launch files and the kept files.
bool ExpandConfiguredPaths(Options& options);
// "#ALLUSER_APPDATA_PRODUCTNAME_USERNAME#" (the per-user data folder), "%PROGRAMFILES%" or
// "%SYSTEMROOT%" replaced by its folder; empty when the value holds none or the folder is unknown.
// Backslashes of the value become path separators.
std::string ExpandPathMacros(Options& options, const std::string& value);

// Reads the INI file beside the program (its path with the extension ".ini") into
// extraProperties: every key of every section as KEY="value" followed by a blank. Keys that are
// not property names are left out (logged); quotes in values are doubled. A value holding a NUL or
// a line break refuses the file: error 10 is shown and the result is false.
bool ReadExeIniProperties(Options& options);
bool ReadExeIniProperties(Options& options, const std::filesystem::path& programPath);

// Whether a text can stand as a Windows Installer property name.
bool IsPropertyName(std::string_view name);

}  // namespace quenby
