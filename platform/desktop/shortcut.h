#pragma once
// Shell links (desktop and resume shortcuts) as freedesktop desktop entries: a ".desktop" file of
// type Application whose Exec line starts the target with the arguments. The icon index of the
// original has no meaning for a desktop entry; it is kept in "X-<company>-IconIndex" so a link
// reads back as it was saved. Results are HRESULTs, as the shell link's are; nothing logs.

#include "platform/base/wintypes.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::shortcut {

// The file name ending that stands in for ".lnk".
inline constexpr char kExtension[] = ".desktop";

class ShellLink {
public:
    // E_INVALIDARG for an empty target.
    HRESULT SetPath(const std::filesystem::path& target);
    // Command-line text: blanks separate arguments, double quotes group blanks into one.
    HRESULT SetArguments(std::string_view arguments);
    HRESULT SetIconLocation(const std::filesystem::path& icon, int index);
    HRESULT SetWorkingDirectory(const std::filesystem::path& folder);
    HRESULT SetDescription(std::string_view description);
    // The file types the target opens ("application/pdf;"): the entry declares them and its Exec
    // line ends in "%F", which the launcher replaces by the files it is asked to open.
    HRESULT SetMimeTypes(std::string_view mimeTypes);

    const std::filesystem::path& Path() const { return target_; }
    const std::string& Arguments() const { return arguments_; }
    const std::filesystem::path& IconPath() const { return icon_; }
    int IconIndex() const { return iconIndex_; }
    const std::filesystem::path& WorkingDirectory() const { return workingDir_; }
    const std::string& Description() const { return description_; }
    const std::string& MimeTypes() const { return mimeTypes_; }

    // Writes the entry to `file` (its name without the ending is the entry's name) through a
    // temporary file in the same folder, executable as desktops want launchers to be. The folder
    // is not created: HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) when it is missing; E_FAIL without
    // a target; HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) when it cannot be written.
    HRESULT Save(const std::filesystem::path& file) const;
    // Reads an entry written by Save (or a hand-written one of the same keys); on failure the
    // link is unchanged: HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), or
    // HRESULT_FROM_WIN32(ERROR_BAD_FORMAT) for a file that is no application entry.
    HRESULT Load(const std::filesystem::path& file);

private:
    std::filesystem::path target_;
    std::string arguments_;
    std::filesystem::path icon_;
    int iconIndex_ = 0;
    std::filesystem::path workingDir_;
    std::string description_;
    std::string mimeTypes_;
};

// Deletes a shortcut file, as the shell's file deletion does for one file: ERROR_SUCCESS,
// ERROR_FILE_NOT_FOUND when it is missing, ERROR_ACCESS_DENIED for a folder (never removed) or a
// file that cannot be deleted.
DWORD DeleteLink(const std::filesystem::path& file);

// The folders whose desktop entries every user's desktop lists: "applications" in each folder of
// $XDG_DATA_DIRS (entries that are not absolute are skipped), in its order; by default
// /usr/local/share/applications, then /usr/share/applications. Linux has no desktop folder
// shared by all users, so an all-users shortcut goes into the first of these that takes it.
std::vector<std::filesystem::path> CommonApplicationFolders();

// The argument vector of command-line text (the rule of SetArguments).
std::vector<std::string> SplitArguments(std::string_view arguments);

}  // namespace platform::shortcut
