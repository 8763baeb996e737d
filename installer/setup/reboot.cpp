#include "installer/setup/reboot.h"

#include "installer/core/continuation.h"
#include "installer/core/installer_log.h"
#include "installer/wizard/messages.h"
#include "installer/core/options.h"
#include "installer/core/translation.h"

#include "platform/desktop/autostart.h"
#include "platform/storage/folders.h"
#include "platform/process/process.h"
#include "platform/desktop/shortcut.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace quenby {

namespace fs = std::filesystem;
namespace folders = platform::folders;

namespace {

std::mutex g_restartLock;
RestartRequest g_restart;

// systemctl from the system's own folders, never from the search path: the program may run with
// administrator rights. A machine scope that stands in for the computer (tests, trial runs) names
// its own restart program in $VELBROOK_RESTART_COMMAND, which is run without arguments instead.
bool AskSystemdToRestart() {
    if (const char* standIn = std::getenv("VELBROOK_RESTART_COMMAND"); standIn && *standIn) {
        DWORD code = 1;
        return platform::RunAndWait(standIn, {}, 60000, code) == platform::WAIT_OBJECT_0 && code == 0;
    }
    for (const char* program : {"/usr/bin/systemctl", "/bin/systemctl"}) {
        if (access(program, X_OK) != 0)
            continue;
        DWORD code = 1;
        return platform::RunAndWait(program, {"reboot"}, 60000, code) == platform::WAIT_OBJECT_0 && code == 0;
    }
    return false;
}

std::string ShortcutName(const std::string& productName) {
    return productName + " Setup";
}

// The desktop the current user sees. Linux has no desktop shared by all users (the machine
// folder's stands in for a folder, but no desktop shows it), so an elevated run puts the shortcut
// on the desktop of the account it runs as, like the program's other desktop entries.
fs::path Desktop() {
    return folders::Get(folders::SpecialFolder::Desktop);
}

// The arguments the next start takes as its folder; quoted, so a folder with blanks stays whole.
std::string FolderArgument(const std::string& folder) {
    return folder.empty() ? std::string() : "\"" + folder + "\"";
}

}  // namespace

RestartRequest SetRestartRequest(RestartRequest request) {
    std::lock_guard lock(g_restartLock);
    RestartRequest previous = std::move(g_restart);
    g_restart = std::move(request);
    return previous;
}

bool EnableShutdownPrivilege() {
    return true;
}

void RestartComputer(Options& options) {
    WriteLog(options, "Reboot the machine ...");
    EnableShutdownPrivilege();
    RestartRequest request;
    {
        std::lock_guard lock(g_restartLock);
        request = g_restart;
    }
    const bool accepted = request ? request() : AskSystemdToRestart();
    if (!accepted)
        WriteLog(options, "The system did not accept the restart request.");
}

std::string ResumeShortcutPath(const std::string& productName) {
    return (Desktop() / (ShortcutName(productName) + platform::shortcut::kExtension)).string();
}

HRESULT WriteContinuation(Options& options, const std::string& folder, const std::string& productName) {
    if (!WriteContinuationFile(options, folder)) {
        WriteLog(options, "Excecption: Cannot write options to file");
        WriteLog(options, (fs::path(folder) / ContinuationFileName(options)).string());
    }
    const fs::path desktop = Desktop();
    if (desktop.empty())
        return E_FAIL;
    platform::shortcut::ShellLink link;
    link.SetDescription(ShortcutName(productName));
    if (!folder.empty())
        link.SetArguments(FolderArgument(folder));
    HRESULT hr = link.SetPath(folders::ModulePath());
    if (FAILED(hr))
        return hr;
    // The desktop folder may not exist yet in a fresh account; the shell's folder always does.
    std::error_code ec;
    fs::create_directories(desktop, ec);
    hr = link.Save(ResumeShortcutPath(productName));
    if (FAILED(hr))
        WriteLog(options, "The resume shortcut cannot be written: " + ResumeShortcutPath(productName));
    return hr;
}

HRESULT DeleteResumeShortcut(const std::string& productName) {
    const fs::path desktop = Desktop();
    if (desktop.empty())
        return E_FAIL;
    platform::shortcut::DeleteLink(desktop / (ShortcutName(productName) + platform::shortcut::kExtension));
    return S_OK;
}

void ForceRebootNow(Options& options, bool continueAfterRestart) {
    const std::string program = folders::ModulePath().string();
    if (continueAfterRestart) {
        const DWORD set = platform::autostart::SetRunOnce(kRunOnceValueName, program,
                                                          FolderArgument(options.workingFolder));
        if (set != ERROR_SUCCESS) {
            WriteLog(options, "The RunOnce protected. Create the shortcut on the user's Desktop.");
            QuenbyMessageBox(Translation::LoadString(72), options.LabelProductName(), kMbOk);
        }
        WriteContinuation(options, options.workingFolder, options.productName);
        // The program ends after this: its clean-up must keep the shortcut, the continuation and
        // the files the next run goes on with, as it does for a user who chose to resume later.
        options.createResumeShortcut = true;
    } else {
        platform::autostart::DeleteRunOnce(kRunOnceValueName);
        DeleteResumeShortcut(options.productName);
    }
    RestartComputer(options);
}

}  // namespace quenby
