#pragma once
// How the running instance takes hand-overs without its GUI thread: the probe is answered at once
// on the endpoint's thread, a hand-over is queued for the GUI thread, which does it outside any
// modal dialog and answers it once its work is done (or refuses it when the program closes
// first).

#include "app/frame/instance_messages.h"
#include "app/frame/main_frame_host.h"
#include "platform/ipc/messages.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

// Starts counting the modal dialogs that open, which RunOutsideModalDialogs needs to know of:
// call before any can open. Call on the GUI thread.
void TrackModalDialogs();
// Runs `job` on the GUI thread once no modal dialog is open (at once when none is); jobs run in
// the order given. Call on the GUI thread.
void RunOutsideModalDialogs(std::function<void()> job);
// For a close that must happen whatever is on screen: the modal dialogs open now end as by their
// cancel answer, and any opened from now on returns that answer at once without showing. Call on
// the GUI thread.
void EndModalDialogs();
// Whether EndModalDialogs was called (message boxes are then not shown either).
bool AreModalDialogsEnded();
// Whether a modal dialog is open now. Call on the GUI thread.
bool IsModalDialogOpen();
// Tests: shows modal dialogs again.
void Tests_ShowModalDialogsAgain();
// Called on the GUI thread as each modal dialog opens (not those a close signal ends at once);
// empty: none. Call on the GUI thread.
void SetModalDialogWatcher(std::function<void()> watcher);

// Whether the process's main frame answers probes and takes hand-overs: set once its start-up
// has ended, cleared when it begins to close. Read from any thread.
void SetAcceptingHandOvers(bool accepting);
bool IsAcceptingHandOvers();
// Whether the process has begun to close (a close it asks about counts until it is cancelled):
// the probe says so. Read from any thread.
void SetCloseBegun(bool begun);
bool IsCloseBegun();

// The hand-over's bytes up to the first NUL or their end, as the program reads its arguments.
wxString HandedOverText(std::span<const std::uint8_t> data);

// The main frame's desk for the probe and hand-overs, answered on the endpoint's thread.
class HandOverDesk {
public:
    struct Actions {
        std::function<void()> comeForward;  // on the GUI thread
        // The work of one command line, on the GUI thread with no modal dialog open.
        std::function<HandOverOutcome(const wxString&)> runHandOver;
        // Once the start has its answer: tells the user here why its work failed, unless a box
        // the work raised has told them.
        std::function<void(const wxString& reason)> reportFailure;
    };
    explicit HandOverDesk(Actions actions);
    ~HandOverDesk();
    HandOverDesk(const HandOverDesk&) = delete;
    HandOverDesk& operator=(const HandOverDesk&) = delete;

    // On the endpoint's thread: answers the probe, or queues a hand-over, whose answer goes
    // through `reply` once its work is done (a modal dialog open here when it reaches the GUI
    // thread first tells the start that it waits); false for every other message (the GUI thread
    // answers those), and for a hand-over while the process does not accept hand-overs.
    bool AnswerAtOnce(const platform::messages::Message& message, UINT probeMessage,
                      const platform::messages::Reply& reply);
    // The probe's answer (0 while the process starts, kInstanceProbeClosing once its close has
    // begun); with bring-forward the frame comes forward. Any thread.
    LRESULT AnswerProbe(const platform::messages::Message& message);
    // On the GUI thread: hands the queued command lines to the actions and answers each once its
    // work is done, with why it failed when it did; what a modal dialog holds up waits until it
    // closes. A modal dialog that opens during the work (a box it raised) first tells the start
    // that its work waits for the user here. Once the process no longer accepts hand-overs, what
    // is still queued is refused.
    void TakeQueued();
    // Answers every queued hand-over "not taken": the program closes before doing them.
    void RefuseQueued();

private:
    // Queues a job for the GUI thread; this desk may be gone when it runs.
    void Post(std::function<void(HandOverDesk&)> job);

    Actions actions_;
    std::mutex mutex_;
    struct Queued {
        std::vector<std::uint8_t> bytes;
        platform::messages::Reply reply;
    };
    std::vector<Queued> queued_;
    std::shared_ptr<HandOverDesk*> self_;  // cleared when the desk goes
};
