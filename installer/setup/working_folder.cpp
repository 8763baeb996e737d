#include "installer/setup/working_folder.h"

#include "installer/wizard/folder_browser_dialog.h"
#include "installer/wizard/gui.h"
#include "installer/core/installer_log.h"
#include "installer/wizard/messages.h"
#include "installer/core/options.h"
#include "installer/setup/sfx_cabinet.h"
#include "installer/setup/system_queries.h"
#include "installer/core/translation.h"
#include "installer/package_runner/runner_command_line.h"

#include <algorithm>
#include <filesystem>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace quenby {

namespace fs = std::filesystem;

namespace {

FolderBrowser& Browser() {
    static FolderBrowser browser;
    return browser;
}

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string WithOneTrailingSeparator(const std::string& path) {
    return WithoutTrailingSeparators(path) + "/";
}

// A folder that exists, is private to this user and passes the folder test with the needed space.
bool IsUsable(Options& options, const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    if (!IsPrivateFolder(folder)) {
        WriteLog(options, "The folder belongs to another user or others may write to it: " + folder);
        return false;
    }
    return TestFolderSpace(options, folder, GetWorkingFolderSpace(options)) == 0;
}

}  // namespace

bool IsPrivateFolder(const std::string& folder) {
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && info.st_uid == geteuid() && (info.st_mode & 0022) == 0;
}

namespace {

// A folder this run made, which a permissive umask left open to others, is closed to them. A folder
// that was open before may hold anything others put there: it is not made private, and not used.
void ClosePrivateFolder(Options& options, const std::string& path) {
    const std::string folder = WithoutTrailingSeparators(path);
    if (std::find(options.createdFolders.begin(), options.createdFolders.end(), folder) ==
        options.createdFolders.end())
        return;
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0 && info.st_uid == geteuid() && (info.st_mode & 0022) != 0)
        chmod(folder.c_str(), info.st_mode & 07755);
}

// A run killed while it unpacked leaves the temporary files its replacements write under hidden
// names (".penvale.ini.<random>.part"). The working folder is this user's and one run at a time
// uses it (the single-instance lock), so whatever such file is there is a leftover.
void SweepKilledRunFiles(Options& options, const std::string& folder) {
    std::error_code ec;
    std::vector<fs::path> leftovers;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 6 && name.front() == '.' && name.ends_with(".part") && it->is_regular_file(ec))
            leftovers.push_back(it->path());
    }
    for (const fs::path& file : leftovers) {
        if (fs::remove(file, ec))
            WriteLog(options, "Removed what a stopped run left: " + file.string());
    }
}

}  // namespace

bool PrepareTargetPath(Options& options) {
    WriteLog(options, "Test the target path: " + WithOneTrailingSeparator(options.workingFolder));
    std::string folder = WithoutTrailingSeparators(options.workingFolder);
    if (!IsUsable(options, folder)) {
        for (;;) {
            if (CreateFolderChain(options, folder) == 1) {
                ClosePrivateFolder(options, folder);
                if (IsPrivateFolder(folder))
                    break;
            }
            WriteLog(options, "Could not create new directory." + folder);
            WriteLog(options, "Get as target path a temporary path: " + options.tempFolder);
            const std::string chosen = ChooseWorkingFolder(options);
            if (chosen.empty())
                return false;
            folder = WithOneTrailingSeparator(chosen);
            options.workingFolder = folder;
            ClosePrivateFolder(options, folder);
            if (IsUsable(options, folder))
                break;
        }
    }
    folder = WithOneTrailingSeparator(folder);
    options.workingFolder = folder;
    SweepKilledRunFiles(options, folder);
    if (TestCabinet(options, folder + kCabinetFileName) != 1)
        return false;
    WriteLog(options, "Target path is correct: " + folder);
    options.logReady = true;
    return true;
}

std::string BrowseForFolder(Options& options, const std::string& start) {
    if (Browser())
        return Browser()(options, start);
    if (!EnsureGui())
        return {};
    return ShowFolderBrowserDialog(options, GetMainWindow(), start);
}

FolderBrowser SetFolderBrowser(FolderBrowser browser) {
    FolderBrowser previous = std::move(Browser());
    Browser() = std::move(browser);
    return previous;
}

std::string ChooseWorkingFolder(Options& options) {
    std::string result;
    for (;;) {
        const std::string chosen = BrowseForFolder(options, options.workingFolder);
        if (!chosen.empty()) {
            result =
                (fs::path(WithoutTrailingSeparators(chosen)) / runner::kWorkingFolderName).string() + "/";
            CreateFolderChain(options, result);
            break;
        }
        options.cancelPending = true;
        const int answer = QuenbyMessageBox(Translation::LoadString(74), options.LabelProductName(),
                                            kMbYesNo | kMbIconQuestion);
        // Only No shows the browser again: a box that cannot be shown must not loop.
        if (answer != kIdNo)
            break;
    }
    options.cancelPending = false;
    return result;
}

}  // namespace quenby
