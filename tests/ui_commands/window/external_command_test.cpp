// Engine commands in the registry: what is copied, what follows the engine, and runs through the
// session, against a scripted engine command and session.
#include "ui/commands/core/external_command.h"

#include "ui/commands/core/command_services.h"
#include "ui/commands/core/internal_command.h"

#include "brenwick/commands.h"
#include "brenwick/parameters.h"
#include "brenwick/session.h"

#include "tests/support/temp_scope.h"
#include "tests/ui_commands/window/fake_command.h"
#include "tests/ui_commands/window/fake_engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

using namespace tarvo::ui::commands;

namespace {

using penvale::test::FakeSession;
using penvale::test::FakeUiCommand;

// The session provider is a plain function without state, so tests hand it their local session
// through this pointer. Null stands for no session.
FakeSession* g_session = nullptr;
ITarvoSessionExt* CurrentSession() {
    return g_session;
}

// Installs CurrentSession as the provider for each test, so that setting g_session is enough to
// move from disconnected to connected in the middle of a test.
class ExternalCommandTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        DestroyAllCommands();
        SetSessionProvider(&CurrentSession);
    }
    void TearDown() override {
        DestroyAllCommands();
        g_session = nullptr;
        SetSessionProvider(nullptr);
    }
};

TEST_F(ExternalCommandTest, CopiesNameCategoryAndShortcutAndHoldsOneReference) {
    FakeUiCommand engine("FileOpen.command");
    // The low part, 0x53, is the character code of S, and the 0x10000 bit is Ctrl, so the
    // command's default shortcut must come out as Ctrl+S.
    engine.shortcut = 0x10053;
    {
        ExternalCommand command(&engine);
        // One reference is the fake's initial one and the other is the command's. Querying the
        // shortcut provider raised the count for a moment, and a count of 3 here would be a leak.
        EXPECT_EQ(engine.refs, 2u);  // the provider's reference went back
        EXPECT_EQ(command.GetName(), "FileOpen.command");
        EXPECT_EQ(command.GetCategory(), "File.command.category");
        EXPECT_EQ(command.GetDefaultShortcut(), Shortcut('S', false, true, false));
        EXPECT_EQ(FindCommandByName("FileOpen.command"), &command);
    }
    EXPECT_EQ(engine.refs, 1u);
    EXPECT_EQ(FindCommandByName("FileOpen.command"), nullptr);
}

// The first engine command has no shortcut set and so refuses the provider interface. The second
// offers it and even writes Ctrl+S, but returns E_FAIL, so the written value must be dropped.
TEST_F(ExternalCommandTest, NoOrAFailingShortcutProviderLeavesNoDefaultShortcut) {
    FakeUiCommand without("A.command");
    FakeUiCommand failing("B.command");
    failing.shortcut = 0x10053;
    failing.shortcutResult = E_FAIL;
    ExternalCommand a(&without), b(&failing);
    EXPECT_TRUE(a.GetShortcut().IsEmpty());
    EXPECT_TRUE(b.GetShortcut().IsEmpty());
    // The provider's reference is given back on the failing path too.
    EXPECT_EQ(failing.refs, 2u);
}

TEST_F(ExternalCommandTest, StateAndTextsFollowTheEngine) {
    FakeUiCommand engine("SaveFile.command");
    ExternalCommand command(&engine);
    struct Case {
        HRESULT answer;
        bool expected;
    };
    // Only S_OK means yes. S_FALSE and 2 are success codes as well, so testing for mere success
    // would wrongly show such a command as enabled or checked.
    const Case cases[] = {{S_OK, true}, {S_FALSE, false}, {E_FAIL, false}, {2, false}};
    for (const Case& c : cases) {
        engine.enabled = c.answer;
        engine.checked = c.answer;
        EXPECT_EQ(command.IsEnabled(), c.expected) << c.answer;
        EXPECT_EQ(command.IsChecked(), c.expected) << c.answer;
    }
    EXPECT_EQ(command.GetMenuText(), "Open...");
    EXPECT_EQ(command.GetHint(), "Opens a file");
    // The fake still fills in the text when it fails, so the empty results show that the result
    // code decides and not the string.
    engine.textResult = E_FAIL;
    EXPECT_EQ(command.GetMenuText(), "");
    EXPECT_EQ(command.GetHint(), "");
    // The fake has a bitmap for kind 2 alone, which shows that the requested kind reaches the
    // engine command.
    EXPECT_TRUE(command.GetIcon(2).IsOk());
    EXPECT_FALSE(command.GetIcon(0).IsOk());
}

TEST_F(ExternalCommandTest, RunsThroughTheSessionOnlyWhenEnabledAndConnected) {
    FakeUiCommand engine("SaveFile.command");
    ExternalCommand command(&engine);
    ExecuteCommand(&command);  // no session yet: nothing, and no crash
    FakeSession session;
    g_session = &session;

    // The command already exists, so its state has to be asked for at the time of the run, not
    // remembered from construction.
    engine.enabled = S_FALSE;
    ExecuteCommand(&command);
    EXPECT_TRUE(session.runs.empty());

    engine.enabled = S_OK;
    ExecuteCommandByName("SaveFile.command");
    ASSERT_EQ(session.runs.size(), 1u);
    EXPECT_EQ(session.runs[0].command, static_cast<ITarvoCommand*>(&engine));
    EXPECT_TRUE(session.runs[0].parameters.empty());
    EXPECT_TRUE(session.events.fired.empty());  // the engine fires its own refresh
}

TEST_F(ExternalCommandTest, RunsWithTypedParametersThroughTheSession) {
    FakeUiCommand engine("FileOpen.command");
    ExternalCommand command(&engine);
    FakeSession session;

    TarvoParameterList parameters;
    ASSERT_EQ(command.GetParameters(parameters), S_OK);
    ASSERT_EQ(parameters.size(), 2u);
    // The list holds base pointers, so each parameter is found by name and then cast to the type
    // the fake declared for that name. The values are set in place on the objects that are passed
    // to the session later.
    for (CTarvoParameterBase* p : parameters) {
        if (p->getName() == "FileName")
            static_cast<CTarvoStringParameter*>(p)->setValue("/tmp/a b.pdf");
        if (p->getName() == "PdfA")
            static_cast<CTarvoBooleanParameter*>(p)->setValue(true);
    }

    command.ExecuteWithParameters(parameters);  // without a session: nothing
    g_session = &session;
    command.ExecuteWithParameters(parameters);
    // The session reads as many pointers as the count says, so passing on 5 with a null array
    // would read through null. The command still runs, with a count of 0.
    command.ExecuteWithArguments(nullptr, 5);  // a count without parameters is not passed on
    command.ExecuteWithParameters(TarvoParameterList());
    ASSERT_EQ(session.runs.size(), 3u);
    // Comparing pointers proves that the session received the list's own objects and not clones.
    EXPECT_EQ(session.runs[0].parameters,
              (std::vector<TarvoParameter*>{parameters[0], parameters[1]}));  // in declared order
    EXPECT_EQ(session.runs[0].fileName, "/tmp/a b.pdf");
    EXPECT_TRUE(session.runs[0].pdfA);
    EXPECT_TRUE(session.runs[1].parameters.empty());
    EXPECT_TRUE(session.runs[2].parameters.empty());
}

// A declared parameter that counts its deletions.
class CountedParameter : public CTarvoBooleanParameter {
public:
    // The counter is held by reference and shared with clones, so it must outlive every parameter,
    // and a deleted clone is counted too.
    explicit CountedParameter(int& deleted) : CTarvoBooleanParameter("Counted", false), deleted_(deleted) {}
    ~CountedParameter() override { ++deleted_; }
    CTarvoParameterBase* clone() const override { return new CountedParameter(deleted_); }

private:
    int& deleted_;
};

// Hands out two new parameters per call, which then belong to the caller; the count of deletions
// stays with the engine command.
class CountingUiCommand : public FakeUiCommand {
public:
    CountingUiCommand() : FakeUiCommand("FileOpen.command") {}
    HRESULT getParameters(std::vector<CTarvoParameterBase*>& parameters) override {
        parameters.push_back(new CountedParameter(deleted));
        parameters.push_back(new CountedParameter(deleted));
        return S_OK;
    }
    int deleted = 0;
};

// Callers once deleted the handed-out parameters by hand after the run, a loop an exception skipped.
TEST_F(ExternalCommandTest, DeclaredParametersAreDeletedOnceWhenTheCallerThrows) {
    CountingUiCommand engine;
    ExternalCommand command(&engine);
    // The throw leaves the list to be cleaned up by stack unwinding alone. The engine command is
    // declared outside the lambda, so its counter is still there when the parameters go. A result
    // of 0 would mean a leak and 4 a double deletion.
    const auto setAndFail = [&] {
        TarvoParameterList parameters;
        command.GetParameters(parameters);
        throw std::runtime_error("a value could not be set");
    };
    EXPECT_THROW(setAndFail(), std::runtime_error);
    EXPECT_EQ(engine.deleted, 2);
}

TEST_F(ExternalCommandTest, EmbeddingKeepsTheFirstCommandOfAName) {
    FakeUiCommand first("Print.command"), second("Print.command");
    EXPECT_TRUE(EmbedExternalCommand(&first));
    EXPECT_FALSE(EmbedExternalCommand(&second));
    EXPECT_FALSE(EmbedExternalCommand(nullptr));
    auto* found = dynamic_cast<ExternalCommand*>(FindCommandByName("Print.command"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetUiCommand(), static_cast<ITarvoUiCommand*>(&first));
    // A refused engine command is left with only its initial reference.
    EXPECT_EQ(second.refs, 1u);
    // The embedded command still refers to a local engine command, so it has to go before the end
    // of the test body. Left to TearDown, it would release an object that no longer exists.
    DestroyAllCommands();
    EXPECT_EQ(first.refs, 1u);
}

TEST_F(ExternalCommandTest, FindersAnswerOnlyEngineCommands) {
    FakeUiCommand open("FileOpen.command"), create("CreatePDFFromFile.command");
    ExternalCommand openCommand(&open), createCommand(&create);
    // Carries the name the third finder looks for but is no ExternalCommand, so that finder must
    // answer null.
    penvale::test::FakeCommand multiple("CreatePDFFromMultipleFiles.command");
    EXPECT_EQ(FindFileOpenCommand(), &openCommand);
    EXPECT_EQ(FindCreatePdfFromFileCommand(), &createCommand);
    EXPECT_EQ(FindCreatePdfFromMultipleFilesCommand(), nullptr);
}

TEST_F(ExternalCommandTest, InternalCommandsTellTheEngineAfterARun) {
    struct Probe : InternalCommand {
        Probe() : InternalCommand("Probe.command", "", "", "") {}
        void Execute() override { ++runs; }
        int runs = 0;
    } probe;
    ExecuteCommand(&probe);  // without a session: runs, tells nobody
    FakeSession session;
    g_session = &session;
    ExecuteCommand(&probe);
    EXPECT_EQ(probe.runs, 2);
    // Two runs but one event: the first had no session to tell. Unlike engine commands, internal
    // ones have to cause this event themselves.
    EXPECT_EQ(session.events.fired, std::vector<uint32_t>{tarvo::engine::events::kCommandExecuted});
}

}  // namespace
