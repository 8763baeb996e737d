#pragma once
// How the running instance takes hand-overs without its GUI thread: the probe and a hand-over are
// answered at once on the endpoint's thread, and the work is queued for the GUI thread, which
// does it outside any modal dialog.

#include "app/frame/instance_messages.h"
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

// Whether the process's main frame answers probes and takes hand-overs: set once its start-up
// has ended, cleared when it begins to close. Read from any thread.
void SetAcceptingHandOvers(bool accepting);
bool IsAcceptingHandOvers();

// The hand-over's bytes up to the first NUL or their end, as the program reads its arguments.
wxString HandedOverText(std::span<const std::uint8_t> data);

// The main frame's desk for the probe and hand-overs, answered on the endpoint's thread.
class HandOverDesk {
public:
    struct Actions {
        std::function<void()> comeForward;                     // on the GUI thread
        std::function<void(const wxString&)> takeCommandLine;  // on the GUI thread, no modal open
        std::function<void()> runPostStartWork;                // after each command line taken
    };
    explicit HandOverDesk(Actions actions);
    ~HandOverDesk();
    HandOverDesk(const HandOverDesk&) = delete;
    HandOverDesk& operator=(const HandOverDesk&) = delete;

    // On the endpoint's thread: the probe's answer, and a hand-over's once it is queued; nullopt
    // for every other message (the GUI thread answers those). Nothing is answered while the
    // process does not accept hand-overs.
    std::optional<LRESULT> AnswerAtOnce(const platform::messages::Message& message, UINT probeMessage);
    // On the GUI thread: hands the queued command lines to the actions; what a modal dialog
    // holds up waits until it closes.
    void TakeQueued();

private:
    // Queues a job for the GUI thread; this desk may be gone when it runs.
    void Post(std::function<void(HandOverDesk&)> job);

    Actions actions_;
    std::mutex mutex_;
    std::vector<std::vector<std::uint8_t>> queued_;  // the hand-overs' bytes
    std::shared_ptr<HandOverDesk*> self_;            // cleared when the desk goes
};
