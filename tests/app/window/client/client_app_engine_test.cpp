// The engine's session as the connected client sees it: event delivery, its commands with
// their parameters, and their placement through the embedder.
#include "app/client/client_app.h"

#include "brenwick/commands.h"
#include "brenwick/parameters.h"
#include "brenwick/session_info.h"

#include "tests/app/window/client_app_fixture.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using tarvo::objects::CTarvoClientApp;

namespace {

// A listener that lives on the test's stack: release only counts down and never deletes. The count
// starts at 1 for the test itself, so 2 means that the session holds it and 1 that it has let go.
class CountingListener final : public ITarvoEventListener {
public:
    HRESULT queryInterface(const char*, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return ++refs; }
    uint32_t release() override { return --refs; }
    HRESULT onEvent(uint32_t event, void*) override {
        // The event is recorded before the callback runs, so it is counted even when the callback
        // changes the subscriptions.
        events.push_back(event);
        if (onCall)
            onCall();
        return S_OK;
    }
    uint32_t refs = 1;
    std::vector<uint32_t> events;
    std::function<void()> onCall;
};

// Stands in for the window's menus and records just the registered commands and the menu items
// that carry a command or separator. Its other calls answer S_OK without a record, and the
// reference counts are fixed because the object lives on the test's stack.
class RecordingEmbedder final : public ITarvoAppCommandEmbedder {
public:
    HRESULT queryInterface(const char*, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return 2; }
    uint32_t release() override { return 1; }
    HRESULT registerCommand(ITarvoUiCommand* command) override {
        wxString name;
        command->getName(name);
        registered.push_back(name);
        return S_OK;
    }
    HRESULT unregisterCommand(const wchar_t*) override { return S_OK; }
    HRESULT insertMenuCommand(const wchar_t* item, const wchar_t* command, const wchar_t* menu,
                              const wchar_t* relative, bool before) override {
        // Gives "menu:command:item", with "-" for a null command and the neighbour added when
        // there is one, as in "file_tool_or_MenuItem:FileOpen.command:FileOpen.menuItem before
        // CloseDocument.menuItem".
        placed.push_back(wxString(menu) + ":" + (command ? wxString(command) : wxString("-")) + ":" + item +
                         (relative ? wxString(before ? " before " : " after ") + relative : wxString()));
        return S_OK;
    }
    HRESULT insertMenuItem(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, bool) override {
        return S_OK;
    }
    HRESULT insertSubMenuItem(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, bool) override {
        return S_OK;
    }
    HRESULT attachSubMenu(const wchar_t*, const wchar_t*, const wchar_t*) override { return S_OK; }
    HRESULT createToolBar(const wchar_t*, const wchar_t*) override { return S_OK; }
    HRESULT insertToolBarButton(const wchar_t*, const wchar_t*, bool, const wchar_t*) override {
        return S_OK;
    }
    HRESULT insertToolBarSeparator(const wchar_t*, const wchar_t*, bool) override { return S_OK; }
    std::vector<wxString> registered, placed;
};

// The trace sink is a plain function without a context argument, so the collected lines have to be
// global; a test clears them before it starts collecting.
std::vector<wxString> g_traced;
void CollectTrace(int, const wxString& text) {
    g_traced.push_back(text);
}

class EngineSessionTest : public penvale::test::ClientAppTest {
protected:
    void SetUp() override {
        ClientAppTest::SetUp();
        // A failed ASSERT in the base class only leaves the base's own SetUp, so without this
        // check the engine would be started on a half-made client.
        if (HasFatalFailure())
            return;
        // The engine is started before the session is asked for, and the event manager in turn
        // comes from that session.
        CSessionInfo::getServerApp()->startEngine();
        session_ = CSessionInfo::getSession();
        ASSERT_TRUE(session_);
        ASSERT_EQ(session_->getEventManager(events_.put()), S_OK);
    }
    void TearDown() override {
        // Both references are dropped before the base class takes the client down, so the fixture
        // does not hold the session beyond that.
        events_ = nullptr;
        session_ = nullptr;
        ClientAppTest::TearDown();
        // A test that sets the trace sink does not take it back itself, so it is removed here for
        // the tests that follow.
        TarvoSetTraceSink(nullptr);
    }

    ITarvoComPtr<ITarvoSessionExt> session_;
    ITarvoComPtr<ITarvoEventManager> events_;
};

TEST_F(EngineSessionTest, DeliversInSubscriptionOrderOncePerPairAndHoldsTheListener) {
    CountingListener first, second;
    ASSERT_EQ(session_->subscribe(61469, &first), S_OK);
    ASSERT_EQ(session_->subscribe(61469, &first), S_OK);  // repeated pair: ignored
    ASSERT_EQ(session_->subscribe(243, &first), S_OK);
    ASSERT_EQ(session_->subscribe(61469, &second), S_OK);
    EXPECT_EQ(first.refs, 2u);  // one reference however many events

    std::vector<int> order;
    first.onCall = [&] { order.push_back(1); };
    second.onCall = [&] { order.push_back(2); };
    events_->fire(61469, nullptr);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // One event although the pair was subscribed twice: the repeated call answers S_OK but adds no
    // second delivery.
    EXPECT_EQ(first.events.size(), 1u);

    // Unsubscribing names the listener and no event, so it ends both subscriptions of the first
    // listener; the fire of 243 below confirms it. Listeners must be unsubscribed before the test
    // returns, since they are gone by the time TearDown runs.
    session_->unsubscribe(&first);
    EXPECT_EQ(first.refs, 1u);
    events_->fire(243, nullptr);
    EXPECT_EQ(first.events.size(), 1u);
    session_->unsubscribe(&second);
}

TEST_F(EngineSessionTest, AListenerRemovedDuringDeliveryIsSkipped) {
    CountingListener first, second;
    session_->subscribe(61469, &first);
    session_->subscribe(61469, &second);
    // Delivery follows subscription order, so the second listener is still waiting when the first
    // one's callback removes it. It must neither be called from a list made beforehand nor stay
    // referenced once the delivery ends.
    first.onCall = [&] { session_->unsubscribe(&second); };
    events_->fire(61469, nullptr);
    EXPECT_EQ(first.events.size(), 1u);
    EXPECT_TRUE(second.events.empty());
    EXPECT_EQ(second.refs, 1u);
    session_->unsubscribe(&first);
}

TEST_F(EngineSessionTest, FindsCommandsIgnoringCaseAndDeclaresTheirParameters) {
    ITarvoComPtr<ITarvoCommand> help = CSessionInfo::findCommand(L"help.COMMAND");
    ASSERT_TRUE(help);
    wxString name;
    help->getName(name);
    // The lookup ignores case, but the command answers with the spelling it was registered under.
    EXPECT_EQ(name, "Help.command");
    std::vector<CTarvoParameterBase*> parameters;
    ASSERT_EQ(help->getParameters(parameters), S_OK);
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[0]->getName(), "TopicId");
    EXPECT_EQ(parameters[0]->getType(), tarvo::engine::param::kInteger);
    // The caller owns the parameter objects that getParameters appends and has to delete them.
    for (auto* p : parameters)
        delete p;
    // A name nobody registered gives an empty pointer, not an error.
    EXPECT_FALSE(CSessionInfo::findCommand(L"Print.command"));
    uint32_t count = 0;
    session_->getRegisteredObjectCount(&count);
    // The exact count fails as soon as an object is registered or dropped, so it has to be
    // adjusted along with such a change.
    EXPECT_EQ(count, 31u);
}

TEST_F(EngineSessionTest, ExecuteBindsParametersAndFires242Afterwards) {
    CountingListener listener;
    session_->subscribe(242, &listener);
    g_traced.clear();
    TarvoSetTraceSink(CollectTrace);

    ITarvoComPtr<ITarvoCommand> help = CSessionInfo::findCommand(L"Help.command");
    TarvoParameter topic(tarvo::engine::param::kInteger, 4);  // a plain record binds by position
    topic.value.i = 12;
    TarvoParameter* plain[] = {&topic};
    EXPECT_EQ(session_->execute(help.get(), plain, 1, nullptr, 0), S_OK);
    EXPECT_EQ(listener.events, std::vector<uint32_t>{242});

    // The parameter's own range of -100 to 100 lets -1 through, while the command's declaration of
    // TopicId refuses it. The command still runs and answers S_OK; only the trace tells of the
    // refusal, by the parameter's name.
    CTarvoIntegerParameter outOfRange("TopicId", 0, -100, 100);  // accepted here, refused there
    outOfRange.setValue(-1);
    TarvoParameter* named[] = {&outOfRange};
    EXPECT_EQ(session_->execute(help.get(), named, 1, nullptr, 0), S_OK);
    ASSERT_FALSE(g_traced.empty());
    EXPECT_TRUE(g_traced.back().Contains("TopicId"));

    EXPECT_EQ(session_->execute(nullptr, nullptr, 0, nullptr, 0), E_POINTER);
    // A null array is an error only with a count above zero; other tests here pass null with 0 for
    // commands without parameters.
    EXPECT_EQ(session_->execute(help.get(), nullptr, 1, nullptr, 0), E_POINTER);
    session_->unsubscribe(&listener);
}

TEST_F(EngineSessionTest, ExitAsksTheClientToCloseAndAnswersItsRefusal) {
    // Without an application object the client cannot close: the command reports a refusal.
    ITarvoComPtr<ITarvoCommand> exit = CSessionInfo::findCommand(L"Exit.command");
    ASSERT_TRUE(exit);
    // S_FALSE is a success code in COM terms, so a caller that tests only for failure would take
    // the refused close for a completed one.
    EXPECT_EQ(session_->execute(exit.get(), nullptr, 0, nullptr, 0), S_FALSE);
    ITarvoComPtr<ITarvoUiCommand> ui = exit.query<ITarvoUiCommand>();
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->isEnabled(), S_OK);
    auto shortcut = exit.query<ITarvoShortcutProvider>();
    ASSERT_TRUE(shortcut);
    uint32_t packed = 0;
    shortcut->getShortcut(&packed);
    // The shortcut is packed into one number, the key's character in the low 16 bits and the
    // modifier above them: 65536 + 81 = 65617 here.
    EXPECT_EQ(packed, (1u << 16) | 'Q');
}

TEST_F(EngineSessionTest, SetEmbedderRegistersInTableOrderAndPlacesTheMenus) {
    RecordingEmbedder embedder;
    ASSERT_EQ(session_->setEmbedder(&embedder), S_OK);
    // Must be an ASSERT, since the range below reads seven entries and would run past the end of a
    // shorter list.
    ASSERT_GE(embedder.registered.size(), 7u);
    EXPECT_EQ(std::vector<wxString>(embedder.registered.begin(), embedder.registered.begin() + 7),
              (std::vector<wxString>{"FileOpen.command", "CreatePDF.command", "CreatePDFFromFile.command",
                                     "CreatePDFFromMultipleFiles.command", "SaveFile.command",
                                     "SaveFileAs.command", "ConvertToWord.command"}));
    // Each item is named by its command's menu-text key, which labels it with its mnemonic.
    std::vector<wxString> expected;
    // Being registered does not put a command in a menu: CreatePDFFromFile and
    // CreatePDFFromMultipleFiles are among the seven above but have no entry here.
    for (const char* name : {"FileOpen", "CreatePDF", "SaveFile", "SaveFileAs", "ConvertToWord"})
        expected.push_back(wxString("file_tool_or_MenuItem:") + name + ".command:" + name +
                           ".menuItem before CloseDocument.menuItem");
    // An empty name stands for a separator, so {"", "Exit"} gives
    // "file_tool_or_MenuItem:-:separator" and then
    // "file_tool_or_MenuItem:Exit.command:Exit.menuItem". Neither names a neighbour, unlike the
    // five items before CloseDocument.
    auto add = [&](const wxString& menu, std::initializer_list<const char*> names) {
        for (const char* name : names)
            expected.push_back(
                menu + ":" +
                (*name ? wxString(name) + ".command:" + name + ".menuItem" : wxString("-:separator")));
    };
    add("file_tool_or_MenuItem", {"", "Exit"});
    add("edit__menu", {"Copy"});
    add("insert__menu", {"InsertPages", "AddWatermarkOnAllPages"});
    add("document_tool_or_MenuItem",
        {"DocumentProperties", "", "ZoomIn", "ZoomOut", "ZoomActual", "ZoomWidth", "ZoomHeight", "ZoomPage",
         "", "LayoutOnePage", "LayoutTwoPages", "LayoutTwoPagesOddRight", "", "NavigateFirstPage",
         "NavigatePreviousPage", "NavigateNextPage", "NavigateLastPage"});
    add("help_menu", {"Help", "About"});
    // The whole lists are compared, so an extra, missing or moved menu item fails the test.
    EXPECT_EQ(embedder.placed, expected);
    EXPECT_EQ(session_->setEmbedder(nullptr), E_POINTER);
}

TEST_F(EngineSessionTest, TheShutdownEventEndsFurtherCommandEvents) {
    CountingListener listener;
    session_->subscribe(242, &listener);
    // Event 2 is fired by hand while the session is still there, so the refusal below comes from
    // the event alone. From then on execute answers E_FAIL and the 242 that otherwise follows a
    // command is not sent.
    events_->fire(2, nullptr);
    ITarvoComPtr<ITarvoCommand> about = CSessionInfo::findCommand(L"About.command");
    EXPECT_EQ(session_->execute(about.get(), nullptr, 0, nullptr, 0), E_FAIL);
    EXPECT_TRUE(listener.events.empty());
    session_->unsubscribe(&listener);
}

}  // namespace
