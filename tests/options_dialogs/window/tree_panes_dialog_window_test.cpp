// The tree-of-panes dialog with plain panes: the tree of paths, which page a node shows, the
// veto on leaving a page and the banner.
#include "options/dialogs/dialog_support.h"
#include "options/dialogs/option_dialogs.h"

#include "platform/desktop/message_box.h"
#include "tests/options_dialogs/window/fake_panes.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stattext.h>

using penvale::test::FakePane;
using tarvo::ui::dialogs::PageKey;
using tarvo::ui::dialogs::PageSet;
using tarvo::ui::dialogs::options::CustomOptionsDialog;

namespace {

// Makes one FakePane with a panel of its own per dialog and keeps it for the test.
class PanelCreator : public ITarvoOptionsPaneCreator {
public:
    HRESULT queryInterface(const char* id, void** out) override {
        *out = nullptr;
        // Only the two interface ids listed here are answered. For any other id the caller gets
        // E_NOINTERFACE and a null pointer, because *out is cleared first.
        if (!TarvoIidEquals(id, ITarvoUnknown::iid) && !TarvoIidEquals(id, ITarvoOptionsPaneCreator::iid))
            return E_NOINTERFACE;
        *out = static_cast<ITarvoOptionsPaneCreator*>(this);
        return S_OK;
    }
    // The counts are constant because the creators are members of the fixture: a release from the
    // dialog must never delete one.
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    HRESULT createPane(wxWindow* parent, ITarvoOptionsPane** out) override {
        // Each call overwrites the pointer, so a creator used for two pages would lose sight of
        // the first pane. That is why the tests give every page its own creator.
        pane = new FakePane;
        pane->window = new wxPanel(parent);
        // The title is copied at this moment, so a test has to set it on the creator before the
        // pane is made.
        pane->title = title;
        // By the COM rule for out parameters this reference goes to the caller. The raw pane
        // member is only for the test to look through.
        pane->addRef();
        *out = pane;
        return S_OK;
    }
    FakePane* pane = nullptr;
    wxString title;
};

class TreePanesDialogTest : public ::testing::Test {
protected:
    // Keys are numbered from 1 in list order, so pages A and B get keys 1 and 2, while the
    // dialog's SelectPage and GetPageItem count from 0.
    PageSet Pages(std::initializer_list<std::pair<const wchar_t*, PanelCreator*>> pages) {
        PageSet set;
        for (const auto& [path, creator] : pages)
            set.emplace(PageKey(static_cast<int32_t>(set.size() + 1), wxString(path)),
                        ITarvoComPtr<ITarvoOptionsPaneCreator>(creator));
        return set;
    }
    static std::vector<wxString> Children(wxTreeCtrl* tree, wxTreeItemId node) {
        std::vector<wxString> out;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(node, cookie); c.IsOk();
             c = tree->GetNextChild(node, cookie))
            out.push_back(tree->GetItemText(c));
        return out;
    }
    // Looks at direct children only and returns the first exact match, or an invalid id when there
    // is none.
    static wxTreeItemId Child(wxTreeCtrl* tree, wxTreeItemId node, const wxString& label) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(node, cookie); c.IsOk();
             c = tree->GetNextChild(node, cookie))
            if (tree->GetItemText(c) == label)
                return c;
        return {};
    }
    void SetUp() override {
        owner_ = new wxFrame(nullptr, wxID_ANY, "owner");
        wxTheApp->SetTopWindow(owner_);
    }
    void TearDown() override {
        // The application must let go of the frame before it is destroyed. Destroy on a top-level
        // window only queues the deletion, so events are pumped afterwards.
        wxTheApp->SetTopWindow(nullptr);
        owner_->Destroy();
        penvale::test::PumpEvents();
    }
    wxFrame* owner_ = nullptr;
    PanelCreator save, page, other, group;
};

TEST_F(TreePanesDialogTest, PathsShareTheirGroupsAndAGroupShowsItsFirstChildsPage) {
    CustomOptionsDialog dialog(
        L"Title", Pages({{L"Create PDF/Save", &save}, {L"Create PDF/Page", &page}, {L"Other", &other}}));
    wxTreeCtrl* tree = dialog.GetTree();
    const wxTreeItemId root = tree->GetRootItem();
    EXPECT_EQ(Children(tree, root), (std::vector<wxString>{"Create PDF", "Other"}));
    const wxTreeItemId group = Child(tree, root, "Create PDF");
    EXPECT_EQ(Children(tree, group), (std::vector<wxString>{"Save", "Page"}));
    // Starting from another page makes the later selection of the group a real change, so the
    // hidden state of that page proves something.
    tree->SelectItem(Child(tree, root, "Other"));
    EXPECT_TRUE(other.pane->window->IsShown());
    tree->SelectItem(group);
    EXPECT_TRUE(save.pane->window->IsShown());
    EXPECT_FALSE(page.pane->window->IsShown());
    EXPECT_FALSE(other.pane->window->IsShown());
}

TEST_F(TreePanesDialogTest, APageAtAGroupsPathSharesTheGroupsNodeAndCanBeReached) {
    // The child comes first, so the node "Create PDF" is already needed as a group when the page
    // with that same path arrives.
    CustomOptionsDialog dialog(L"Title", Pages({{L"Create PDF/Save", &save}, {L"Create PDF", &group}}));
    wxTreeCtrl* tree = dialog.GetTree();
    EXPECT_EQ(Children(tree, tree->GetRootItem()), (std::vector<wxString>{"Create PDF"}));
    ASSERT_EQ(dialog.GetPageCount(), 2u);
    EXPECT_TRUE(dialog.GetPageItem(1).IsOk());
    dialog.SelectPage(1);
    EXPECT_EQ(dialog.GetShownPage(), static_cast<ITarvoOptionsPane*>(group.pane));
}

TEST_F(TreePanesDialogTest, OnlyExactlySFalseKeepsTheUserOnThePage) {
    CustomOptionsDialog dialog(L"Title", Pages({{L"A", &save}, {L"B", &page}}));
    dialog.SelectPage(0);
    // Validation may already have run by now, so the test counts from here: two attempts to leave,
    // one refused and one let through, give before + 2.
    const int before = save.pane->validated;
    // S_FALSE is a success code in COM and E_FAIL a failure, so a plain SUCCEEDED or FAILED test
    // could not give the result expected here.
    save.pane->validateAnswer = S_FALSE;
    dialog.SelectPage(1);
    EXPECT_EQ(dialog.GetShownPage(), static_cast<ITarvoOptionsPane*>(save.pane));
    save.pane->validateAnswer = E_FAIL;
    dialog.SelectPage(1);
    EXPECT_EQ(dialog.GetShownPage(), static_cast<ITarvoOptionsPane*>(page.pane));
    EXPECT_EQ(save.pane->validated, before + 2);
}

TEST_F(TreePanesDialogTest, OkStoresEveryPageOrStopsAtTheFirstThatRefuses) {
    CustomOptionsDialog dialog(L"Title", Pages({{L"A", &save}, {L"B", &page}, {L"C", &other}}));
    std::vector<wxString> messages;
    // The hook answers in place of a real box, which would wait for a user, and collects the
    // texts.
    platform::Tests_SetMessageBoxHook([&](const wxString& text, const wxString&, long) {
        messages.push_back(text);
        return wxOK;
    });
    page.pane->applyAnswer = S_FALSE;
    EXPECT_FALSE(dialog.CheckAndSave());
    // A and B are each asked once, which makes 2. B refuses, so C is not reached.
    EXPECT_EQ(save.pane->applied + page.pane->applied + other.pane->applied, 2);
    EXPECT_EQ(other.pane->applied, 0);
    EXPECT_EQ(dialog.GetShownPage(), static_cast<ITarvoOptionsPane*>(page.pane));
    EXPECT_EQ(messages.size(), 1u);
    page.pane->applyAnswer = S_OK;
    EXPECT_TRUE(dialog.CheckAndSave());
    EXPECT_EQ(other.pane->applied, 1);
    // The hook refers to the local messages vector, so it has to go before the test ends. The
    // checks above are EXPECTs, which carry on after a failure and still reach this line.
    platform::Tests_SetMessageBoxHook(nullptr);
}

TEST_F(TreePanesDialogTest, TheBannerShowsTheTitleAndHidesWithoutTexts) {
    save.title = "Saving";
    CustomOptionsDialog dialog(L"Title", Pages({{L"A", &save}, {L"B", &page}}));
    dialog.SelectPage(0);
    auto* title = wxDynamicCast(wxWindow::FindWindowByLabel("Saving", &dialog), wxStaticText);
    ASSERT_NE(title, nullptr);
    // IsShown reports a window's own flag and not that of its parents, so the check is made on the
    // parent that holds the title.
    EXPECT_TRUE(title->GetParent()->IsShown());
    dialog.SelectPage(1);
    EXPECT_FALSE(title->GetParent()->IsShown());
}

TEST_F(TreePanesDialogTest, AChangeOfTheSystemsLookReachesEveryPage) {
    CustomOptionsDialog dialog(L"Title", Pages({{L"A", &save}, {L"B", &page}}));
    int told = 0;
    for (PanelCreator* c : {&save, &page})
        c->pane->window->Bind(tarvo::ui::dialogs::EVT_OPTION_PAGE_SETTINGS_CHANGED,
                              [&](wxCommandEvent&) { ++told; });
    wxSysColourChangedEvent changed;
    changed.SetEventObject(&dialog);
    // ProcessEvent is synchronous and no events are pumped afterwards, so both pages, including
    // the one not on show, must have been told by the time it returns.
    dialog.GetEventHandler()->ProcessEvent(changed);
    EXPECT_EQ(told, 2);
}

}  // namespace
