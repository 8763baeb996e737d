// The running instance's side of the hand-over: answers on the endpoint's thread, work on the
// GUI thread outside modal dialogs.
#include "app/frame/instance_messages_desk.h"

#include "app/command_line/command_line.h"
#include "app/tracer/event_tracer.h"
#include "ui/framework/controls/framework_utils.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <algorithm>
#include <atomic>
#include <deque>

namespace {

std::atomic<bool> g_acceptingHandOvers{false};
std::atomic<bool> g_closeBegun{false};

// Counts the modal dialogs open and holds the jobs that wait for none to be.
class ModalDialogGate : public wxModalDialogHook {
public:
    static ModalDialogGate& Get() {
        // Never destroyed: the toolkit's list of hooks may be gone before static destructors run.
        static ModalDialogGate* gate = [] {
            auto* made = new ModalDialogGate;
            made->Register();
            return made;
        }();
        return *gate;
    }

    void Run(std::function<void()> job) {
        jobs_.push_back(std::move(job));
        Flush();
    }

    void EndAll() {
        ending_ = true;
        // The newest first: an older one's loop cannot end while a newer one runs inside it.
        for (auto dialog = open_.rbegin(); dialog != open_.rend(); ++dialog)
            tarvo::ui::EndDialogAsCancelled(*dialog);
    }
    bool IsEnding() const { return ending_; }
    bool HasOpen() const { return !open_.empty(); }
    void ShowAgain() { ending_ = false; }
    void SetWatcher(std::function<void()> watcher) { watcher_ = std::move(watcher); }

protected:
    int Enter(wxDialog* dialog) override {
        if (ending_)
            return wxID_CANCEL;
        open_.push_back(dialog);
        if (watcher_)
            watcher_();
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        const auto found = std::find(open_.begin(), open_.end(), dialog);
        if (found == open_.end())
            return;
        open_.erase(found);
        if (open_.empty() && !jobs_.empty() && wxTheApp)
            wxTheApp->CallAfter([] { Get().Flush(); });
    }

private:
    void Flush() {
        // A job that runs an event loop of its own must not start the next one inside it.
        if (flushing_)
            return;
        flushing_ = true;
        while (open_.empty() && !jobs_.empty()) {
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            job();
        }
        flushing_ = false;
    }

    std::vector<wxDialog*> open_;
    bool ending_ = false;
    bool flushing_ = false;
    std::deque<std::function<void()>> jobs_;
    std::function<void()> watcher_;
};

}  // namespace

void TrackModalDialogs() {
    ModalDialogGate::Get();
}

void RunOutsideModalDialogs(std::function<void()> job) {
    ModalDialogGate::Get().Run(std::move(job));
}

void EndModalDialogs() {
    ModalDialogGate::Get().EndAll();
}

bool AreModalDialogsEnded() {
    return ModalDialogGate::Get().IsEnding();
}

bool IsModalDialogOpen() {
    return ModalDialogGate::Get().HasOpen();
}

void Tests_ShowModalDialogsAgain() {
    ModalDialogGate::Get().ShowAgain();
}

void SetModalDialogWatcher(std::function<void()> watcher) {
    ModalDialogGate::Get().SetWatcher(std::move(watcher));
}

void SetAcceptingHandOvers(bool accepting) {
    g_acceptingHandOvers = accepting;
}

bool IsAcceptingHandOvers() {
    return g_acceptingHandOvers;
}

void SetCloseBegun(bool begun) {
    g_closeBegun = begun;
}

bool IsCloseBegun() {
    return g_closeBegun;
}

wxString HandedOverText(std::span<const std::uint8_t> data) {
    const auto end = std::find(data.begin(), data.end(), std::uint8_t{0});
    return ArgumentFromBytes(std::string_view(reinterpret_cast<const char*>(data.data()),
                                              static_cast<std::size_t>(end - data.begin())));
}

HandOverDesk::HandOverDesk(Actions actions)
    : actions_(std::move(actions)), self_(std::make_shared<HandOverDesk*>(this)) {
    TrackModalDialogs();
}

HandOverDesk::~HandOverDesk() {
    *self_ = nullptr;
    RefuseQueued();
}

void HandOverDesk::Post(std::function<void(HandOverDesk&)> job) {
    if (!wxTheApp)
        return;
    wxTheApp->CallAfter([self = self_, job = std::move(job)] {
        if (*self)
            job(**self);
    });
}

LRESULT HandOverDesk::AnswerProbe(const platform::messages::Message& message) {
    if (!IsAcceptingHandOvers())
        return IsCloseBegun() ? kInstanceProbeClosing : 0;
    if (message.wParam == kProbeBringForward)
        Post([](HandOverDesk& desk) {
            if (desk.actions_.comeForward)
                desk.actions_.comeForward();
        });
    return kInstanceProbeAnswer;
}

bool HandOverDesk::AnswerAtOnce(const platform::messages::Message& message, UINT probeMessage,
                                const platform::messages::Reply& reply) {
    // Whatever the GUI thread is doing (asking its close question, say), a start hears at once.
    if (message.message == probeMessage && probeMessage != 0) {
        reply.Send(AnswerProbe(message));
        return true;
    }
    if (!IsAcceptingHandOvers())
        return false;
    if (message.message == WM_COPYDATA && message.wParam == kCommandLineHandOver) {
        {
            std::lock_guard lock(mutex_);
            queued_.push_back({message.data, reply});
        }
        Post([reply](HandOverDesk& desk) {
            EventTracer::TraceText("PdfMainFrame - a handed-over command line is queued");
            // Held up by a dialog here (another start's box, one the user opened): the start
            // says that it waits rather than wait without a word.
            if (IsModalDialogOpen()) {
                EventTracer::TraceText("PdfMainFrame - a handed-over command line waits for a dialog");
                reply.SendInterim(kHandOverHeld);
            }
            auto self = desk.self_;
            RunOutsideModalDialogs([self] {
                if (*self)
                    (*self)->TakeQueued();
            });
        });
        return true;
    }
    return false;
}

void HandOverDesk::TakeQueued() {
    std::vector<Queued> taken;
    {
        std::lock_guard lock(mutex_);
        taken.swap(queued_);
    }
    // The work may run event loops (its boxes) in which a close takes this desk down.
    const std::shared_ptr<HandOverDesk*> self = self_;
    const Actions actions = actions_;
    // One at a time, each a piece of work of its own.
    for (Queued& handOver : taken) {
        // A close has begun (a signal's, say): the start learns that nothing of it was done.
        if (!*self || !IsAcceptingHandOvers()) {
            handOver.reply.Send(0);
            continue;
        }
        // A box the work raises waits for the user, however long: the start hears of it at once.
        auto asked = std::make_shared<bool>(false);
        SetModalDialogWatcher([reply = handOver.reply, asked] {
            if (*asked)
                return;
            *asked = true;
            EventTracer::TraceText("PdfMainFrame - a handed-over command line waits for the user");
            reply.SendInterim(kHandOverWaiting);
        });
        struct Unwatch {
            ~Unwatch() { SetModalDialogWatcher(nullptr); }
        } unwatch;
        HandOverOutcome outcome;
        if (actions.runHandOver)
            outcome = actions.runHandOver(HandedOverText(handOver.bytes));
        SetModalDialogWatcher(nullptr);
        handOver.reply.Send(outcome.done ? kHandOverTaken : kHandOverFailed,
                            (outcome.done ? outcome.said : outcome.reason).utf8_string());
        // A box of the work's own has told the user already.
        if (!outcome.done && !*asked && actions.reportFailure && *self)
            actions.reportFailure(outcome.reason);
    }
}

void HandOverDesk::RefuseQueued() {
    std::vector<Queued> refused;
    {
        std::lock_guard lock(mutex_);
        refused.swap(queued_);
    }
    for (const Queued& handOver : refused)
        handOver.reply.Send(0);
}
