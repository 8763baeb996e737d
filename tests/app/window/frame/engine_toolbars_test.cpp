// The engine's toolbars in the program's main window: the engine creates and fills them through
// the client application, start-up docks them in the top dock bar, and a real click on a button
// runs the engine's command once.
#include "app/client/client_app.h"
#include "app/frame/pdf_main_frame.h"

#include "ui/commands/core/command.h"
#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_item.h"
#include "ui/framework/docking/dock_bar.h"

#include "brenwick/server.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"
#include "tests/app/window/quiet_main_frame_host.h"

#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <cstdlib>

using namespace tarvo::ui;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;
using tarvo::objects::CTarvoClientApp;

namespace {

// Counts the events it is handed, whatever their id. It lives on the test's stack, so release only
// lowers the number and never deletes the object.
class CommandEvents : public ITarvoEventListener {
public:
    HRESULT queryInterface(const char*, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return ++refs; }
    uint32_t release() override { return --refs; }
    HRESULT onEvent(uint32_t, void*) override {
        ++count;
        return S_OK;
    }
    uint32_t refs = 1;
    int count = 0;
};

// Commands reach the session through a plain function, which cannot carry a fixture pointer, so
// the session sits in this global. It owns nothing: the fixture's session member holds the
// reference, and TearDown withdraws the function before clearing the pointer.
ITarvoSessionExt* g_session = nullptr;
ITarvoSessionExt* CurrentSession() {
    return g_session;
}

const wchar_t* const kEngineToolbars[] = {L"Standard.toolbar", L"Editing.toolbar", L"Zoom.toolbar"};

// Starts the engine with a main frame for each test and takes both down again. A failed assertion
// in SetUp skips the test body but still runs TearDown, which therefore has to cope with members
// that were never filled.
class EngineToolbars : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        // Commands and toolbars are found by name outside this fixture, so leftovers from an
        // earlier test could be mistaken for this one's.
        commands::DestroyAllCommands();
        DestroyEngineToolbars();
        frame = new PdfMainFrame("penvale", host);
        weakFrame = frame;
        wxTheApp->SetTopWindow(frame);
        const char* bin = std::getenv("PENVALE_BIN_DIR");
        ASSERT_NE(bin, nullptr) << "PENVALE_BIN_DIR names the build's program folder";
        // Has to precede startEngine, so that the engine starts with this folder set.
        CTarvoClientApp::Tests_SetEngineFolder(bin);
        CSessionInfo::getServerApp()->startEngine();
        ASSERT_EQ(tarvo::objects::CreateTarvoClientApp(&client), S_OK);
        session.attach(tarvo::objects::GetClientAppObject()->getSessionExt());
        ASSERT_TRUE(session);
        g_session = session.get();
        commands::SetSessionProvider(&CurrentSession);
        embedder = ITarvoComPtr<ITarvoClientApp>(client).query<ITarvoAppCommandEmbedder>();
        ASSERT_TRUE(embedder);
    }
    void TearDown() override {
        // The buttons go before the engine does, as at the program's close.
        DestroyEngineToolbars();
        // The weak reference is asked because the raw pointer would not show that the frame had
        // already been destroyed.
        if (weakFrame)
            frame->Destroy();
        // Destroy on a frame is deferred, so this waits until it is gone before the session and
        // the commands are taken away.
        EXPECT_TRUE(WaitFor([&] { return !weakFrame; })) << "the main frame was not destroyed";
        commands::SetSessionProvider(nullptr);
        g_session = nullptr;
        commands::DestroyAllCommands();
        // Both interface pointers are dropped while the client still exists; its own disconnect
        // and release come last.
        embedder = nullptr;
        session = nullptr;
        if (client) {
            client->disconnectFromServer();
            client->release();
        }
        CTarvoClientApp::Tests_SetEngineFolder("");
    }

    // Skips names that have no toolbar, so it can run in SetUp before any are made as well as in
    // TearDown.
    static void DestroyEngineToolbars() {
        for (const wchar_t* name : kEngineToolbars)
            if (layout::ToolBar* toolbar = layout::FindToolBar(name))
                layout::DestroyToolBar(toolbar);
    }

    penvale::test::QuietMainFrameHost host;
    PdfMainFrame* frame = nullptr;
    wxWeakRef<wxWindow> weakFrame;
    ITarvoClientApp* client = nullptr;
    ITarvoComPtr<ITarvoSessionExt> session;
    ITarvoComPtr<ITarvoAppCommandEmbedder> embedder;
};

TEST_F(EngineToolbars, AreDockedInTheTopBarAndAClickRunsTheEnginesCommandOnce) {
    // The engine calls back into the client during this call, so the toolbars are expected as soon
    // as it returns, with no waiting.
    ASSERT_TRUE(SUCCEEDED(session->setEmbedder(embedder.get())));
    // Made undocked and hidden, as the engine passes no place.
    for (const wchar_t* name : kEngineToolbars) {
        layout::ToolBar* toolbar = layout::FindToolBar(name);
        ASSERT_NE(toolbar, nullptr) << wxString(name);
        EXPECT_EQ(toolbar->GetDockBar(), nullptr);
        EXPECT_FALSE(toolbar->IsShown());
    }
    layout::DockUndockedToolbars();
    for (const char* name : {"Standard.toolbar", "Editing.toolbar", "Zoom.toolbar"})
        EXPECT_EQ(layout::FindToolBar(name)->GetDockBar(), frame->GetDockBar(0)) << name;

    // The engine's placement operations as the client answers them.
    EXPECT_EQ(embedder->createToolBar(L"Standard.toolbar", L"Other"), S_FALSE);
    EXPECT_EQ(embedder->insertToolBarButton(L"Standard.toolbar", nullptr, false, L"Help.command"), S_OK);
    // A refused insertion must leave nothing behind: the item list checked below has Help.command
    // but no Print.command.
    EXPECT_EQ(embedder->insertToolBarButton(L"Standard.toolbar", nullptr, false, L"Print.command"), E_FAIL);
    EXPECT_EQ(embedder->insertToolBarButton(L"No.toolbar", nullptr, false, L"Help.command"), E_FAIL);
    EXPECT_EQ(embedder->insertToolBarButton(L"", nullptr, false, L"Help.command"), E_INVALIDARG);
    EXPECT_EQ(embedder->insertToolBarSeparator(L"No.toolbar", nullptr, false), E_FAIL);
    layout::ToolBar* standard = layout::FindToolBar("Standard.toolbar");
    // The engine's own button first, the one inserted after it at the end.
    EXPECT_EQ(standard->GetItemNames(false),
              (std::vector<wxString>{"FileOpen.command", "CreatePDF.command", "SaveFile.command",
                                     "Copy.command", "Help.command"}));

    frame->ApplyPlacementAndShow();
    ASSERT_TRUE(WaitFor([&] { return standard->IsShownOnScreen() && standard->GetSize().y >= 30; }));
    CommandEvents events;
    // Subscribed only now, so nothing raised while the toolbars were set up enters the count.
    session->subscribe(242, &events);
    toolbars::items::Item* help = standard->GetCommandContainer()->FindItem("Help.command");
    ASSERT_NE(help, nullptr);
    // The window manager may still move the frame after it shows: the pointer follows the
    // button's current place until the button sees it.
    wxUIActionSimulator mouse;
    // A place no button centre is expected to have, so the first poll moves the pointer.
    wxPoint moved(-1, -1);
    // Each poll works out the centre afresh. A button at (40, 4) measuring 24 by 24 has its centre
    // at (52, 16) in the container, which is then turned into screen coordinates. The pointer
    // moves only when that result changes, and the wait ends when the container reports the button
    // as hot, so the click is sent only after the button has noticed the pointer.
    ASSERT_TRUE(WaitFor([&] {
        const wxRect r = help->GetControl()->GetRect();
        const wxPoint centre =
            standard->GetCommandContainer()->ClientToScreen(r.GetPosition() + r.GetSize() / 2);
        if (centre != moved) {
            moved = centre;
            mouse.MouseMove(centre);
        }
        return standard->GetCommandContainer()->GetHot() == help->GetControl();
    }));
    mouse.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return events.count > 0; }));
    // The wait above ends at the first event. Pumping once more gives a second one time to arrive,
    // without which the exact count of 1 would not show that the command ran only once.
    PumpEvents();
    EXPECT_EQ(events.count, 1);
    session->unsubscribe(&events);
}

// Every button the engine puts on its toolbars shows a picture, small and large, normal and grey:
// none is a blank square.
TEST_F(EngineToolbars, EveryButtonHasAPicture) {
    // Making the toolbars is enough here: the pictures come from the command objects, so nothing
    // is docked, shown or clicked.
    ASSERT_TRUE(SUCCEEDED(session->setEmbedder(embedder.get())));
    for (const wchar_t* name : kEngineToolbars) {
        layout::ToolBar* toolbar = layout::FindToolBar(name);
        ASSERT_NE(toolbar, nullptr) << wxString(name);
        const std::vector<wxString> items = toolbar->GetItemNames(false);
        EXPECT_FALSE(items.empty()) << wxString(name);
        for (const wxString& item : items) {
            commands::Command* command = commands::FindCommandByName(item);
            // Stops the test instead of merely noting the failure, because the command is
            // dereferenced in the loop below.
            ASSERT_NE(command, nullptr) << item;
            // Two sizes times two states give the four kinds, 0 to 3.
            for (int kind = 0; kind < 4; ++kind) {
                // The default size asks the bundle for its own preferred bitmap; an empty bundle
                // yields an invalid one, which IsOk reports.
                const wxBitmap picture = command->GetIcon(kind).GetBitmap(wxDefaultSize);
                EXPECT_TRUE(picture.IsOk()) << item << " kind " << kind;
            }
        }
    }
}

}  // namespace
