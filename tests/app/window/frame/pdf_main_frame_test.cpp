// The program's main window is the framework's main frame: it hosts the docking workspace and
// the dock bars, its close box goes to the application's orderly close, and menu ids run only
// enabled commands.
#include "app/frame/instance_messages.h"
#include "app/frame/instance_messages_desk.h"
#include "app/frame/main_frame_host.h"
#include "app/frame/pdf_main_frame.h"
#include "platform/ipc/messages.h"
#include "tests/support/window_test.h"
#include "ui/commands/core/command.h"
#include "ui/framework/docking/dock_bar.h"
#include "ui/framework/documents/docs_panes_place_holder.h"
#include "ui/framework/frame/main_client_window.h"
#include "ui/framework/docking/panes_place_holder.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/weakref.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace tarvo::ui;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;

namespace {

class Host : public MainFrameHost {
public:
    void CloseFromFrame() override { ++closeAsked; }
    bool CloseApplication() override {
        ++closeApplication;
        return true;
    }
    void ShowMainFrame() override {}
    bool RunPostStartWork() override {
        events.push_back("work");
        return workDone;
    }
    bool IsStartupComplete() override { return startupComplete; }
    HandOverOutcome RunHandedOverCommandLine(const wxString& line) override {
        events.push_back("take " + line);
        if (raiseBox) {
            // A box the work raises, which its user answers a moment later.
            wxDialog box(nullptr, wxID_ANY, "box");
            wxTheApp->CallAfter([&box] { box.EndModal(wxID_OK); });
            box.ShowModal();
            events.push_back("answered");
        }
        return {workDone, workDone ? wxString() : wxString::FromUTF8("Команда FileOpen: no such file"),
                wxString()};
    }
    void ReportHandOverFailure(const wxString& reason) override { events.push_back("report " + reason); }
    int closeAsked = 0;
    int closeApplication = 0;
    bool startupComplete = false;
    bool workDone = true;
    bool raiseBox = false;
    std::vector<wxString> events;
};

class CountingCommand : public commands::Command {
public:
    CountingCommand(const wxString& name, bool enabled) : Command(name, "Test"), enabled_(enabled) {}
    wxBitmapBundle GetIcon(int) override { return {}; }
    bool IsEnabled() override { return enabled_; }
    bool IsChecked() override { return false; }
    wxString GetMenuText() override { return GetName(); }
    wxString GetHint() override { return {}; }
    void Execute() override { ++runs; }
    int runs = 0;

private:
    bool enabled_;
};

TEST(PdfMainFrame, HostsTheWorkspaceAndTheDockBars) {
    Host host;
    auto* frame = new PdfMainFrame("penvale", host);
    wxWeakRef<wxWindow> weak = frame;
    EXPECT_EQ(layout::GetMainFrame(), frame);
    ASSERT_NE(frame->GetClientWindow(), nullptr);
    EXPECT_EQ(layout::MainClientWindow::Get(), frame->GetClientWindow());
    EXPECT_NE(layout::TabbedDocsPanesPlaceHolder::Get(), nullptr);
    for (int orientation = 0; orientation < 4; ++orientation)
        EXPECT_EQ(frame->GetDockBar(orientation), layout::DockBar::FromOrientation(orientation));
    EXPECT_EQ(frame->GetLayoutManager(), frame->GetClientWindow()->GetPanesPlaceHolder());

    frame->ApplyPlacementAndShow();
    ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
    // The close box asks the application, which closes the frame itself when it agrees.
    frame->Close();
    PumpEvents();
    EXPECT_EQ(host.closeAsked, 1);
    ASSERT_TRUE(weak);
    EXPECT_TRUE(frame->IsShown());
    frame->Destroy();
    ASSERT_TRUE(WaitFor([&] { return !weak; }));
}

TEST(PdfMainFrame, ACloseThatCannotBeRefusedRunsTheOrderlyCloseAndEnds) {
    Host host;
    auto* frame = new PdfMainFrame("penvale", host);
    wxWeakRef<wxWindow> weak = frame;
    frame->ApplyPlacementAndShow();
    frame->Close(true);
    EXPECT_EQ(host.closeApplication, 1);
    EXPECT_EQ(host.closeAsked, 0);
    ASSERT_TRUE(WaitFor([&] { return !weak; }));
}

TEST(PdfMainFrame, MenuIdsRunOnlyEnabledCommands) {
    Host host;
    auto* frame = new PdfMainFrame("penvale", host);
    auto* enabled = new CountingCommand("Enabled.command", true);
    auto* disabled = new CountingCommand("Disabled.command", false);
    for (int id : {enabled->GetId(), disabled->GetId(), commands::kLastCommandId}) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_EQ(enabled->runs, 1);
    EXPECT_EQ(disabled->runs, 0);
    delete enabled;
    delete disabled;
    wxWeakRef<wxWindow> weak = frame;
    frame->Destroy();
    ASSERT_TRUE(WaitFor([&] { return !weak; }));
}

// The running instance answers the probe and takes hand-overs only once its start-up has ended
// and until it begins to close, on the endpoint's own thread.
TEST(PdfMainFrame, AnswersTheProbeOnlyWhileItIsTheRunningInstance) {
    Host host;
    auto* frame = new PdfMainFrame("penvale", host);
    const UINT probe = platform::messages::RegisterWindowMessage(kInstanceProbeMessageName);
    SetAcceptingHandOvers(true);
    EXPECT_EQ(frame->HandleWindowMessage(probe, 0, 0), 0) << "answered before its start-up ended";
    host.startupComplete = true;
    EXPECT_EQ(frame->HandleWindowMessage(probe, 0, 0), kInstanceProbeAnswer);
    // Another process reaches the same answer through the frame's endpoint, while this thread
    // does not run its event loop.
    ASSERT_FALSE(frame->GetEndpointAddress().empty());
    auto send = [&] {
        LRESULT answer = 0;
        return platform::messages::SendMessageTimeout(frame->GetEndpointAddress(), {probe, 0, 0, {}}, 5000,
                                                      &answer)
                   ? answer
                   : -1;
    };
    EXPECT_EQ(std::async(std::launch::async, send).get(), kInstanceProbeAnswer);
    // A closing instance is none: the start becomes the program itself.
    SetAcceptingHandOvers(false);
    EXPECT_EQ(frame->HandleWindowMessage(probe, 0, 0), 0);
    auto answer = std::async(std::launch::async, send);
    ASSERT_TRUE(
        WaitFor([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(answer.get(), 0);
    wxWeakRef<wxWindow> weak = frame;
    frame->Destroy();
    ASSERT_TRUE(WaitFor([&] { return !weak; }));
}

// A hand-over is answered once its work is done, and says whether all of it was, and why not: a
// start must not end with 0 while its files are still to open, or never open. A box the work
// raises first tells the start that its work waits for the user.
TEST(PdfMainFrame, AnswersAHandOverOnceItsWorkIsDone) {
    Host host;
    host.startupComplete = true;
    auto* frame = new PdfMainFrame("penvale", host);
    const std::string line = "penvale -i \"/tmp/\xC3\x9C ber.pdf\"";
    std::vector<std::uint8_t> data(line.begin(), line.end());
    data.push_back(0);
    data.push_back('x');  // after the end of the text
    const std::string address = frame->GetEndpointAddress();
    ASSERT_FALSE(address.empty());
    struct Answer {
        LRESULT answer = -1;
        std::string note;
        std::vector<LRESULT> interim;
    };
    auto handOver = [&] {
        return std::async(std::launch::async, [address, data] {
            Answer got;
            platform::messages::Message message{WM_COPYDATA, kCommandLineHandOver, 0, data};
            if (!platform::messages::SendMessageAndFollow(
                    address, message, 15000,
                    [&got](LRESULT a) {
                        got.interim.push_back(a);
                        return a == kHandOverWaiting;
                    },
                    &got.answer, &got.note))
                got.answer = -1;
            return got;
        });
    };
    auto plainHandOver = [&] {
        return std::async(std::launch::async, [address, data] {
            LRESULT answer = -1;
            platform::messages::Message message{WM_COPYDATA, kCommandLineHandOver, 0, data};
            return platform::messages::SendMessageTimeout(address, message, 15000, &answer) ? answer : -1;
        });
    };
    auto ready = [](auto& answer) {
        return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    // Refused while the program closes: the start says so and ends with 1.
    SetAcceptingHandOvers(false);
    auto refused = plainHandOver();
    ASSERT_TRUE(WaitFor([&] { return ready(refused); }));
    EXPECT_EQ(refused.get(), 0);
    EXPECT_TRUE(host.events.empty());

    SetAcceptingHandOvers(true);
    const wxString taken = wxString::FromUTF8("take penvale -i \"/tmp/\xC3\x9C ber.pdf\"");
    struct Case {
        bool done;
        bool box;
        std::vector<wxString> events;
        std::vector<LRESULT> interim;
        LRESULT answer;
        const char* note;
    };
    const Case cases[] = {
        {true, false, {taken}, {kHandOverTaken}, kHandOverTaken, ""},
        {false,
         false,
         {taken, wxString::FromUTF8("report Команда FileOpen: no such file")},
         {kHandOverFailed},
         kHandOverFailed,
         "Команда FileOpen: no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "done " << c.done << ", box " << c.box);
        host.events.clear();
        host.workDone = c.done;
        host.raiseBox = c.box;
        auto answer = handOver();
        ASSERT_TRUE(WaitFor([&] { return ready(answer) && host.events.size() == c.events.size(); }));
        const Answer got = answer.get();
        EXPECT_EQ(host.events, c.events);
        EXPECT_EQ(got.interim, c.interim);
        EXPECT_EQ(got.answer, c.answer);
        EXPECT_EQ(got.note, c.note);
    }
    host.raiseBox = false;

    // Queued, then the program begins to close before doing it: the start learns it was not taken.
    host.events.clear();
    PumpEvents();
    auto late = plainHandOver();
    // Waited for without running the event loop, which would do the work.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!wxTheApp->HasPendingEvents() && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    ASSERT_TRUE(wxTheApp->HasPendingEvents()) << "the hand-over was not queued";
    SetAcceptingHandOvers(false);
    ASSERT_TRUE(WaitFor([&] { return ready(late); }));
    EXPECT_EQ(late.get(), 0);
    EXPECT_TRUE(host.events.empty());

    // Other data is no command line, and no remote command without its magic.
    EXPECT_EQ(frame->HandleWindowMessage(WM_COPYDATA, 7, 0, data), 0);
    wxWeakRef<wxWindow> weak = frame;
    frame->Destroy();
    ASSERT_TRUE(WaitFor([&] { return !weak; }));
}

}  // namespace
