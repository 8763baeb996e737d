// The event filter feeds the focus, mouse and key listeners from real windows.
#include "app/hooks/window_hooks.h"

#include "platform/desktop/keys.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <vector>

namespace {

// Holds copies in order of delivery, so a check made later does not rest on the pointer the
// listener was given.
std::vector<HookEvent> g_events;
std::vector<std::pair<WPARAM, LPARAM>> g_keys;

void RecordEvent(HookEvent* event) {
    g_events.push_back(*event);
}
void RecordKey(WPARAM vk, LPARAM flags) {
    g_keys.emplace_back(vk, flags);
}

// Mouse and activation events land in the same log, so tests of focus moves compare only the
// windows picked out here, in order of arrival.
std::vector<wxWindow*> FocusWindows() {
    std::vector<wxWindow*> windows;
    for (const HookEvent& e : g_events) {
        if (e.kind == kHookFocusSet)
            windows.push_back(e.window);
    }
    return windows;
}

class HooksWindowTest : public ::testing::Test {
protected:
    // The listeners are added only after the frame is on screen, which keeps the focus changes of
    // its creation out of the logs. Focus events that come later, as the window manager activates
    // the frame, are still recorded, so tests that count events empty g_events again after
    // Activate.
    void SetUp() override {
        g_events.clear();
        g_keys.clear();
        frame_ = new wxFrame(nullptr, wxID_ANY, "hooks", wxPoint(50, 50), wxSize(300, 200));
        auto* panel = new wxPanel(frame_);
        first_ = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(10, 10), wxSize(120, 30));
        second_ = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(10, 60), wxSize(120, 30));
        frame_->Show();
        frame_->Raise();
        ASSERT_TRUE(penvale::test::WaitFor([&] { return frame_->IsShownOnScreen(); }));
        InstallFocusHooks();
        InstallKeyboardHook();
        AddFocusHookListener(&RecordEvent);
        AddKeyboardHookListener(&RecordKey);
    }
    void TearDown() override {
        RemoveFocusHookListener(&RecordEvent);
        RemoveKeyboardHookListener(&RecordKey);
        RemoveFocusHooks();
        RemoveKeyboardHook();
        // Destroying a top-level window only queues its deletion, so events are pumped afterwards
        // to let it happen before the next test builds its own frame.
        frame_->Destroy();
        penvale::test::PumpEvents();
    }

    // The frame must also hold the X keyboard focus, which the window manager gives some time after
    // the frame maps: a typed key goes wherever that focus is.
    bool Activate() {
        first_->SetFocus();
        return penvale::test::WaitFor([&] { return frame_->IsActive() && wxWindow::FindFocus() == first_; });
    }

    // The frame owns the panel and, through it, both text fields. These pointers are not to be
    // used after TearDown.
    wxFrame* frame_ = nullptr;
    wxTextCtrl* first_ = nullptr;
    wxTextCtrl* second_ = nullptr;
};

TEST_F(HooksWindowTest, FocusMovesReachTheListenersInOrder) {
    ASSERT_TRUE(Activate());
    penvale::test::PumpEvents();
    // Activate itself causes focus events. They are pumped through and dropped here, or one for
    // first_ could stand at the front and break the exact comparison below.
    g_events.clear();
    second_->SetFocus();
    // The first move must have been reported before the second is asked for, so that the two
    // cannot run together.
    ASSERT_TRUE(penvale::test::WaitFor([&] { return !FocusWindows().empty(); }));
    first_->SetFocus();
    ASSERT_TRUE(penvale::test::WaitFor([&] { return FocusWindows().size() >= 2; }));
    EXPECT_EQ(FocusWindows(), (std::vector<wxWindow*>{second_, first_}));
}

TEST_F(HooksWindowTest, FocusEventArrivesOnceTheWindowHasTheFocus) {
    ASSERT_TRUE(Activate());
    penvale::test::PumpEvents();
    wxWindow* focusAtDelivery = nullptr;
    // A listener is a plain function pointer, so the lambda below can capture nothing. It reaches
    // the local variable through this static pointer, which is set anew at each run.
    static wxWindow** seen;
    seen = &focusAtDelivery;
    // The plus turns the lambda into a function pointer, and the same value serves to add and to
    // remove it. What it stores is the focus at the moment of delivery: an event sent too early
    // would store another window or null, and the wait would time out.
    auto probe = +[](HookEvent* e) {
        if (e->kind == kHookFocusSet)
            *seen = wxWindow::FindFocus();
    };
    AddFocusHookListener(probe);
    second_->SetFocus();
    EXPECT_TRUE(penvale::test::WaitFor([&] { return focusAtDelivery == second_; }));
    // The probe must go before the function returns, as it writes to a local variable. The check
    // above is an EXPECT, so this line is reached even when it fails.
    RemoveFocusHookListener(probe);
}

// Both listeners stay registered here and only the hooks are taken out, so empty logs show that
// the hooks are what feeds them.
TEST_F(HooksWindowTest, NothingIsDeliveredWhileTheHooksAreRemoved) {
    ASSERT_TRUE(Activate());
    RemoveFocusHooks();
    RemoveKeyboardHook();
    penvale::test::PumpEvents();
    g_events.clear();
    second_->SetFocus();
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(second_);
    second_->GetEventHandler()->ProcessEvent(key);
    // Waiting until the focus has really moved shows that there was something to report; otherwise
    // the empty logs would prove nothing.
    ASSERT_TRUE(penvale::test::WaitFor([&] { return wxWindow::FindFocus() == second_; }))
        << "the focus stayed on "
        << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : wxString("nothing"));
    penvale::test::PumpEvents();
    EXPECT_TRUE(g_events.empty());
    EXPECT_TRUE(g_keys.empty());
}

// ProcessEvent handles the event before it returns, so this test needs neither the keyboard focus
// nor a wait.
TEST_F(HooksWindowTest, KeyListenerSeesASyntheticKey) {
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_ESCAPE;
    down.SetEventObject(first_);
    first_->GetEventHandler()->ProcessEvent(down);
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = WXK_ESCAPE;
    up.SetEventObject(first_);
    first_->GetEventHandler()->ProcessEvent(up);
    ASSERT_EQ(g_keys.size(), 2u);
    EXPECT_EQ(g_keys[0].first, platform::keys::VK_ESCAPE);
    // Bit 31 of the flags tells a release from a press: clear for the key down, set for the key
    // up.
    EXPECT_EQ(g_keys[0].second & (1 << 31), 0);
    EXPECT_NE(static_cast<std::uint32_t>(g_keys[1].second) & (1u << 31), 0u);
}

TEST_F(HooksWindowTest, TypedKeyReachesTheKeyListener) {
    ASSERT_TRUE(Activate());
    g_keys.clear();
    wxUIActionSimulator sim;
    sim.Char('a');
    // One typed character gives a press and a release, so two entries are awaited.
    ASSERT_TRUE(penvale::test::WaitFor([&] { return g_keys.size() >= 2; }));
    // Letters have the code of their capital as virtual key: typing "a" reports 65, not 97.
    EXPECT_EQ(g_keys[0].first, static_cast<WPARAM>('A'));
}

TEST_F(HooksWindowTest, RightDoubleClickGivesOneButtonDown) {
    ASSERT_TRUE(Activate());
    penvale::test::PumpEvents();
    g_events.clear();
    ASSERT_TRUE(penvale::test::MovePointerTo(second_, wxPoint(5, 5)));
    wxUIActionSimulator sim;
    sim.MouseDblClick(wxMOUSE_BTN_RIGHT);
    // Once the X server has the button up again, asking it so brings the whole click sequence
    // into the program's queue, and the queue is emptied.
    ASSERT_TRUE(penvale::test::WaitFor([] { return !wxGetMouseState().RightIsDown(); }));
    penvale::test::PumpEvents();
    // The toolkit reports the second press of a double click as a double-click event and not as
    // another button down, so two presses count as one.
    int downs = 0;
    for (const HookEvent& e : g_events) {
        if (e.kind == kHookMouseDown) {
            ++downs;
            EXPECT_EQ(e.window, second_);
        }
    }
    EXPECT_EQ(downs, 1);
}

TEST_F(HooksWindowTest, ActivationOfTheProgramIsReported) {
    wxActivateEvent activate(wxEVT_ACTIVATE_APP, true);
    wxTheApp->ProcessEvent(activate);
    // The event is handled at once and no events are pumped between SetUp and here, so the log can
    // be expected to hold this one alone without being cleared first.
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].kind, kHookActivateApp);
    EXPECT_EQ(g_events[0].window, nullptr);
}

}  // namespace
