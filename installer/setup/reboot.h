#pragma once
// Restarting the computer and going on afterwards: the RunOnce value (an autostart entry here)
// that starts the set-up program again after the restart, the continuation file it reads then, and
// the resume shortcut on the desktop with which a user continues an installation later.

#include "platform/base/wintypes.h"

#include <functional>
#include <string>

namespace quenby {

struct Options;

// Name of the RunOnce value (the autostart entry's name).
inline constexpr const char* kRunOnceValueName = "pvdownloaderreboot";

// The one way the program asks the system to restart: systemd's logind through
// `systemctl reboot` (or the program $VELBROOK_RESTART_COMMAND names, for a machine that is a
// stand-in). Returns whether the request was accepted. Tests put a recorder here; an
// empty function restores the default. Returns the previous one.
using RestartRequest = std::function<bool()>;
RestartRequest SetRestartRequest(RestartRequest request);

// Nothing to enable here: logind decides whether the user may restart. True.
bool EnableShutdownPrivilege();
// Logs and asks the system to restart; the caller carries on until the system ends the process.
void RestartComputer(Options& options);

// The resume shortcut's file: "<product> Setup" on the current user's desktop folder.
std::string ResumeShortcutPath(const std::string& productName);
// Writes the continuation file into the folder and makes the resume shortcut; S_OK, or the
// failure of the shortcut.
HRESULT WriteContinuation(Options& options, const std::string& folder, const std::string& productName);
// Deletes the resume shortcut; a missing one is no error.
HRESULT DeleteResumeShortcut(const std::string& productName);
// Registers (continue) or removes the continuation, then asks for the restart.
void ForceRebootNow(Options& options, bool continueAfterRestart);

}  // namespace quenby
