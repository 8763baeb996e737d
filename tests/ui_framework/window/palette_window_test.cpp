// Palettes and palettes holders with real windows: the one active palette across holders, the
// three palette states, removing, activation on click, floating and the settings broadcast.
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "ui/framework/model/delegate.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/palettes_holder.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

using namespace tarvo::ui::layout;
using namespace tarvo::ui::events;

namespace {

// The tests run palettes and holders inside a real frame and watch them through small recording
// subclasses. Test palettes count their activations, test holders record the callbacks the base
// holder makes, and a keeper window above both holders notes which palette it was last told about.
// The fixture builds that tree anew for each test. The active palette and the table of services
// are shared by the whole process, so the fixture resets both after each test before it destroys
// the windows.
class TestPalette : public Palette {
public:
    using Palette::Palette;
    void OnActivate(bool active) override {
        (active ? activated : deactivated)++;
        Palette::OnActivate(active);
    }
    int activated = 0;
    int deactivated = 0;
};

// Selecting, hiding and removing stay with the base class; the overrides supply what a concrete
// holder must do and count the calls. The using declaration keeps base overloads of AddPalette
// visible, which the override would otherwise hide.
class TestHolder : public PalettesHolder {
public:
    using PalettesHolder::AddPalette;
    using PalettesHolder::PalettesHolder;
    // Reparenting comes first, so that the palette is already a child of this holder when it is
    // selected. With visible false it stays hidden, as palettes are born that way.
    void AddPalette(Palette* palette, bool visible) override {
        palette->Reparent(this);
        if (visible)
            SelectPalette(palette);
    }
    void OnAllPalettesHidden() override { ++allHidden; }
    void ShowHolder() override { Show(); }
    void UpdateTabs() override { ++tabUpdates; }
    void FloatPalette(Palette* palette) override { floated.push_back(palette); }
    void OnEmpty() override { ++empty; }
    // Only the shown palette gets the client area; with nothing selected there is nothing to size.
    void Relayout() override {
        if (Palette* shown = GetShownPalette())
            shown->SetSize(GetClientSize());
    }
    int allHidden = 0;
    int empty = 0;
    int tabUpdates = 0;
    std::vector<Palette*> floated;
};

// Stands for the panes place holder that remembers its active palette.
class Keeper : public wxWindow, public ActivePaletteKeeper {
public:
    explicit Keeper(wxWindow* parent) : wxWindow(parent, wxID_ANY) {}
    // The count is kept beside the pointer because activating the same palette twice leaves the
    // pointer unchanged, and only the count reveals the second call.
    void SetActivePalette(Palette* palette) override {
        last = palette;
        ++calls;
    }
    Palette* last = nullptr;
    int calls = 0;
};

class PaletteTest : public penvale::test::ScopedTest {
protected:
    // Both holders are children of the keeper, so activation in either one can reach it. The frame
    // owns the whole tree, and destroying it is enough to release the raw pointers held here.
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "palettes", wxDefaultPosition, wxSize(400, 300));
        keeper_ = new Keeper(frame_);
        h1_ = new TestHolder(keeper_);
        h2_ = new TestHolder(keeper_);
        frame_->Show();
    }
    // Services go first, since tests install lambdas that capture the fixture or their own locals.
    // Destroying a frame only schedules its deletion, so events are pumped afterwards to let it
    // happen before the next test.
    void TearDown() override {
        GetPaletteServices() = PaletteServices{};
        SetActivePalette(nullptr);
        frame_->Destroy();
        penvale::test::PumpEvents();
    }
    // Adds a palette and, by default, selects it. Selecting is not activating: a test that needs
    // an active palette must call ActivatePalette itself.
    TestPalette* Add(TestHolder* holder, bool visible = true) {
        auto* p = new TestPalette(holder);
        holder->AddPalette(p, visible);
        return p;
    }

    wxFrame* frame_ = nullptr;
    Keeper* keeper_ = nullptr;
    TestHolder* h1_ = nullptr;
    TestHolder* h2_ = nullptr;
};

TEST_F(PaletteTest, PalettesAreBornHiddenAndCounted) {
    auto* p = new TestPalette(frame_);
    EXPECT_FALSE(p->IsShown());
    EXPECT_TRUE(Palette::IsAlive(p));
    EXPECT_TRUE(Palette::All().count(p));
    delete p;
    // The pointer dangles here, so it may serve only as an address to look up and must not be
    // dereferenced.
    EXPECT_FALSE(Palette::IsAlive(p));
}

TEST_F(PaletteTest, ActivationKeepsOneActivePaletteAcrossHolders) {
    TestPalette* a = Add(h1_);
    // Added hidden, so that the later activation has to select it as well.
    TestPalette* b = Add(h2_, false);
    h1_->ActivatePalette(a);
    EXPECT_EQ(GetActivePalette(), a);
    EXPECT_EQ(a->activated, 1);
    EXPECT_EQ(keeper_->last, a);

    // The call goes to the second holder, yet the palette in the first one must be deactivated:
    // the active palette belongs to the process, not to a holder.
    h2_->ActivatePalette(b);
    EXPECT_EQ(GetActivePalette(), b);
    EXPECT_EQ(a->deactivated, 1);
    EXPECT_EQ(b->activated, 1);
    EXPECT_TRUE(b->IsShown());  // selected on activation
    EXPECT_EQ(keeper_->last, b);

    // The active palette again: no activation and no reselection, but the keeper still hears it.
    const int calls = keeper_->calls;
    h2_->ActivatePalette(b);
    EXPECT_EQ(b->activated, 1);
    EXPECT_EQ(keeper_->calls, calls + 1);

    // Null deactivates and leaves nothing active.
    h2_->ActivatePalette(nullptr);
    EXPECT_EQ(GetActivePalette(), nullptr);
    EXPECT_EQ(b->deactivated, 1);
    EXPECT_EQ(keeper_->last, nullptr);
}

TEST_F(PaletteTest, DestroyingTheActivePaletteClearsIt) {
    TestPalette* a = Add(h1_);
    TestPalette* b = Add(h1_, false);
    h1_->ActivatePalette(a);
    // Deleted directly, without RemovePalette, so the cleanup has to come from the destruction
    // itself.
    delete a;
    EXPECT_EQ(GetActivePalette(), nullptr);
    // The holder took the palette out first and stays consistent.
    EXPECT_EQ(h1_->GetAllPalettes(), std::vector<Palette*>{b});
    // One palette is still in the holder, so it is not empty yet; deleting that one too raises the
    // count to 1.
    EXPECT_EQ(h1_->empty, 0);
    delete b;
    EXPECT_EQ(h1_->empty, 1);
}

// The states are shown, attached but hidden, and moved to the invisible holder. At the start a is
// shown while b and c are attached but hidden.
TEST_F(PaletteTest, PalettesMoveBetweenTheThreeStates) {
    TestPalette* a = Add(h1_);
    TestPalette* b = Add(h1_, false);
    TestPalette* c = Add(h1_, false);
    EXPECT_EQ(h1_->GetShownPalette(), a);
    EXPECT_FALSE(b->IsShown());

    h1_->HidePalette(b);
    EXPECT_EQ(b->GetParent(), h1_->FindInvisibleHolder());
    EXPECT_EQ(h1_->FindInvisibleHolder()->GetLabel(), "InvisiblePalettesHolder");
    EXPECT_EQ(h1_->GetPalettes(), (std::vector<Palette*>{a, c}));
    // Attached palettes come first and those in the invisible holder follow, so b moves behind c
    // although it was added before it.
    EXPECT_EQ(h1_->GetAllPalettes(), (std::vector<Palette*>{a, c, b}));

    h1_->SelectPalette(c);
    EXPECT_FALSE(a->IsShown());
    EXPECT_TRUE(c->IsShown());
    // Selecting null hides the shown palette and puts no other in its place.
    h1_->SelectPalette(nullptr);
    EXPECT_EQ(h1_->GetShownPalette(), nullptr);

    // Attaching brings the palette back under the holder but does not select it, so it stays
    // hidden.
    h1_->AttachPalette(b);
    EXPECT_EQ(b->GetParent(), h1_);
    EXPECT_FALSE(b->IsShown());
    h1_->AttachPalette(b);  // already attached: nothing happens
    EXPECT_EQ(h1_->GetPalettes().size(), 3u);
}

TEST_F(PaletteTest, RemovingTheLastDirectPaletteReportsWhatIsLeft) {
    TestPalette* a = Add(h1_);
    TestPalette* b = Add(h1_, false);
    // With b in the invisible holder, a is the last direct palette. Removing a therefore reports
    // that all are hidden, not that the holder is empty.
    h1_->HidePalette(b);
    h1_->ActivatePalette(a);
    h1_->RemovePalette(a);
    EXPECT_EQ(GetActivePalette(), nullptr);
    EXPECT_FALSE(a->IsShown());
    EXPECT_TRUE(IsParked(a));
    EXPECT_EQ(h1_->allHidden, 1);
    EXPECT_EQ(h1_->empty, 0);

    // Removal also reaches palettes in the invisible holder, and this one was the last of all.
    h1_->RemovePalette(b);
    EXPECT_EQ(h1_->empty, 1);
    // A palette that is not in the holder still makes it report.
    h1_->RemovePalette(a);
    EXPECT_EQ(h1_->empty, 2);
}

TEST_F(PaletteTest, RemovingTheSelectedPaletteLeavesTheOthersHidden) {
    TestPalette* a = Add(h1_);
    TestPalette* b = Add(h1_, false);
    // The holder does not pick a successor; whoever removes the shown palette must select the next
    // one.
    h1_->RemovePalette(a);
    EXPECT_FALSE(b->IsShown());
    EXPECT_EQ(h1_->GetShownPalette(), nullptr);
}

TEST_F(PaletteTest, AClickIntoAHolderActivatesItsShownPaletteFirst) {
    TestPalette* a = Add(h1_);
    auto* inner = new wxWindow(a, wxID_ANY);
    // Records the active palette while the inner window's own handler runs. Checking only after
    // the click would not show that activation came first.
    Palette* activeAtClick = nullptr;
    inner->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) {
        activeAtClick = GetActivePalette();
        e.Skip();
    });
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    // A hand-made event has no source window, so it is set here to look like a click on the inner
    // window.
    click.SetEventObject(inner);
    inner->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(activeAtClick, a);
    EXPECT_EQ(GetActivePalette(), a);
}

TEST_F(PaletteTest, FloatingNeedsAnotherPaletteInTheToolWindow) {
    // Makes the test frame count as a tool window, so both holders lie in the same one.
    GetPaletteServices().isToolWindow = [this](const wxWindow* w) { return w == frame_; };
    TestPalette* a = Add(h1_);
    h2_->Hide();
    EXPECT_TRUE(a->IsAloneInToolWindow());
    a->Float();
    EXPECT_TRUE(h1_->floated.empty());

    TestPalette* b = Add(h2_);
    h2_->Show();
    EXPECT_FALSE(a->IsAloneInToolWindow());  // two shown holders with one palette each
    a->Float();
    EXPECT_EQ(h1_->floated, std::vector<Palette*>{a});
    h2_->Hide();
    // The second palette is added hidden and still counts, so a is not alone even with the other
    // holder hidden.
    Add(h1_, false);
    EXPECT_FALSE(a->IsAloneInToolWindow());  // two palettes in one holder
    (void)b;

    GetPaletteServices().isToolWindow = nullptr;
    EXPECT_FALSE(a->IsAloneInToolWindow());  // not in a tool window at all
}

TEST_F(PaletteTest, APaletteOutsideAHolderStillBecomesATabbedDocument) {
    std::vector<wxWindow*> added;
    std::vector<wxWindow*> floated;
    // These lambdas refer to locals of the test, which are gone before TearDown clears the table,
    // so nothing may call the services in between.
    GetPaletteServices().addDocument = [&](wxWindow* w, bool show) {
        EXPECT_TRUE(show);
        added.push_back(w);
    };
    GetPaletteServices().floatInNewToolWindow = [&](wxWindow* w) { floated.push_back(w); };
    auto* loose = new TestPalette(frame_);
    loose->Float();  // no holder: nothing
    loose->MakeTabbedDocument();
    EXPECT_EQ(added, std::vector<wxWindow*>{loose});
    EXPECT_EQ(floated, std::vector<wxWindow*>{loose});
}

// Palettes subscribed to no delegate, so a settings change never reached their windows.
TEST_F(PaletteTest, SettingChangesReachDescendantsButNotThePalette) {
    // Other subscribers may exist already, so the test compares with this starting count instead
    // of a fixed number.
    const std::size_t before = SettingsChangedDelegate.Count();
    TestPalette* a = Add(h1_);
    EXPECT_EQ(SettingsChangedDelegate.Count(), before + 1);
    auto* child = new wxWindow(a, wxID_ANY);
    auto* grandchild = new wxWindow(child, wxID_ANY);
    std::vector<wxWindow*> heard;
    // The cast gives the list a single element type. The handlers do not skip the event, which
    // could otherwise climb to a parent and be recorded twice.
    for (wxWindow* w : {static_cast<wxWindow*>(a), child, grandchild})
        w->Bind(wxEVT_TARVO_SETTING_CHANGE, [&heard, w](wxCommandEvent&) { heard.push_back(w); });
    tarvo::ui::ResetFontCache();
    // Parents hear the change before their children, and the palette itself is absent although it
    // has a handler too.
    EXPECT_EQ(heard, (std::vector<wxWindow*>{child, grandchild}));

    // A destroyed palette leaves the delegate.
    delete a;
    EXPECT_EQ(SettingsChangedDelegate.Count(), before);
    heard.clear();
    tarvo::ui::ResetFontCache();
    EXPECT_TRUE(heard.empty());
}

struct RecordingListener : ChangeListener {
    void OnChange(const ChangeEvent& event) override { kinds.push_back(event.kind); }
    std::vector<int> kinds;
};

// A palette's focus told the change listeners only through a hook nobody installed.
TEST_F(PaletteTest, FocusOnAPaletteTellsTheChangeListeners) {
    TestPalette* a = Add(h1_);
    RecordingListener listener;
    AddChangeListener(&listener);
    // The focus event is made by hand, so the result does not depend on the window manager
    // granting real focus.
    wxFocusEvent focus(wxEVT_SET_FOCUS, a->GetId());
    focus.SetEventObject(a);
    a->GetEventHandler()->ProcessEvent(focus);
    // The listener lives on the stack and must be taken off the list before the test returns.
    RemoveChangeListener(&listener);
    EXPECT_EQ(listener.kinds, std::vector<int>{0});
}

TEST_F(PaletteTest, AncestorSearchesStopAtTheRightWindow) {
    auto* nested = new TestHolder(h1_);
    TestPalette* p = Add(nested);
    // The flag decides whether the starting window itself may be the answer: with false the search
    // begins above the nested holder and finds the outer one.
    EXPECT_EQ(FindPalettesHolder(nested, false), h1_);
    EXPECT_EQ(FindPalettesHolder(nested, true), nested);
    EXPECT_EQ(GetPalettesHolderOf(p), nested);
    EXPECT_EQ(FindPalettesHolder(frame_, true), nullptr);
    // Owned top-level windows are not searched through to their owner.
    auto* owned = new wxFrame(h1_, wxID_ANY, "owned");
    EXPECT_EQ(FindPalettesHolder(owned, true), nullptr);
    owned->Destroy();
}

TEST_F(PaletteTest, DestroyingAHolderDestroysItsPalettesQuietly) {
    TestPalette* a = Add(h1_);
    TestPalette* b = Add(h1_, false);
    // Puts one palette in the invisible holder and leaves the other active, so the deletion has to
    // deal with both.
    h1_->HidePalette(b);
    h1_->ActivatePalette(a);
    delete h1_;
    // The fixture member would otherwise keep pointing to the deleted holder.
    h1_ = nullptr;
    EXPECT_FALSE(Palette::IsAlive(a));
    EXPECT_FALSE(Palette::IsAlive(b));
    EXPECT_EQ(GetActivePalette(), nullptr);
    EXPECT_TRUE(PalettesHolder::IsAlive(h2_));
}

}  // namespace
