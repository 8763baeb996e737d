#pragma once
// The working folder: made ready (created, tested, the cabinet written and tested) before anything
// is installed, and chosen anew by the user when the configured one cannot be used.

#include <functional>
#include <string>

namespace quenby {

struct Options;

// Writes and tests the cabinet in the working folder, creating the folder or asking the user for
// another until one works. True when the folder is ready (the log then goes to it); false when the
// user gave up or the cabinet test failed. User-interface thread.
bool PrepareTargetPath(Options& options);

// Shows the folder browser (title, status and OK follow the folder test of each selection), opened
// at `start` or the nearest folder above it that exists, and returns the chosen folder, or empty
// when the user cancelled.
std::string BrowseForFolder(Options& options, const std::string& start);
// Replaces the browser (tests); an empty function restores it. Returns the previous one.
using FolderBrowser = std::function<std::string(Options& options, const std::string& start)>;
FolderBrowser SetFolderBrowser(FolderBrowser browser);

// Asks for a new working folder until the user chooses one (returned with "TarvoSFX_Data"
// appended and created, ending with a separator) or confirms giving up (empty).
std::string ChooseWorkingFolder(Options& options);

// Whether a working folder may be trusted with installers: owned by this user and not writable
// by others.
bool IsPrivateFolder(const std::string& folder);

}  // namespace quenby
