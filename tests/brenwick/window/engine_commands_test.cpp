// The engine's commands handed over to the command registry through the client application,
// against the real engine library.
#include "app/client/client_app.h"

#include "ui/commands/core/command_services.h"
#include "ui/commands/core/external_command.h"

#include "brenwick/commands.h"
#include "brenwick/parameters.h"
#include "brenwick/server.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarvo::ui::commands;
using tarvo::objects::CTarvoClientApp;

namespace {

// Starts the real engine, hands its session the client application's command embedder, and checks
// the commands that then turn up in the registry: their properties, their registration and
// removal, and their execution. The fixture does the whole hand-over, so each test begins with the
// engine's commands registered. Running a command also needs a session provider, which the fixture
// leaves out and the last test installs itself. Execution is observed through the listener, which
// records the events the session sends. The registry and the provider outlive a single test, so
// they are cleared around each one.
class Listener : public ITarvoEventListener {
public:
    HRESULT queryInterface(const char* id, void** out) override {
        if (!TarvoIidEquals(id, ITarvoUnknown::iid) && !TarvoIidEquals(id, ITarvoEventListener::iid)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<ITarvoEventListener*>(this);
        addRef();
        return S_OK;
    }
    // The count starts at 1 and reaching zero deletes nothing, because the listener lives on the
    // test's stack.
    uint32_t addRef() override { return ++refs; }
    uint32_t release() override { return --refs; }
    HRESULT onEvent(uint32_t event, void*) override {
        events.push_back(event);
        return S_OK;
    }
    uint32_t refs = 1;
    std::vector<uint32_t> events;
};

class EngineCommands : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        // Commands left by an earlier test in the same process would distort the lookups and
        // counts below.
        DestroyAllCommands();
        const char* bin = std::getenv("PENVALE_BIN_DIR");
        ASSERT_NE(bin, nullptr) << "PENVALE_BIN_DIR names the build's program folder";
        CTarvoClientApp::Tests_SetEngineFolder(bin);
        CSessionInfo::getServerApp()->startEngine();  // builds the engine's commands
        ASSERT_EQ(tarvo::objects::CreateTarvoClientApp(&client_), S_OK);
        session_.attach(tarvo::objects::GetClientAppObject()->getSessionExt());
        ASSERT_TRUE(session_);
        embedder_ = ITarvoComPtr<ITarvoClientApp>(client_).query<ITarvoAppCommandEmbedder>();
        ASSERT_TRUE(embedder_);
        // The tests register nothing themselves; they rely on the engine's commands being in the
        // registry once this call has succeeded.
        ASSERT_TRUE(SUCCEEDED(session_->setEmbedder(embedder_.get())));
    }
    // GoogleTest runs this even when an assertion in SetUp failed, hence the check of client_. The
    // provider goes first because it returns a raw session pointer, and both smart pointers let go
    // before the client is disconnected and released.
    void TearDown() override {
        SetSessionProvider(nullptr);
        DestroyAllCommands();
        embedder_ = nullptr;
        session_ = nullptr;
        if (client_) {
            client_->disconnectFromServer();
            client_->release();
        }
        CTarvoClientApp::Tests_SetEngineFolder("");
    }

    // Raw pointer filled by CreateTarvoClientApp; TearDown releases it by hand, unlike the two
    // smart pointers below.
    ITarvoClientApp* client_ = nullptr;
    ITarvoComPtr<ITarvoSessionExt> session_;
    ITarvoComPtr<ITarvoAppCommandEmbedder> embedder_;
};

TEST_F(EngineCommands, BecomeRegisteredCommandsWithTheEnginesShortcutsAndCategories) {
    struct Row {
        const char* name;
        Shortcut shortcut;
        const char* category;
    };
    const Row rows[] = {
        {"Exit.command", Shortcut('Q', false, true, false), "File.command.category"},
        {"Help.command", Shortcut(0x70, false, false, false), "Help.command.category"},
        {"About.command", Shortcut(), "Help.command.category"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The cast gives null both for a missing command and for one of another type, so a single
        // assertion covers both.
        auto* command = dynamic_cast<ExternalCommand*>(FindCommandByName(row.name));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->GetDefaultShortcut(), row.shortcut);
        EXPECT_EQ(command->GetCategory(), row.category);
        EXPECT_TRUE(command->IsEnabled());
        EXPECT_FALSE(command->GetMenuText().empty());
        EXPECT_FALSE(command->GetHint().empty());
    }
}

TEST_F(EngineCommands, ASecondHandOverRegistersNothingTwice) {
    // Counted after the fixture's hand-over, so neither the repeated nor the null registration
    // below may change it.
    const std::size_t count = GetAllCommands().size();
    ITarvoComPtr<ITarvoUnknown> object;
    ASSERT_EQ(session_->getRegisteredObject(0, object.put()), S_OK);
    auto uiCommand = object.query<ITarvoUiCommand>();
    ASSERT_TRUE(uiCommand);
    EXPECT_EQ(embedder_->registerCommand(uiCommand.get()), S_FALSE);
    EXPECT_EQ(embedder_->registerCommand(nullptr), E_INVALIDARG);
    EXPECT_EQ(GetAllCommands().size(), count);

    EXPECT_EQ(embedder_->unregisterCommand(L"About.command"), S_OK);
    EXPECT_EQ(FindCommandByName("About.command"), nullptr);
    EXPECT_EQ(embedder_->unregisterCommand(L"About.command"), S_OK);  // gone already
    EXPECT_EQ(embedder_->unregisterCommand(nullptr), S_OK);
}

// At namespace scope so that the provider lambda can read it without a capture. It owns nothing;
// session_ keeps the session alive while the provider is in use.
ITarvoSessionExt* g_session = nullptr;

TEST_F(EngineCommands, RunThroughTheSessionWithTheirTypedParameters) {
    Listener listener;
    ASSERT_EQ(session_->subscribe(tarvo::engine::events::kCommandExecuted, &listener), S_OK);
    auto* help = dynamic_cast<ExternalCommand*>(FindCommandByName("Help.command"));
    ASSERT_NE(help, nullptr);

    TarvoParameterList parameters;
    ASSERT_EQ(help->GetParameters(parameters), S_OK);
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[0]->getName(), "TopicId");
    ASSERT_TRUE(static_cast<CTarvoIntegerParameter*>(parameters[0])->setValue(12));

    help->ExecuteWithParameters(parameters);  // no session handed to the command layer yet
    EXPECT_TRUE(listener.events.empty());

    g_session = session_.get();
    SetSessionProvider([] { return g_session; });
    help->ExecuteWithParameters(parameters);
    ExecuteCommand(help);
    // Three runs but two events: the one before the provider was set adds none, then
    // ExecuteWithParameters and ExecuteCommand add one each.
    EXPECT_EQ(listener.events, (std::vector<uint32_t>{tarvo::engine::events::kCommandExecuted,
                                                      tarvo::engine::events::kCommandExecuted}));
    // Must come before the listener leaves scope, or the session would keep a pointer to a dead
    // stack object.
    session_->unsubscribe(&listener);
}

}  // namespace
