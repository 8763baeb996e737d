#pragma once
// The starting side of the single-instance handshake: finding a running instance of the
// program through its main frame's endpoint, and handing it this start's command line.

#include <wx/string.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {
class StartLock;
}

// Starts take turns: waits (bounded) until no other start of the program is under way and takes
// `lock`, which a start keeps until it answers probes as the running instance or has handed its
// command line over. False when the wait ran out (or the lock cannot be had): the start goes on
// without its turn.
bool AwaitTurnToStart(platform::StartLock& lock);

// The endpoint of the running instance whose main frame answered the probe (its start-up has
// ended); nullopt when none did within the probe's time. With bringForward the instance restores
// and raises its window.
std::optional<std::string> InstanceProbe(bool bringForward);

// Hands the arguments (program path first) to the instance at `endpoint`: relative file names
// made absolute against this process's folder, sent as UTF-8 bytes. Waits (bounded) until the
// instance has done the work and answers with this start's exit code: 0 when every file opened,
// 2 when some did not (the instance told the user why), 1 when the instance did not take them
// (it closed first, say); the last two also say so on the standard error.
int HandOverCommandLine(const std::string& endpoint, const std::vector<wxString>& arguments);

// When the private runtime folder that single instance needs cannot be had, says so once on the
// standard error and in the application log, naming the folder and why: every start then opens
// a window of its own.
void SayWhenNoInstanceChannel();
