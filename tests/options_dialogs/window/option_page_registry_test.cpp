// The option-page registry: order numbers, duplicates, bad arguments and reference counts.
#include "options/dialogs/option_dialogs.h"
#include "options/dialogs/option_page_registry.h"
#include "options/model/pdf_options.h"
#include "options/model/print_options.h"

#include "tests/options_dialogs/fake_panes.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

using penvale::test::FakeCreator;
using tarvo::ui::dialogs::OptionPageRegistry;
using tarvo::ui::dialogs::PageSet;

namespace {

class OptionPageRegistryTest : public ::testing::Test {
protected:
    // The registry is one instance for the whole process and holds pointers to the fixture's
    // creators. It must let them go here, before those members are destroyed and before the next
    // test counts its entries.
    void TearDown() override { OptionPageRegistry::Instance().Clear(); }
    // Lists the keys in the set's own order, by number and then by path. It looks up with
    // FindPageSet, which does not make a missing set, so an unknown key gives an empty list and
    // leaves the registry as it was.
    std::vector<std::pair<int32_t, wxString>> Listed(const wchar_t* key) {
        std::vector<std::pair<int32_t, wxString>> out;
        if (const PageSet* set = OptionPageRegistry::Instance().FindPageSet(key))
            for (const auto& [k, creator] : *set)
                out.push_back(k);
        return out;
    }
    OptionPageRegistry& registry = OptionPageRegistry::Instance();
    FakeCreator a, b, c, d;
};

TEST_F(OptionPageRegistryTest, ARegisteredPathTakesTheNextOrderAndLaterPagesFollowByPath) {
    ASSERT_EQ(registry.Register(L"set", L"A", &a), S_OK);
    ASSERT_EQ(registry.Register(L"set", L"B", &b), S_OK);
    ASSERT_EQ(registry.Register(L"set", L"C", &c), S_OK);
    using Entries = std::vector<std::pair<int32_t, wxString>>;
    EXPECT_EQ(Listed(L"set"), (Entries{{1, "A"}, {2, "B"}, {3, "C"}}));

    ITarvoOptionsPaneCreator* out = nullptr;
    ASSERT_EQ(registry.Unregister(L"set", L"A", &out), S_OK);
    EXPECT_EQ(out, &a);
    EXPECT_EQ(a.refs, 1u);  // the caller's reference; the registry's went with the entry
    out->release();
    ASSERT_EQ(registry.Register(L"set", L"D", &d), S_OK);
    // The new number follows from how many entries are left, not from the highest one used: with B
    // and C remaining, D gets 3, the same as C. The path then breaks the tie, so equal numbers are
    // valid and C comes before D.
    EXPECT_EQ(Listed(L"set"), (Entries{{2, "B"}, {3, "C"}, {3, "D"}}));
}

TEST_F(OptionPageRegistryTest, TheRegistryHoldsOneReferencePerEntry) {
    ASSERT_EQ(registry.Register(L"set", L"A", &a), S_OK);
    // A fake creator's count starts at zero, so it shows just the references the registry took.
    EXPECT_EQ(a.refs, 1u);
    registry.Clear();
    EXPECT_EQ(a.refs, 0u);
}

TEST_F(OptionPageRegistryTest, ADuplicatePathIsRefusedInItsSetOnly) {
    ASSERT_EQ(registry.Register(L"set", L"A", &a), S_OK);
    EXPECT_EQ(registry.Register(L"set", L"A", &b), E_FAIL);
    // A refused registration must not keep a reference, or the creator would never be released.
    EXPECT_EQ(b.refs, 0u);
    EXPECT_EQ(Listed(L"set").size(), 1u);
    EXPECT_EQ(registry.Register(L"other", L"A", &b), S_OK);
}

TEST_F(OptionPageRegistryTest, BadArgumentsAnswerPointerErrors) {
    struct Row {
        const wchar_t* key;
        const wchar_t* path;
        bool creator;
    };
    // Each row spoils one argument and leaves the other two valid, so every check is exercised
    // alone. An empty string is refused just like a null pointer, by Register and Unregister
    // alike.
    for (const Row& row : {Row{nullptr, L"A", true}, Row{L"", L"A", true}, Row{L"set", nullptr, true},
                           Row{L"set", L"", true}, Row{L"set", L"A", false}}) {
        EXPECT_EQ(registry.Register(row.key, row.path, row.creator ? &a : nullptr), E_POINTER);
        ITarvoOptionsPaneCreator* out = nullptr;
        EXPECT_EQ(registry.Unregister(row.key, row.path, row.creator ? &out : nullptr), E_POINTER);
    }
    EXPECT_EQ(a.refs, 0u);
}

TEST_F(OptionPageRegistryTest, UnregisteringTheLastPageRemovesTheSetAndUnknownsFail) {
    ITarvoOptionsPaneCreator* out = nullptr;
    // Two kinds of unknown fail the same way: here the set itself does not exist, below the set
    // exists but has no such path. The second failure leaves A registered, as the successful
    // removal after it shows.
    EXPECT_EQ(registry.Unregister(L"set", L"A", &out), E_FAIL);
    ASSERT_EQ(registry.Register(L"set", L"A", &a), S_OK);
    EXPECT_EQ(registry.Unregister(L"set", L"B", &out), E_FAIL);
    ASSERT_EQ(registry.Unregister(L"set", L"A", &out), S_OK);
    out->release();
    // The emptied set is gone altogether, so a lookup answers null and not an empty set.
    EXPECT_EQ(registry.FindPageSet(L"set"), nullptr);
}

TEST_F(OptionPageRegistryTest, ASetLookedUpForTheOptionsDialogIsMadeEmpty) {
    // GetPageSet makes the set when it is missing, unlike FindPageSet. The order matters: the
    // second lookup finds the set because the first one created it.
    EXPECT_TRUE(registry.GetPageSet(L"$Opions").empty());
    EXPECT_NE(registry.FindPageSet(L"$Opions"), nullptr);
}

}  // namespace

namespace {

TEST(CustomPageSetTest, PairsWithoutPathOrCreatorAreSkipped) {
    FakeCreator creator;
    {
        // Skipped pairs use up no number: A is second in the list but gets 1. The creator also
        // appears in the pair without a path, yet ends with one reference, for the entry kept.
        const PageSet set = tarvo::ui::dialogs::options::CustomOptionsDialog::MakePageSet(
            {{nullptr, &creator}, {L"A", &creator}, {L"B", nullptr}});
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(set.begin()->first, (std::pair<int32_t, wxString>(1, "A")));
        EXPECT_EQ(creator.refs, 1u);
    }
    // The set gives its references back when it is destroyed at the end of the block, so no
    // explicit release is needed.
    EXPECT_EQ(creator.refs, 0u);
}

// The create-PDF dialog shows "Security" only for plain PDF output.
class CreatePdfPageSetTest : public penvale::test::ScopedTest {};

TEST_F(CreatePdfPageSetTest, SecurityIsOfferedForPlainPdfOnly) {
    using tarvo::ui::dialogs::options::CCreatePdfOptionsDlg;
    CTarvoPrintOptions options(u"", u"SOFTWARE\\Velbrook\\PenvaleTest");
    options.Load();
    // Without options there is no output type to judge by, and the answer is no.
    EXPECT_FALSE(CCreatePdfOptionsDlg::WantsSecurity(nullptr));
    options.GetPDFOptions()->SetSaveAsType(0);
    EXPECT_TRUE(CCreatePdfOptionsDlg::WantsSecurity(&options));
    options.GetPDFOptions()->SetSaveAsType(1);
    EXPECT_FALSE(CCreatePdfOptionsDlg::WantsSecurity(&options));
    std::vector<wxString> with, without;
    for (const auto& [key, creator] : CCreatePdfOptionsDlg::PageSetWithSecurity())
        with.push_back(key.second);
    for (const auto& [key, creator] : CCreatePdfOptionsDlg::PageSetWithoutSecurity())
        without.push_back(key.second);
    // The paths come out in page order, and the two sets differ in "Security" alone; the other
    // pages keep their relative order.
    EXPECT_EQ(with,
              (std::vector<wxString>{"Document information", "Security", "Page", "View", "Optimization"}));
    EXPECT_EQ(without, (std::vector<wxString>{"Document information", "Page", "View", "Optimization"}));
}

}  // namespace
