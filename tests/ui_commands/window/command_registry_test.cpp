// The command registry: ids, lookups, the two ways of running, categories and deletion.
#include "ui/commands/core/command.h"
#include "platform/desktop/message_box.h"
#include "ui/commands/core/command_services.h"
#include "ui/framework/model/delegate.h"

#include "tests/support/temp_scope.h"
#include "tests/ui_commands/window/fake_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace tarvo::ui::commands;
using penvale::test::FakeCommand;

namespace {

// Commands enter a shared registry when constructed, so each test starts from an empty one and
// clears what it leaves. Locals of a test body are gone before TearDown runs, so the final sweep
// deletes only commands still alive on the heap.
class CommandRegistry : public penvale::test::ScopedTest {
protected:
    void SetUp() override { DestroyAllCommands(); }
    void TearDown() override { DestroyAllCommands(); }
};

TEST_F(CommandRegistry, IdsStartAt6000AndRiseByOne) {
    // Checked in a fresh run of this program that runs nothing else first, so the counter is
    // the one the process starts with, not one a test set.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process exits with 0 only if both ids and both lookups are right, and its stderr
    // must match as well. std::_Exit ends the child at once, without running destructors.
    EXPECT_EXIT(
        {
            FakeCommand first("First.command");
            FakeCommand second("Second.command");
            const bool ok = first.GetId() == 6000 && second.GetId() == 6001 &&
                            FindCommandById(6001) == &second && FindCommandById(5999) == nullptr;
            std::fprintf(stderr, "ids %d %d\n", first.GetId(), second.GetId());
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "ids 6000 6001");
}

// With the counter at the limit, the first command takes the last id. The second wraps round to
// kFirstCommandId, and the third gets kFirstCommandId + 1 because the second is still alive.
TEST_F(CommandRegistry, IdsPastTheToolkitLimitReuseTheLowestFreeOne) {
    // Ids never pass the toolkit's menu-id limit, and a live command's id is never handed out twice.
    Tests_SetNextCommandId(kLastCommandId);
    FakeCommand last("Last.command");
    FakeCommand low("Low.command");
    EXPECT_EQ(last.GetId(), kLastCommandId);
    EXPECT_EQ(low.GetId(), kFirstCommandId);
    FakeCommand next("Next.command");
    EXPECT_EQ(next.GetId(), kFirstCommandId + 1);
    // The counter outlives the commands, so the value forced above is replaced by the normal
    // start.
    Tests_SetNextCommandId(kFirstCommandId);
}

// Construction registers and destruction unregisters, with no separate call for either. The
// command is on the heap so that the test chooses the moment it goes.
TEST_F(CommandRegistry, CommandsAreRegisteredWhileTheyLive) {
    auto* command = new FakeCommand("Temp.command");
    EXPECT_TRUE(IsCommandRegistered(command));
    EXPECT_EQ(GetAllCommands().size(), 1u);
    delete command;
    EXPECT_EQ(FindCommandByName("Temp.command"), nullptr);
    EXPECT_TRUE(GetAllCommands().empty());
}

TEST_F(CommandRegistry, NameLookupIsExactAndFindsTheUnnamed) {
    FakeCommand save("SaveFile.command");
    EXPECT_EQ(FindCommandByName("SaveFile.command"), &save);
    EXPECT_EQ(FindCommandByName("savefile.command"), nullptr);
    EXPECT_EQ(FindCommandByName("SaveFile"), nullptr);
    // An empty name is no wildcard: it finds nothing until a command whose name is empty exists.
    EXPECT_EQ(FindCommandByName(""), nullptr);
    FakeCommand unnamed("");
    EXPECT_EQ(FindCommandByName(""), &unnamed);
}

// Names need not be unique. The expected winner is worked out with std::less, which orders
// unrelated pointers reliably where a plain < does not, so the test holds whichever object lands
// at the lower address.
TEST_F(CommandRegistry, LookupsAnswerTheFirstInAddressOrder) {
    auto a = std::make_unique<FakeCommand>("Same.command");
    auto b = std::make_unique<FakeCommand>("Same.command");
    FakeCommand* first = std::min(a.get(), b.get(), std::less<FakeCommand*>());
    EXPECT_EQ(FindCommandByName("Same.command"), first);
}

TEST_F(CommandRegistry, ShortcutLookupUsesTheEffectiveShortcut) {
    const Shortcut ctrlW('W', false, true, false);
    const Shortcut f4(0x73, false, false, false);
    FakeCommand close("CloseDocument.command", kFileCategory, ctrlW);
    FakeCommand panes("ShowHideDocPanes.command", kViewCategory, f4);
    EXPECT_EQ(FindCommandByShortcut(ctrlW), &close);
    // Modifiers must match exactly: Ctrl+Shift+W does not find the command on Ctrl+W.
    EXPECT_EQ(FindCommandByShortcut(Shortcut('W', false, true, true)), nullptr);

    // A custom shortcut replaces the default; one with key 0 hides it.
    close.SetCustomShortcut(Shortcut('Q', false, true, false));
    EXPECT_EQ(FindCommandByShortcut(ctrlW), nullptr);
    EXPECT_EQ(FindCommandByShortcut(Shortcut('Q', false, true, false)), &close);
    // An empty custom shortcut still counts as set, so it overrides F4 instead of falling back to
    // it, while the default stays stored for a later reset.
    panes.SetCustomShortcut(Shortcut());
    EXPECT_TRUE(panes.GetShortcut().IsEmpty());
    EXPECT_EQ(panes.GetDefaultShortcut(), f4);
    EXPECT_EQ(FindCommandByShortcut(f4), nullptr);
    // The empty shortcut is looked up like any other. It finds this command because its effective
    // shortcut is now empty, while the other one has Ctrl+Q.
    EXPECT_EQ(FindCommandByShortcut(Shortcut()), &panes);
    panes.ResetCustomShortcut();
    EXPECT_EQ(FindCommandByShortcut(f4), &panes);
}

struct DelegateProbe {
    std::vector<std::string>* log;
    void Fired() { log->push_back("delegate"); }
};

// Command and delegate write to one log, so comparing the whole vector checks the order of the
// steps as well as their presence. A disabled command must leave the log empty: no run, no after
// step and no delegate call.
TEST_F(CommandRegistry, ExecuteCommandRunsEnabledCommandsThenAfterExecuteThenTheDelegate) {
    std::vector<std::string> log;
    DelegateProbe probe{&log};
    tarvo::ui::events::CommandExecutedDelegate.Add(
        new tarvo::ui::events::CMethodDelegate0<DelegateProbe>(&probe, &DelegateProbe::Fired));

    struct Case {
        bool enabled;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, {"execute:Run.command", "after:Run.command", "delegate"}},
        {false, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        // Created anew in each round and destroyed at its end, so the lookup by name below has
        // just one candidate.
        FakeCommand command("Run.command", wxString(), {}, &log);
        command.enabled = c.enabled;
        ExecuteCommand(&command);
        EXPECT_EQ(log, c.expected) << "enabled " << c.enabled;
        log.clear();
        ExecuteCommandByName("Run.command");
        EXPECT_EQ(log, c.expected) << "by name, enabled " << c.enabled;
    }
    log.clear();
    // A null command and an unknown name are ignored, and neither reaches the delegate.
    ExecuteCommand(nullptr);
    ExecuteCommandByName("Unknown.command");
    EXPECT_TRUE(log.empty());
    // The delegate list is global and holds a pointer to the local probe, so the probe must be
    // taken off before it goes out of scope.
    tarvo::ui::events::CommandExecutedDelegate.Remove(&probe);
}

// After Execute returns, the pointer may refer to freed memory, so the after step may follow only
// if the command still exists. The command is made with new because it ends in delete this.
TEST_F(CommandRegistry, ACommandThatDeletesItselfWhileRunningGetsNoAfterStep) {
    struct SelfDeleting : FakeCommand {
        using FakeCommand::FakeCommand;
        void Execute() override { delete this; }
        void AfterExecute() override { ADD_FAILURE() << "after-run step of a deleted command"; }
    };
    auto* command = new SelfDeleting("Once.command");
    ExecuteCommand(command);
    EXPECT_EQ(FindCommandByName("Once.command"), nullptr);
}

TEST_F(CommandRegistry, TextsOfCommandsAndNames) {
    FakeCommand open("FileOpen.command");
    EXPECT_EQ(CommandMenuText(&open), "menu:FileOpen.command");
    EXPECT_EQ(GetCommandMenuText("FileOpen.command"), "menu:FileOpen.command");
    EXPECT_EQ(CommandHint(&open), "hint:FileOpen.command");
    EXPECT_EQ(GetCommandHint("FileOpen.command"), "hint:FileOpen.command");
    // A null command and an unknown name both give an empty text, so callers need no check of
    // their own.
    EXPECT_EQ(CommandMenuText(nullptr), "");
    EXPECT_EQ(GetCommandHint("Nothing.command"), "");
    EXPECT_EQ(open.GetTranslatedName(), "FileOpen.command");  // no translation set: the key
}

TEST_F(CommandRegistry, CategoriesAndTheirCommands) {
    FakeCommand open("FileOpen.command", kFileCategory);
    FakeCommand close("Close.command", kFileCategory);
    FakeCommand tile("Tile.command", kWindowCategory);
    FakeCommand plain("Plain.command");
    const CommandSet files = GetCommandsOfCategory("File.command.category");
    EXPECT_EQ(files, (CommandSet{&open, &close}));
    EXPECT_TRUE(GetCommandsOfCategory("file.command.category").empty());
    // The empty category is listed too, since a command made without one belongs to it.
    EXPECT_EQ(GetCommandCategories(),
              (std::set<wxString>{"", "File.command.category", "Window.command.category"}));
}

// Deleting one command can remove another from the registry during the sweep, so the sweep cannot
// rely on an iterator or a list taken beforehand. Ten owners with one owned command each make the
// 20 entries.
TEST_F(CommandRegistry, DestroyAllCommandsEndsEmptyWhenDestructorsDeleteOthers) {
    struct Owner : FakeCommand {
        Owner(const wxString& name, Command* owned) : FakeCommand(name), owned_(owned) {}
        // The sweep may have reached the owned command first, in which case a plain delete here
        // would free it twice.
        ~Owner() override { DeleteCommandIfRegistered(owned_); }
        Command* owned_;
    };
    for (int i = 0; i < 10; ++i)
        new Owner(wxString::Format("Owner%d.command", i), new FakeCommand("Owned.command"));
    EXPECT_EQ(GetAllCommands().size(), 20u);
    DestroyAllCommands();
    EXPECT_TRUE(GetAllCommands().empty());
}

TEST_F(CommandRegistry, DeleteCommandIfRegisteredIgnoresCommandsThatAreGone) {
    auto* command = new FakeCommand("Gone.command");
    // Keeps the address beyond the deletion. The calls below must judge it by comparing addresses,
    // since reading through it would touch freed memory.
    FakeCommand* stale = command;
    DeleteCommandIfRegistered(command);
    EXPECT_FALSE(IsCommandRegistered(stale));
    DeleteCommandIfRegistered(stale);  // no second delete
    DeleteCommandIfRegistered(nullptr);
}

// The box carries the product's name, which the command leaves to the message box.
TEST_F(CommandRegistry, UnbuiltTypedRunsShowUnderConstruction) {
    // Static because the hook is a lambda without captures, which can reach statics but not
    // locals. They are cleared first because they keep their values if the test is repeated in one
    // process.
    static wxString shownText, shownCaption;
    shownText.clear();
    shownCaption.clear();
    platform::Tests_SetMessageBoxHook([](const wxString& text, const wxString& caption, long) {
        shownText = text;
        shownCaption = caption;
        return static_cast<int>(wxOK);
    });
    FakeCommand command("Typed.command");
    command.ExecuteWithArguments(nullptr, 0);
    EXPECT_EQ(shownText, "Under Construction");
    EXPECT_EQ(shownCaption, "Penvale");
    // The fake does not override the typed run, so the base class's version answers with the box
    // and does not fall back to Execute.
    EXPECT_EQ(command.runs, 0);
    // The hook is global and would go on catching the message boxes of later tests.
    platform::Tests_SetMessageBoxHook(nullptr);
}

}  // namespace
