// Multicast delegates and the change-listener set.
#include "ui/framework/model/delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvo::ui::events;

namespace {

// Each handler writes its name and its own suffix to the shared log, so one comparison of the log
// checks which handlers ran and in what order. The log is borrowed and must outlive the
// subscriber. The source is needed by the handlers that change the list while it runs, the victim
// just by RemoveVictim; both may stay null otherwise.
struct Subscriber {
    std::string name;
    std::vector<std::string>* log;
    CDelegateImpl* source = nullptr;
    Subscriber* victim = nullptr;

    void First() { log->push_back(name + ".first"); }
    void Second() { log->push_back(name + ".second"); }
    void RemoveSelf() {
        log->push_back(name + ".removeSelf");
        source->Remove(this);
    }
    void RemoveVictim() {
        log->push_back(name + ".removeVictim");
        source->Remove(victim);
    }
    void AddAnother() {
        log->push_back(name + ".add");
        source->Add(new CMethodDelegate0<Subscriber>(this, &Subscriber::First));
    }
};

using D = CMethodDelegate0<Subscriber>;

TEST(Delegate, InvokesInOrderOfSubscription) {
    std::vector<std::string> log;
    CDelegate0<void> delegate;
    delegate.Invoke();  // empty: nothing
    // Subscribing b, then a, then b again tells the order of subscription apart from an order by
    // name and from calls grouped per object.
    Subscriber a{"a", &log}, b{"b", &log};
    delegate.Add(new D(&b, &Subscriber::First));
    delegate.Add(new D(&a, &Subscriber::First));
    delegate.Add(new D(&b, &Subscriber::Second));
    delegate.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"b.first", "a.first", "b.second"}));
}

TEST(Delegate, RemoveTakesOnlyTheFirstDelegateOfAnObject) {
    std::vector<std::string> log;
    CDelegate0<void> delegate;
    Subscriber a{"a", &log};
    delegate.Add(new D(&a, &Subscriber::First));
    delegate.Add(new D(&a, &Subscriber::Second));
    // Remove is given the object, not a method, so the earlier delegate (First) goes and Second
    // stays. The null that follows matches nothing and leaves the list as it is.
    delegate.Remove(&a);
    delegate.Remove(nullptr);
    delegate.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"a.second"}));
    delegate.Remove(&a);
    EXPECT_EQ(delegate.Count(), 0u);
}

TEST(Delegate, EqualsComparesObjectAndMethod) {
    // The null log does no harm here because no delegate is invoked.
    Subscriber a{"a", nullptr}, b{"b", nullptr};
    const D first(&a, &Subscriber::First);
    EXPECT_TRUE(first.Equals(D(&a, &Subscriber::First)));
    EXPECT_FALSE(first.Equals(D(&a, &Subscriber::Second)));
    EXPECT_FALSE(first.Equals(D(&b, &Subscriber::First)));
    EXPECT_TRUE(first.IsBoundTo(&a));
    EXPECT_FALSE(first.IsBoundTo(&b));
}

TEST(Delegate, ChangesDuringAPassAreSafe) {
    // Removing a delegate while the list runs used to delete it under the running loop.
    std::vector<std::string> log;
    CDelegate0<void> delegate;
    Subscriber self{"self", &log, &delegate};
    Subscriber victim{"victim", &log, &delegate};
    Subscriber killer{"killer", &log, &delegate, &victim};
    Subscriber adder{"adder", &log, &delegate};
    delegate.Add(new D(&self, &Subscriber::RemoveSelf));
    delegate.Add(new D(&killer, &Subscriber::RemoveVictim));
    delegate.Add(new D(&victim, &Subscriber::First));
    delegate.Add(new D(&adder, &Subscriber::AddAnother));
    delegate.Invoke();
    // The victim is removed before its turn and stays silent, and the delegate added by the last
    // handler waits for the next pass.
    EXPECT_EQ(log, (std::vector<std::string>{"self.removeSelf", "killer.removeVictim", "adder.add"}));
    log.clear();
    delegate.Invoke();
    // In the second pass the killer's removal finds nothing. One adder.first appears, from the
    // delegate added in the first pass; the one added now waits again.
    EXPECT_EQ(log, (std::vector<std::string>{"killer.removeVictim", "adder.add", "adder.first"}));
}

TEST(Delegate, ClearDuringAPassStopsTheRest) {
    std::vector<std::string> log;
    CDelegate0<void> delegate;
    struct Clearer {
        CDelegateImpl* source;
        void Run() { source->Clear(); }
    } clearer{&delegate};
    Subscriber a{"a", &log};
    // The clearing delegate stands first, so an entry in the log would mean that the pass went on
    // over a cleared list.
    delegate.Add(new CMethodDelegate0<Clearer>(&clearer, &Clearer::Run));
    delegate.Add(new D(&a, &Subscriber::First));
    delegate.Invoke();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(delegate.Count(), 0u);
}

// Writes its name and the event's kind, such as "a0". When removes is set, it takes that listener
// out from inside the notification.
struct Listener : ChangeListener {
    std::vector<std::string>* log;
    std::string name;
    ChangeListener* removes = nullptr;
    Listener(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void OnChange(const ChangeEvent& event) override {
        log->push_back(name + std::to_string(event.kind));
        if (removes)
            RemoveChangeListener(removes);
    }
};

TEST(ChangeListeners, LayOutTheDockBarsFirstThenTellEveryListener) {
    std::vector<std::string> log;
    SetDockBarsLayoutFunction([&log] { log.push_back("layout"); });
    NotifyChangeListeners();
    EXPECT_EQ(log, (std::vector<std::string>{"layout"}));

    log.clear();
    Listener a(&log, "a"), b(&log, "b");
    AddChangeListener(&a);
    AddChangeListener(&b);
    AddChangeListener(&a);  // a set: once
    // The first listener removes the second, which then is not told.
    Listener& first = &a < &b ? a : b;
    // The test counts on the set telling the lower address first, so the roles go by address and
    // not by the order of adding.
    Listener& second = &a < &b ? b : a;
    first.removes = &second;
    NotifyChangeListeners();
    EXPECT_EQ(log, (std::vector<std::string>{"layout", first.name + "0"}));

    // One of the two has already been removed during the pass, so these calls also check that
    // removing an absent listener is accepted.
    RemoveChangeListener(&a);
    RemoveChangeListener(&b);
    RemoveChangeListener(&b);
    // The layout function holds a reference to the local log and must be unset before the log goes
    // out of scope.
    SetDockBarsLayoutFunction(nullptr);
}

}  // namespace
