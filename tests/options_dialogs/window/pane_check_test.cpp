// The option dialogs' page rules as tables: the veto on leaving a page, OK's check with the
// PDF/A-against-encryption conflict, and the order in which pages are stored.
#include "options/dialogs/pane_check.h"
#include "options/dialogs/panels/panel_creators.h"
#include "options/dialogs/panels/xrc_panel.h"

#include "tests/options_dialogs/window/fake_panes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tarvo::ui::dialogs;
using penvale::test::FakePane;

namespace {

// S_FALSE is a success code, so a test with FAILED() would miss it, and a test for "not S_OK"
// would also hold the user on a page that answers E_FAIL or E_NOTIMPL. CheckPanes is stricter:
// there E_FAIL counts as invalid.
TEST(PaneRulesTest, OnlyExactlySFalseVetoesLeavingAPage) {
    EXPECT_FALSE(VetoesPageChange(S_OK));
    EXPECT_TRUE(VetoesPageChange(S_FALSE));
    EXPECT_FALSE(VetoesPageChange(E_FAIL));
    EXPECT_FALSE(VetoesPageChange(E_NOTIMPL));
}

// The defaults describe a page that passes and claims neither side of the conflict, so {} in a row
// is a harmless page and {S_FALSE} changes the validate answer alone.
struct PaneSpec {
    HRESULT validate = S_OK;
    int encrypts = 0;
    int pdfA = 0;
};

struct CheckRow {
    const char* what;
    std::vector<PaneSpec> panes;
    PaneCheckResult::Outcome outcome;
    // Index of the page to blame; the 0 in the accepted rows is filler that is not compared.
    std::size_t page;
    // Needs one entry per pane, because the check loop indexes it by the pane count.
    std::vector<int> validated;  // calls per pane
};

TEST(PaneRulesTest, OkChecksEveryPageThenRefusesPdfAWithEncryption) {
    // In the "both" row page 0 asks for PDF/A and pages 2 and 3 encrypt: the conflict names page
    // 2, the first that encrypts, after all four have validated. In the last row page 0 conflicts
    // with itself, yet the invalid page 1 is reported, so validation comes first.
    const CheckRow rows[] = {
        {"neither", {{}, {}}, PaneCheckResult::kAccepted, 0, {1, 1}},
        {"PDF/A only", {{S_OK, 0, 1}, {}}, PaneCheckResult::kAccepted, 0, {1, 1}},
        {"encryption only", {{}, {S_OK, 1, 0}}, PaneCheckResult::kAccepted, 0, {1, 1}},
        {"both", {{S_OK, 0, 1}, {}, {S_OK, 1, 0}, {S_OK, 1, 0}}, PaneCheckResult::kConflict, 2, {1, 1, 1, 1}},
        {"invalid first", {{S_FALSE}, {S_OK, 1, 1}}, PaneCheckResult::kInvalid, 0, {1, 0}},
        {"a failure also stops", {{}, {E_FAIL}, {}}, PaneCheckResult::kInvalid, 1, {1, 1, 0}},
        {"invalid before conflict", {{S_OK, 1, 1}, {S_FALSE}}, PaneCheckResult::kInvalid, 1, {1, 1}},
    };
    for (const CheckRow& row : rows) {
        // The unique_ptrs own the panes and the second vector only borrows them. A release down to
        // 0 inside CheckPanes would delete a pane that is deleted again here.
        std::vector<std::unique_ptr<FakePane>> owned;
        std::vector<ITarvoOptionsPane*> panes;
        for (const PaneSpec& spec : row.panes) {
            owned.push_back(std::make_unique<FakePane>());
            owned.back()->validateAnswer = spec.validate;
            owned.back()->encrypts = spec.encrypts;
            owned.back()->requiresPdfA = spec.pdfA;
            panes.push_back(owned.back().get());
        }
        const PaneCheckResult result = CheckPanes(panes);
        EXPECT_EQ(result.outcome, row.outcome) << row.what;
        if (row.outcome != PaneCheckResult::kAccepted) {
            EXPECT_EQ(result.page, row.page) << row.what;
        }
        // The call counts show where checking stopped: {1, 1, 0} means that the third page was not
        // asked after the second failed.
        for (std::size_t i = 0; i < owned.size(); ++i)
            EXPECT_EQ(owned[i]->validated, row.validated[i]) << row.what << " pane " << i;
    }
}

TEST(PaneRulesTest, ModelPagesAreStoredBeforeSettingsPagesAndTheFirstFailureStopsTheRest) {
    // True marks a settings page. The model pages 1 and 3 move to the front, and each group keeps
    // its own order.
    EXPECT_EQ(StoreOrder({true, false, true, false}), (std::vector<std::size_t>{1, 3, 0, 2}));
    FakePane a, b, c;
    std::vector<std::string> log;
    for (auto [pane, name] : {std::pair{&a, "a"}, {&b, "b"}, {&c, "c"}}) {
        pane->log = &log;
        pane->name = name;
    }
    // S_FALSE is not an error code, but the store callback accepts S_OK alone, so b stops the run.
    // The result 1 counts the pages stored before it, and c leaves no entry in the log.
    b.applyAnswer = S_FALSE;
    const std::vector<ITarvoOptionsPane*> panes{&a, &b, &c};
    const auto store = [](ITarvoOptionsPane* p) { return p->apply() == S_OK; };
    EXPECT_EQ(StorePanes(panes, {0, 1, 2}, store), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"apply a", "apply b"}));
    b.applyAnswer = S_OK;
    EXPECT_EQ(StorePanes(panes, {2, 0, 1}, store), 3u);
}

TEST(PaneRulesTest, APaneAnswersItsIdsInAnyCaseAndCountsItsReferences) {
    // Must be on the heap, since the final release deletes it.
    auto* pane = new FakePane;
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(pane->queryInterface("tarvo.itarvooptionspane", &out), S_OK);
    EXPECT_EQ(out, static_cast<ITarvoAppOptionsPane*>(pane));
    EXPECT_EQ(pane->RefCount(), 1);
    // Here out still holds the pane from the first query, so the null below shows that a refused
    // query clears it.
    EXPECT_EQ(pane->queryInterface("Tarvo.Unknown.Thing", &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // A pane answers a null out pointer with E_INVALIDARG, while a creator answers E_POINTER.
    EXPECT_EQ(pane->queryInterface("Tarvo.ITarvoUnknown", nullptr), E_INVALIDARG);
    EXPECT_EQ(pane->release(), 0u);  // deleted; sanitizers see a leak or double free otherwise
}

// A page of hooks, as the program's PDF pages are.
class HookPage : public CCommonPanelBase {
public:
    bool valid = true, applies = true;
    int resets = 0;

protected:
    wxWindow* GetWindowHook() override { return nullptr; }
    bool ValidateHook() override { return valid; }
    void ResetHook() override { ++resets; }
    bool ApplyHook() override { return applies; }
    HRESULT init() override { return S_OK; }
};

TEST(PanelAdapterTest, HooksBecomePaneAnswers) {
    HookPage page;
    EXPECT_EQ(page.validate(), S_OK);
    page.valid = false;
    EXPECT_EQ(page.validate(), S_FALSE);
    EXPECT_EQ(page.apply(), S_OK);
    page.applies = false;
    EXPECT_EQ(page.apply(), S_FALSE);
    // With the hook still refusing, commit reports S_FALSE just as apply does.
    EXPECT_EQ(page.commit(), S_FALSE);
    EXPECT_EQ(page.resetDefaults(), S_OK);
    EXPECT_EQ(page.resets, 1);
    // Starts non-empty to show that a page without a title of its own clears the caller's string.
    wxString title = "old";
    EXPECT_EQ(page.getTitle(title), S_OK);
    EXPECT_TRUE(title.empty());
    void* out = nullptr;
    ASSERT_EQ(page.queryInterface("Tarvo.ITarvoAppOptionsPane", &out), S_OK);
    EXPECT_EQ(out, static_cast<ITarvoAppOptionsPane*>(&page));
    EXPECT_EQ(page.RefCount(), 1);
    page.addRef();  // kept above 0 so the stack object is never deleted
}

TEST(PanelCreatorTest, CreatorsAnswerBothPartsAndCountNothing) {
    panelCreators::Creator& creator = panelCreators::PagePanelCreator();
    void* out = nullptr;
    EXPECT_EQ(creator.queryInterface(nullptr, &out), E_POINTER);
    EXPECT_EQ(creator.queryInterface("Tarvo.ITarvoUnknown", nullptr), E_POINTER);
    EXPECT_EQ(creator.queryInterface("Tarvo.ITarvoOptionsPaneCreator", &out), S_OK);
    EXPECT_EQ(out, static_cast<ITarvoOptionsPaneCreator*>(&creator));
    ASSERT_EQ(creator.queryInterface("Tarvo.IPersistentProperties", &out), S_OK);
    // The cast from void* is valid only because the query stored an IPersistentProperties pointer;
    // a pointer to another base would be misread.
    auto* persistent = static_cast<IPersistentProperties*>(out);
    // Two releases in a row answer 0 and the creator is still used afterwards, so its lifetime
    // does not depend on the count.
    EXPECT_EQ(persistent->release(), 0u);
    EXPECT_EQ(persistent->release(), 0u);
    // The two creators differ on a null argument: the Page creator answers S_FALSE, the General
    // one S_OK.
    EXPECT_EQ(persistent->save(nullptr), S_FALSE);
    EXPECT_EQ(panelCreators::GeneralPanelCreator().save(nullptr), S_OK);
    EXPECT_EQ(creator.queryInterface("Tarvo.Other", &out), E_NOINTERFACE);
    EXPECT_EQ(creator.createPane(nullptr, nullptr), E_POINTER);
    // The PDF pages are not part of the program yet: no pane, so the dialogs leave them out.
    ITarvoOptionsPane* pane = nullptr;
    EXPECT_EQ(creator.createPane(nullptr, &pane), E_FAIL);
    EXPECT_EQ(pane, nullptr);
}

}  // namespace
