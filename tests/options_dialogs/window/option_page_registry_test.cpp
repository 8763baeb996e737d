// The option-page registry: order numbers, duplicates, bad arguments and reference counts.
#include "options/dialogs/option_page_registry.h"

#include "tests/options_dialogs/fake_panes.h"

#include <gtest/gtest.h>

using penvale::test::FakeCreator;
using tarvo::ui::dialogs::OptionPageRegistry;
using tarvo::ui::dialogs::PageSet;

namespace {

class OptionPageRegistryTest : public ::testing::Test {
protected:
    void TearDown() override { OptionPageRegistry::Instance().Clear(); }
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
    EXPECT_EQ(Listed(L"set"), (Entries{{2, "B"}, {3, "C"}, {3, "D"}}));
}

TEST_F(OptionPageRegistryTest, TheRegistryHoldsOneReferencePerEntry) {
    ASSERT_EQ(registry.Register(L"set", L"A", &a), S_OK);
    EXPECT_EQ(a.refs, 1u);
    registry.Clear();
    EXPECT_EQ(a.refs, 0u);
}

TEST_F(OptionPageRegistryTest, ADuplicatePathIsRefusedInItsSetOnly) {
    ASSERT_EQ(registry.Register(L"set", L"A", &a), S_OK);
    EXPECT_EQ(registry.Register(L"set", L"A", &b), E_FAIL);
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
    EXPECT_EQ(registry.Unregister(L"set", L"A", &out), E_FAIL);
    ASSERT_EQ(registry.Register(L"set", L"A", &a), S_OK);
    EXPECT_EQ(registry.Unregister(L"set", L"B", &out), E_FAIL);
    ASSERT_EQ(registry.Unregister(L"set", L"A", &out), S_OK);
    out->release();
    EXPECT_EQ(registry.FindPageSet(L"set"), nullptr);
}

TEST_F(OptionPageRegistryTest, ASetLookedUpForTheOptionsDialogIsMadeEmpty) {
    EXPECT_TRUE(registry.GetPageSet(L"$Opions").empty());
    EXPECT_NE(registry.FindPageSet(L"$Opions"), nullptr);
}

}  // namespace
