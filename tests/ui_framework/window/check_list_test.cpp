// The check list: keys and margin clicks toggle entries and send the toggled event; entries keep
// their caller's pointer; XRC makes it as a list box subclass.
#include "ui/framework/controls/check_list.h"
#include "ui/framework/xrc/xrc_loader.h"

#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>
#include <vector>

using penvale::test::WaitFor;
using tarvo::ui::widgets::CheckList;

namespace {

// Each test gets a shown frame with a fresh list of three entries: one unchecked, one checked, and
// one with neither text nor pointer. Press and Click hand the list made-up events directly, and
// the handler bound in SetUp notes the index from each toggled event in toggled_, so a test can
// compare both the marks and the events sent.
class CheckListTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "check list", wxPoint(50, 50), wxSize(300, 300));
        list_ = new CheckList(frame_, 77, wxPoint(0, 0), wxSize(300, 300));
        list_->Append("first", false, &data_[0]);
        list_->Append("second", true, &data_[1]);
        list_->Append("", false, nullptr);
        list_->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& e) {
            EXPECT_EQ(e.GetId(), 77);
            EXPECT_EQ(e.GetEventObject(), list_);
            toggled_.push_back(e.GetInt());
        });
        frame_->Show();
        // Rows have their places once the window manager has mapped the frame.
        ASSERT_TRUE(penvale::test::WaitForPlacement(frame_));
        // A failed ASSERT in SetUp keeps the test body from running, so no test measures rows on a
        // list that is not on screen. TearDown still runs.
        ASSERT_TRUE(WaitFor([this] { return list_->IsShownOnScreen(); }));
        penvale::test::PumpEvents();
    }
    // The list is a child of the frame and goes with it, so it must not be deleted separately.
    void TearDown() override { frame_->Destroy(); }

    // Sends a key press; true when the list let it through (skipped it).
    bool Press(int key) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.SetEventObject(list_);
        // The flag starts cleared, so a true result below means that handling the key skipped it.
        event.Skip(false);
        // The handlers run before this call returns, so toggled_ can be checked right after Press
        // without waiting.
        list_->HandleWindowEvent(event);
        return event.GetSkipped();
    }
    // A left click at the point; true when the list let it through.
    bool Click(int x, int y) {
        // The real pointer does not move. The list has to find the row and the margin from the
        // coordinates in the event.
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.m_x = x;
        event.m_y = y;
        event.SetEventObject(list_);
        list_->HandleWindowEvent(event);
        return event.GetSkipped();
    }
    // The vertical middle of an entry's row.
    int RowMiddle(int n) const { return n * list_->GetItemHeight() + list_->GetItemHeight() / 2; }

    wxFrame* frame_ = nullptr;
    CheckList* list_ = nullptr;
    // Just the addresses matter: they are the callers' pointers that the entries must hand back
    // unchanged.
    int data_[2] = {};
    // Entry indices in the order the events arrived, so a duplicate or an extra event shows up as
    // well.
    std::vector<int> toggled_;
};

TEST_F(CheckListTest, EntriesKeepTheirTextMarkAndPointer) {
    ASSERT_EQ(list_->GetCount(), 3u);
    EXPECT_EQ(list_->GetItemString(1), "second");
    EXPECT_EQ(list_->GetItemString(2), "");
    // An index past the end gives an empty text or a null pointer, the same as entry 2, which
    // really has neither. These answers alone do not tell a caller whether the entry exists.
    EXPECT_EQ(list_->GetItemString(9), "");
    EXPECT_FALSE(list_->IsChecked(0));
    EXPECT_TRUE(list_->IsChecked(1));
    EXPECT_EQ(list_->GetItemData(1), &data_[1]);
    EXPECT_EQ(list_->GetItemData(2), nullptr);
    EXPECT_EQ(list_->GetItemData(5), nullptr);
    EXPECT_EQ(list_->FindItem(list_->GetItem(2)), 2);

    // The later entries move down by one and must bring their mark and pointer along: "second" was
    // entry 1 and is now entry 0, still checked.
    list_->DeleteItem(0);
    EXPECT_EQ(list_->GetCount(), 2u);
    EXPECT_EQ(list_->GetItemData(0), &data_[1]);
    EXPECT_TRUE(list_->IsChecked(0));
    list_->SetItemText(0, "renamed");
    EXPECT_EQ(list_->GetItemString(0), "renamed");
}

// One key press on an entry: its mark before and after, and whether the event is sent. The test
// also expects a key that sends the event to be consumed and any other to be skipped.
struct KeyCase {
    int key;
    bool before;
    bool after;
    bool sends;
};

TEST_F(CheckListTest, KeysActOnTheSelectedEntry) {
    const KeyCase cases[] = {
        {WXK_SPACE, true, false, true},
        {WXK_SPACE, false, true, true},
        {'+', true, true, true},  // already checked: the event goes out anyway
        {WXK_NUMPAD_ADD, false, true, true},
        {'-', true, false, true},
        {WXK_NUMPAD_SUBTRACT, false, false, true},
        {'a', true, true, false},
    };
    list_->SetSelection(1);
    for (const KeyCase& c : cases) {
        // The start state is set before toggled_ is cleared, so an event caused by Check itself
        // could not be mistaken for one from the key.
        list_->Check(1, c.before);
        toggled_.clear();
        EXPECT_EQ(Press(c.key), !c.sends) << c.key;
        EXPECT_EQ(list_->IsChecked(1), c.after) << c.key;
        EXPECT_EQ(toggled_, c.sends ? std::vector<int>{1} : std::vector<int>{}) << c.key;
    }
    // Nothing selected: nothing happens.
    list_->SetSelection(wxNOT_FOUND);
    toggled_.clear();
    // Without a selection the space key is still consumed, although no event goes out.
    EXPECT_FALSE(Press(WXK_SPACE));
    EXPECT_TRUE(toggled_.empty());
}

TEST_F(CheckListTest, AClickInTheMarginTogglesAndBesideItSelects) {
    const int margin = list_->GetMarginWidth();
    // The margin includes the pixel at its own width, so x = margin toggles and x = margin + 1
    // does not. The second click is skipped, which lets the list box go on to its normal
    // selection.
    EXPECT_FALSE(Click(margin, RowMiddle(0)));
    EXPECT_TRUE(list_->IsChecked(0));
    EXPECT_EQ(toggled_, std::vector<int>{0});
    EXPECT_TRUE(Click(margin + 1, RowMiddle(0)));
    EXPECT_TRUE(list_->IsChecked(0));
    EXPECT_EQ(toggled_.size(), 1u);
    // Below the last entry: the nearest one, the last.
    EXPECT_FALSE(Click(2, 280));
    EXPECT_TRUE(list_->IsChecked(2));
    EXPECT_EQ(toggled_, (std::vector<int>{0, 2}));
}

TEST_F(CheckListTest, ARealClickInTheMarginTogglesTheEntryUnderIt) {
    // Unlike Click, this goes through the window system and arrives later, hence the wait. Entry 1
    // starts checked, so one toggle leaves it unchecked; a second would show up in toggled_.
    ASSERT_TRUE(penvale::test::ClickAt(list_, wxPoint(list_->GetMarginWidth(), RowMiddle(1))));
    ASSERT_TRUE(WaitFor([&] { return !toggled_.empty(); }));
    EXPECT_EQ(toggled_, std::vector<int>{1});
    EXPECT_FALSE(list_->IsChecked(1));
    EXPECT_FALSE(list_->IsChecked(0));
}

TEST_F(CheckListTest, XrcMakesItAsAListBoxSubclass) {
    // The loader is shared by the whole process, and another test may have set it up already.
    if (!tarvo::ui::res::GetModuleResourcesLoader())
        tarvo::ui::res::InitResourceLoader();
    // Constructed without a parent, so the window itself is made during the load, as a child of
    // frame_, which then destroys it.
    auto* panel = new wxPanel;
    ASSERT_TRUE(tarvo::ui::res::GetModuleResourcesLoader()->LoadPanel(panel, frame_, "", "TEST_DIALOGS.XRC",
                                                                      "XML", "check_list_panel"));
    // The cast gives null both when no window has that name and when it is a plain list box, so
    // the check below covers the two failures.
    auto* made = dynamic_cast<CheckList*>(panel->FindWindow("toolbars"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), "tarvo::ui::widgets::CheckList");
    EXPECT_FALSE(made->HasFlag(wxLB_MULTIPLE));
    ASSERT_EQ(made->GetCount(), 2u);
    EXPECT_EQ(made->GetItemString(1), "Edit");
    // Entries that come from the resource, not from Append with a mark and pointer, must have an
    // item too and accept a mark.
    ASSERT_NE(made->GetItem(1), nullptr);
    made->Check(1, true);
    EXPECT_TRUE(made->IsChecked(1));
    EXPECT_FALSE(made->IsChecked(0));
}

}  // namespace
