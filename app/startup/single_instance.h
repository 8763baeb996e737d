#pragma once
// The starting side of the single-instance handshake: finding a running instance of the
// program through its main frame's endpoint, and handing it this start's command line.

#include <wx/string.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class StartLock;
}

// The user's one program holds its claim (`claim`, a lock in the runtime folder) from the first
// step of its start until its process ends. A start takes it, or finds the program that holds it
// and waits while that program starts or closes (saying once, while it closes, that it waits, and
// once, when it does not answer, which process that is); it never becomes a second program.
struct StartClaim {
    enum class Outcome {
        Claimed,    // this start is the user's program
        Found,      // `endpoint` is the running program, which takes work
        Unclaimed,  // the claim cannot be had here (no safe runtime folder): no program answered
        CutShort,   // `cutShort` said so while the start waited
    };
    Outcome outcome = Outcome::Unclaimed;
    std::string endpoint;
    // The program found does not hold the claim (this start could take it): nothing says when it
    // will take work, so it is no program to wait for.
    bool unclaimedProgram = false;
};
// What a start has said while it waited for the program, so that it says each thing once.
struct StartWaitSaid {
    bool closing = false;   // the program closes: the start waits
    bool noAnswer = false;  // the program does not answer: the start waits
};
// With bringForward the program found restores and raises its window. `cutShort` is asked while
// the start waits. While the program does not answer, a close signal ends the start at once.
StartClaim ClaimOrFindProgram(platform::StartLock& claim, bool bringForward,
                              const std::function<bool()>& cutShort, StartWaitSaid& said);
// Says once that the program is closing and that this start waits until it takes work again or
// has ended.
void SayProgramCloses(StartWaitSaid& said);
// A process that runs the program (not a test's application object) keeps the claim it let go of
// until the process ends: what its exit still writes (the registry's file) is written before
// another start becomes the program.
void KeepClaimUntilProcessEnds();
// Lets go of `claim`: now, or as the process ends (see KeepClaimUntilProcessEnds).
void LetGoOfClaim(std::unique_ptr<platform::StartLock>& claim);

// Hands the arguments (program path first) to the instance at `endpoint`: relative file names
// made absolute against this process's folder, sent as UTF-8 bytes. Waits (bounded) until the
// instance has done the work and answers with this start's exit code: 0 when every file opened,
// 2 when some did not (the instance told the user why, which the standard error repeats). None
// when the instance did not take the work (it began to close, or ended, before it began it):
// nothing of it was done, and the start goes back to the claim.
std::optional<int> HandOverCommandLine(const std::string& endpoint, const std::vector<wxString>& arguments);
// Says that the program did not take this start's command line and that nothing of it was done.
void SayHandOverRefused();

// When the private runtime folder that single instance needs cannot be had, says so once on the
// standard error and in the application log, naming the folder and why: every start then opens
// a window of its own.
void SayWhenNoInstanceChannel();
