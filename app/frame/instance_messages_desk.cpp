// The running instance's side of the hand-over: answers on the endpoint's thread, work on the
// GUI thread outside modal dialogs.
#include "app/frame/instance_messages_desk.h"

#include "app/command_line/command_line.h"

#include <wx/app.h>
#include <wx/modalhook.h>

#include <algorithm>
#include <atomic>
#include <deque>

namespace {

std::atomic<bool> g_acceptingHandOvers{false};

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

protected:
    int Enter(wxDialog*) override {
        ++open_;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {
        if (open_ > 0 && --open_ == 0 && !jobs_.empty() && wxTheApp)
            wxTheApp->CallAfter([] { Get().Flush(); });
    }

private:
    void Flush() {
        // A job that runs an event loop of its own must not start the next one inside it.
        if (flushing_)
            return;
        flushing_ = true;
        while (open_ == 0 && !jobs_.empty()) {
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            job();
        }
        flushing_ = false;
    }

    int open_ = 0;
    bool flushing_ = false;
    std::deque<std::function<void()>> jobs_;
};

}  // namespace

void TrackModalDialogs() {
    ModalDialogGate::Get();
}

void RunOutsideModalDialogs(std::function<void()> job) {
    ModalDialogGate::Get().Run(std::move(job));
}

void SetAcceptingHandOvers(bool accepting) {
    g_acceptingHandOvers = accepting;
}

bool IsAcceptingHandOvers() {
    return g_acceptingHandOvers;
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
}

void HandOverDesk::Post(std::function<void(HandOverDesk&)> job) {
    if (!wxTheApp)
        return;
    wxTheApp->CallAfter([self = self_, job = std::move(job)] {
        if (*self)
            job(**self);
    });
}

std::optional<LRESULT> HandOverDesk::AnswerAtOnce(const platform::messages::Message& message,
                                                  UINT probeMessage) {
    if (!IsAcceptingHandOvers())
        return std::nullopt;
    if (message.message == probeMessage && probeMessage != 0) {
        if (message.wParam == kProbeBringForward)
            Post([](HandOverDesk& desk) {
                if (desk.actions_.comeForward)
                    desk.actions_.comeForward();
            });
        return kInstanceProbeAnswer;
    }
    if (message.message == WM_COPYDATA && message.wParam == kCommandLineHandOver) {
        {
            std::lock_guard lock(mutex_);
            queued_.push_back(message.data);
        }
        Post([](HandOverDesk& desk) {
            auto self = desk.self_;
            RunOutsideModalDialogs([self] {
                if (*self)
                    (*self)->TakeQueued();
            });
        });
        return kHandOverTaken;
    }
    return std::nullopt;
}

void HandOverDesk::TakeQueued() {
    std::vector<std::vector<std::uint8_t>> taken;
    {
        std::lock_guard lock(mutex_);
        taken.swap(queued_);
    }
    // One at a time: each command line replaces the files the one before it named.
    for (const auto& bytes : taken) {
        if (actions_.takeCommandLine)
            actions_.takeCommandLine(HandedOverText(bytes));
        if (actions_.runPostStartWork)
            actions_.runPostStartWork();
    }
}
