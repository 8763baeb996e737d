/*
 * Checks the list of focus hook listeners without real windows: Tests_DeliverHookEvent hands
 * events straight to the listeners, and each listener appends a mark to g_calls, so one string
 * shows who ran and in what order. Registrations outlast a test, so the fixture empties the string
 * before each one and takes its listeners and the hooks out afterwards. The last test stands apart
 * and checks how key flags are packed.
 */
#include "app/hooks/window_hooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_calls;

void ListenerA(HookEvent* event) {
    // The char joins a std::string, so an event of kind 1 adds "a1".
    g_calls += 'a' + std::to_string(event->kind);
}
void ListenerB(HookEvent*) {
    g_calls += 'b';
}
void AddsAndRemoves(HookEvent*) {
    g_calls += 'x';
    RemoveFocusHookListener(&AddsAndRemoves);
    AddFocusHookListener(&ListenerB);
}

class FocusListenerTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    void TearDown() override {
        for (auto* f : {&ListenerA, &ListenerB, &AddsAndRemoves}) {
            // A listener may be registered more than once and each removal takes out one entry;
            // surplus rounds find nothing and change nothing.
            for (int i = 0; i < 4; ++i)
                RemoveFocusHookListener(f);
        }
        RemoveFocusHooks();
    }
};

TEST_F(FocusListenerTest, ListenersRunInRegistrationOrderOncePerEntry) {
    AddFocusHookListener(&ListenerA);
    AddFocusHookListener(&ListenerB);
    AddFocusHookListener(&ListenerA);
    Tests_DeliverHookEvent(HookEvent{kHookFocusSet, nullptr});
    EXPECT_EQ(g_calls, "a1ba1");

    g_calls.clear();
    RemoveFocusHookListener(&ListenerA);  // one removal takes one entry
    Tests_DeliverHookEvent(HookEvent{kHookMouseDown, nullptr});
    // The earliest entry goes: A, B, A becomes B, A. Taking the last one would give "a2b".
    EXPECT_EQ(g_calls, "ba2");
}

TEST_F(FocusListenerTest, AddingAndRemovingKeepsTheHooksAsTheyWere) {
    InstallFocusHooks();
    AddFocusHookListener(&ListenerA);
    RemoveFocusHookListener(&ListenerB);  // never added: nothing changes
    EXPECT_TRUE(AreFocusHooksInstalled());
    RemoveFocusHooks();
    AddFocusHookListener(&ListenerB);
    EXPECT_FALSE(AreFocusHooksInstalled());
}

TEST_F(FocusListenerTest, ListenerMayChangeTheListWhileEventsAreDelivered) {
    AddFocusHookListener(&AddsAndRemoves);
    AddFocusHookListener(&ListenerA);
    Tests_DeliverHookEvent(HookEvent{kHookFocusSet, nullptr});
    // The list goes from AddsAndRemoves, A to A, B during this delivery, yet A is neither skipped
    // nor run twice.
    EXPECT_EQ(g_calls, "xa1");  // the listener added during delivery waits for the next event
    g_calls.clear();
    Tests_DeliverHookEvent(HookEvent{kHookActivateApp, nullptr});
    EXPECT_EQ(g_calls, "a3b");
}

TEST(KeyboardHook, FlagsFollowTheOriginalLayout) {
    EXPECT_EQ(Tests_KeyFlags(false, false, 0x1C), 0x001C0001);
    // 0x09 shifted left by 16 gives 0x00090000, the low 1 is the repeat count, and the two true
    // arguments set the top three bits, 0xE0000000. The cast lets bit 31 compare as unsigned.
    EXPECT_EQ(static_cast<std::uint32_t>(Tests_KeyFlags(true, true, 0x09)), 0xE0090001u);
}

}  // namespace
