// The customise dialog's shortcut editing on a table of commands.
#include "ui/commands/model/shortcut_assignment.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace tarvo::ui::commands;

namespace {

// Of the three flags the second is Ctrl. The key is given as a virtual key code, which for letters
// is the upper-case character.
const Shortcut kCtrlW('W', false, true, false);
const Shortcut kCtrlK('K', false, true, false);
const Shortcut kF4(0x73, false, false, false);
const Shortcut kNone;

// Commands 1 to 3: 1 has Ctrl+W, 2 has F4 by default, 3 has none.
class TableBook : public ShortcutBook {
public:
    // The optional has three meanings: no value shows the default, a key replaces it, and an empty
    // shortcut hides it so that the command has none.
    struct Entry {
        Shortcut def;
        std::optional<Shortcut> custom;
    };
    TableBook() {
        entries[1].def = kCtrlW;
        entries[2].def = kF4;
        // Indexing alone creates command 3, with an empty default and no custom shortcut.
        entries[3];
    }
    // Compares the shortcuts in effect, custom before default, and returns the lowest matching id.
    // 0 means no holder, so no command may have that id. An empty shortcut matches the first
    // command without a key, 3 in a new book, so callers have to rule it out first.
    int FindHolder(const Shortcut& shortcut) const override {
        for (const auto& [id, e] : entries)
            if (GetShortcut(id) == shortcut)
                return id;
        return 0;
    }
    // An unknown id, such as 0 for no selection, gives an empty shortcut and adds no entry.
    Shortcut GetShortcut(int command) const override {
        auto it = entries.find(command);
        if (it == entries.end())
            return {};
        return it->second.custom ? *it->second.custom : it->second.def;
    }
    void SetCustomShortcut(int command, const Shortcut& shortcut) override {
        entries[command].custom = shortcut;
    }
    // Clears the optionals instead of storing empty shortcuts, which would hide the defaults
    // rather than bring them back.
    void ResetCustomShortcuts() override {
        for (auto& [id, e] : entries)
            e.custom.reset();
    }
    bool HasCustomShortcuts() const override {
        for (const auto& [id, e] : entries)
            if (e.custom)
                return true;
        return false;
    }
    std::map<int, Entry> entries;
};

// The three expected values are the shortcuts in effect for commands 1 to 3 after the assignment.
struct AssignCase {
    const char* what;
    int selected;
    Shortcut typed;
    Shortcut expect1, expect2, expect3;
};

class AssignTable : public ::testing::TestWithParam<AssignCase> {};

TEST_P(AssignTable, TheSelectedCommandTakesTheKeyFromItsHolder) {
    const AssignCase& c = GetParam();
    TableBook book;
    ShortcutAssignment edit(book);
    edit.Select(c.selected);
    edit.SetNewShortcut(c.typed);
    // In the first case command 1 holds Ctrl+W: it is left with an empty custom shortcut, and
    // command 3 takes the key.
    edit.Assign();
    EXPECT_EQ(book.GetShortcut(1), c.expect1);
    EXPECT_EQ(book.GetShortcut(2), c.expect2);
    EXPECT_EQ(book.GetShortcut(3), c.expect3);
    // The typed shortcut is used up when it was assigned.
    EXPECT_EQ(edit.NewShortcut().IsEmpty(), c.selected != 0);
    EXPECT_EQ(edit.CanRemove(), !edit.CurrentShortcut().IsEmpty());
}

// Tests are numbered because the descriptions contain spaces and apostrophes, which GoogleTest
// does not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Assign, AssignTable,
    ::testing::Values(AssignCase{"a default key moves, its holder keeps none", 3, kCtrlW, kNone, kF4, kCtrlW},
                      AssignCase{"a free key replaces the command's own", 1, kCtrlK, kCtrlK, kF4, kNone},
                      AssignCase{"a command's own key stays with it", 1, kCtrlW, kCtrlW, kF4, kNone},
                      AssignCase{"one default key taken by another default holder", 2, kCtrlW, kNone, kCtrlW,
                                 kNone},
                      AssignCase{"nothing without a selected command", 0, kCtrlW, kCtrlW, kF4, kNone}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(ShortcutAssignment, AKeyTakenFromACustomHolderLeavesItEmpty) {
    TableBook book;
    ShortcutAssignment edit(book);
    edit.Select(3);
    edit.SetNewShortcut(kCtrlK);
    edit.Assign();
    edit.Select(2);
    edit.SetNewShortcut(kCtrlK);
    EXPECT_EQ(edit.NewShortcutHolder(), 3);
    edit.Assign();
    EXPECT_EQ(book.GetShortcut(2), kCtrlK);
    EXPECT_EQ(book.GetShortcut(3), kNone);
    // Command 3 has no default, so GetShortcut looks the same with or without a custom value; only
    // the optional shows that an empty one was stored.
    ASSERT_TRUE(book.entries[3].custom.has_value());
    // Assigning used up the typed key, so there is nothing to look up. The empty shortcut must not
    // reach FindHolder, which would now return 3.
    EXPECT_EQ(edit.NewShortcutHolder(), 0);
}

TEST(ShortcutAssignment, RemoveHidesTheDefaultAndResetAllBringsItBack) {
    TableBook book;
    ShortcutAssignment edit(book);
    edit.Select(1);
    EXPECT_TRUE(edit.CanRemove());
    EXPECT_FALSE(edit.CanResetAll());
    edit.Remove();
    EXPECT_EQ(book.GetShortcut(1), kNone);
    // An empty custom shortcut, not the default shown again.
    ASSERT_TRUE(book.entries[1].custom.has_value());
    EXPECT_FALSE(edit.CanRemove());
    EXPECT_TRUE(edit.CanResetAll());
    // The removed key is free now.
    edit.SetNewShortcut(kCtrlW);
    EXPECT_EQ(edit.NewShortcutHolder(), 0);

    edit.ResetAll();
    EXPECT_EQ(book.GetShortcut(1), kCtrlW);
    EXPECT_EQ(book.GetShortcut(2), kF4);
    // The selection survives the reset, and command 1 has its default to remove again.
    EXPECT_TRUE(edit.CanRemove());
    EXPECT_FALSE(edit.CanResetAll());
}

TEST(ShortcutAssignment, AssignNeedsATypedKey) {
    TableBook book;
    ShortcutAssignment edit(book);
    edit.Select(3);
    EXPECT_FALSE(edit.CanAssign());
    edit.SetNewShortcut(kF4);
    EXPECT_TRUE(edit.CanAssign());
    EXPECT_EQ(edit.NewShortcutHolder(), 2);
    // Backspace clears what was typed.
    edit.SetNewShortcut(kNone);
    EXPECT_FALSE(edit.CanAssign());
    edit.Assign();
    // Even an empty custom shortcut written for command 3 would count here, so the refused
    // assignment left the book untouched.
    EXPECT_FALSE(book.HasCustomShortcuts());
}

}  // namespace
